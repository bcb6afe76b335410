// ParameterMap: the parameters of an analytics event, text keys to values (ParameterValue), in
// insertion order. A ParameterMap is a handle to a shared map, as a map object is in the system it
// comes from: copying the handle shares the map, so the analytics center edits the caller's map
// in place while it normalises an event, and a provider that is not ready yet sees the map as it
// is when the provider becomes ready. Clone() makes the independent copy each provider receives.
//
//   ParameterMap parameters = {{"name", "shop"}, {"time", 3.5f}};   // a new map
//   center->SendGamePlayEvent("open menu", 1, parameters);          // edits `parameters`
//   ParameterMap mine = parameters.Clone();                         // not shared
//
// A default-constructed handle is null: it holds no map and reads as empty. Writing through a
// null handle first gives that handle a new map of its own.
//
// Order: a new key goes last; replacing a value keeps the key's place; erasing a key closes the
// gap. Lookups compare keys exactly and run through the entries (maps hold a few keys; the center
// accepts at most 64). Iterators and references into the map are invalidated by any insertion or
// erasure. Not thread-safe: the analytics center uses its maps on the main thread only.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/analytics/ParameterValue.h"

namespace Selvik::Services::ExternalServices::Analytics {

class ParameterMap {
 public:
  using key_type = std::string;
  using mapped_type = ParameterValue;
  using value_type = std::pair<std::string, ParameterValue>;
  using Entries = std::vector<value_type>;
  using iterator = Entries::iterator;
  using const_iterator = Entries::const_iterator;
  using size_type = std::size_t;

  ParameterMap() = default;                // null
  ParameterMap(std::nullptr_t) {}          // NOLINT: null
  // A new map with these entries; a key given twice keeps its first place and its last value.
  // It has room for kStandardParameters more entries: the ones the center adds to every event.
  ParameterMap(std::initializer_list<value_type> entries);

  static constexpr size_type kStandardParameters = 5;

  // A new, empty map.
  static ParameterMap New();

  bool IsNull() const { return _entries == nullptr; }
  // A new map holding the same entries (values are copied; objects inside them are shared).
  // A null handle gives a new empty map.
  ParameterMap Clone() const;
  // Whether both handles name the same map (two null handles do).
  bool SameMap(const ParameterMap& other) const { return _entries == other._entries; }

  size_type size() const { return _entries ? _entries->size() : 0; }
  bool empty() const { return size() == 0; }
  void reserve(size_type count) { Ensure().reserve(count); }

  iterator begin() { return Ensure().begin(); }
  iterator end() { return Ensure().end(); }
  const_iterator begin() const { return Read().begin(); }
  const_iterator end() const { return Read().end(); }

  iterator find(std::string_view key);
  const_iterator find(std::string_view key) const;
  bool contains(std::string_view key) const { return Get(key) != nullptr; }
  // The value under the key, or nullptr.
  const ParameterValue* Get(std::string_view key) const;
  // The value; std::out_of_range for a key that is not there.
  const ParameterValue& at(std::string_view key) const;
  // The value, added as null at the end when the key is missing.
  ParameterValue& operator[](std::string_view key);

  // Replaces the value in place, or adds the key at the end. True when added.
  std::pair<iterator, bool> insert_or_assign(std::string_view key, ParameterValue value);
  // Adds the key at the end when missing; otherwise changes nothing. True when added.
  std::pair<iterator, bool> try_emplace(std::string_view key, ParameterValue value = {});
  // Adds the key at the end without looking for it: only for a key known to be absent (the
  // center's standard keys after normalisation), since a second entry of a key is never found.
  void AppendAbsent(std::string_view key, ParameterValue value);
  // Number of entries removed (0 or 1).
  size_type erase(std::string_view key);
  void clear() {
    if (_entries) _entries->clear();
  }

  // The keys in map order.
  std::vector<std::string> Keys() const;

  // Same entries in the same order (for tests and checks; says nothing of sharing).
  friend bool operator==(const ParameterMap& a, const ParameterMap& b) { return a.Read() == b.Read(); }

 private:
  Entries& Ensure();
  const Entries& Read() const;

  std::shared_ptr<Entries> _entries;
};

// For test failure messages: {"key": value, ...}.
std::ostream& operator<<(std::ostream& out, const ParameterMap& map);

}  // namespace Selvik::Services::ExternalServices::Analytics
