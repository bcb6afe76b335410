/*
 * Keeps a process-wide list of named reset functions and runs them between tests, ordered by phase
 * and then by name. Register inserts into the sorted list under a mutex; ResetAll works on a copy
 * without the lock and calls afterScene once, at the point where the Scene phase ends.
 */
#include "platform/TestHooks.h"

#ifdef PARVENZA_TEST_HOOKS

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/ErrorMessage.h"
#include "platform/Log.h"

namespace Platform::TestHooks {

namespace {

struct Entry {
  std::string name;
  Phase phase;
  // Shared, so the copy made by ResetAll does not duplicate the function and its captures.
  std::shared_ptr<const std::function<void()>> reset;
};

struct Registry {
  std::mutex mutex;
  std::vector<Entry> entries;  // kept sorted by (phase, name)
};

// Built on first use: registrations run in static initialisers of other files.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Names are unique, so this order is total and does not depend on which static initialiser ran
// first.
bool Before(const Entry& a, const Entry& b) { return std::tie(a.phase, a.name) < std::tie(b.phase, b.name); }

}  // namespace

bool Register(std::string name, Phase phase, std::function<void()> reset) {
  if (name.empty() || !reset) {
    Log::Error(fmt::format("[TestHooks] The reset '{}' is refused: it needs a name and a function.", name));
    return false;
  }
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const Entry& entry : registry.entries) {
    if (entry.name != name) continue;
    Log::Error(fmt::format("[TestHooks] The reset '{}' is registered already: the second one is refused.", name));
    return false;
  }
  Entry entry{std::move(name), phase, std::make_shared<const std::function<void()>>(std::move(reset))};
  auto at = std::upper_bound(registry.entries.begin(), registry.entries.end(), entry, Before);
  registry.entries.insert(at, std::move(entry));
  return true;
}

void ResetAll(const std::function<void()>& afterScene) {
  // A copy: a reset may register another (a settings instance fetched for the first time).
  std::vector<Entry> entries;
  {
    Registry& registry = TheRegistry();
    // The lock ends with this block: std::mutex is not recursive, so a reset that calls Register
    // would otherwise deadlock. A reset added that way first runs in the next ResetAll.
    std::lock_guard lock(registry.mutex);
    entries = registry.entries;
  }
  bool sceneDone = false;
  for (const Entry& entry : entries) {
    if (!sceneDone && entry.phase != Phase::Scene) {
      sceneDone = true;
      if (afterScene) afterScene();
    }
    try {
      (*entry.reset)();
    } catch (...) {
      Log::Error(fmt::format("[TestHooks] The reset '{}' failed: {}", entry.name, ErrorMessage(std::current_exception())));
    }
  }
  // Reached when no entry lies outside the Scene phase, an empty registry included.
  if (!sceneDone && afterScene) afterScene();
}

std::vector<std::string> Names() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<std::string> names;
  names.reserve(registry.entries.size());
  for (const Entry& entry : registry.entries) names.push_back(entry.name);
  return names;
}

}  // namespace Platform::TestHooks

#endif
