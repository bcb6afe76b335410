// Event: a multicast event. Handlers are called in the order added, on a snapshot, so a handler
// may add or remove handlers (itself included) while the event runs.
//
//   Platform::Event<int> changed;
//   auto token = changed.Add([](int v) { ... });
//   changed.Invoke(3); changed.Remove(token);
//
// A handler added under a key (owner and name) is held at most once: adding it again moves it
// to the end. Use keys where a handler must not be doubled; std::functions cannot be compared.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

struct HandlerKey {
  const void* owner = nullptr;
  std::string name;
  bool operator==(const HandlerKey&) const = default;
};

using EventToken = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Add(Handler handler) {
    std::lock_guard lock(_mutex);
    EventToken token = ++_nextToken;
    _entries.push_back(std::make_shared<Entry>(Entry{token, std::nullopt, std::move(handler)}));
    return token;
  }

  // Removes any handler held under the same key, then appends this one.
  EventToken Add(HandlerKey key, Handler handler) {
    std::lock_guard lock(_mutex);
    EraseKey(key);
    EventToken token = ++_nextToken;
    _entries.push_back(std::make_shared<Entry>(Entry{token, std::move(key), std::move(handler)}));
    return token;
  }

  void Remove(EventToken token) {
    std::lock_guard lock(_mutex);
    for (auto& entry : _entries)
      if (entry->token == token) entry->removed = true;
    std::erase_if(_entries, [token](const auto& entry) { return entry->token == token; });
  }

  void Remove(const HandlerKey& key) {
    std::lock_guard lock(_mutex);
    EraseKey(key);
  }

  bool Contains(const HandlerKey& key) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const auto& entry) { return entry->key && *entry->key == key; });
  }

  // Calls every handler held when the call began; one removed meanwhile is skipped.
  void Invoke(Args... args) const {
    std::vector<std::shared_ptr<Entry>> snapshot;
    {
      std::lock_guard lock(_mutex);
      snapshot = _entries;
    }
    for (const auto& entry : snapshot)
      if (!entry->removed) entry->handler(args...);
  }

  std::size_t Count() const {
    std::lock_guard lock(_mutex);
    return _entries.size();
  }

  void Clear() {
    std::lock_guard lock(_mutex);
    for (auto& entry : _entries) entry->removed = true;
    _entries.clear();
  }

 private:
  struct Entry {
    EventToken token;
    std::optional<HandlerKey> key;
    Handler handler;
    bool removed = false;
  };

  void EraseKey(const HandlerKey& key) {
    for (auto& entry : _entries)
      if (entry->key && *entry->key == key) entry->removed = true;
    std::erase_if(_entries, [&](const auto& entry) { return entry->key && *entry->key == key; });
  }

  mutable std::mutex _mutex;
  std::vector<std::shared_ptr<Entry>> _entries;
  EventToken _nextToken = 0;
};

}  // namespace Platform
