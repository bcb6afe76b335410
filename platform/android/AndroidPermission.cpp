/*
 * Tells whether a permission is granted, from a set of names held in memory. The set is filled
 * from the settings asset the first time it is needed; after that SetGranted changes it and
 * nothing is written back. An empty name is not granted and cannot be.
 */
#include "platform/AndroidPermission.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/android/AndroidSettings.h"

namespace Platform {
namespace {

struct PermissionState {
  std::mutex mutex;
  std::optional<std::set<std::string, std::less<>>> granted;  // read from the settings on first ask
};

PermissionState& State() {
  static PermissionState* state = new PermissionState;
  return *state;
}

// The caller must hold the state's mutex, and may use the returned reference only while holding
// it.
std::set<std::string, std::less<>>& GrantedLocked(PermissionState& state) {
  if (!state.granted) {
    const auto settings = AndroidInternal::ReadStandInSettings();
    state.granted.emplace(settings.grantedPermissions.begin(), settings.grantedPermissions.end());
  }
  return *state.granted;
}

}  // namespace

bool AndroidPermission::HasUserAuthorizedPermission(std::string_view permission) {
  if (permission.empty()) return false;
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto& granted = GrantedLocked(state);
  return granted.find(permission) != granted.end();
}

void AndroidPermission::SetGranted(std::string_view permission, bool granted) {
  if (permission.empty()) return;
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // The settings are loaded even when the first call is a change: if they grant "b", a first
  // SetGranted("a", true) leaves both "a" and "b" granted. Revoking a name that is not in the set
  // does nothing.
  auto& set = GrantedLocked(state);
  if (granted)
    set.emplace(permission);
  else if (auto found = set.find(permission); found != set.end())
    set.erase(found);
}

#ifdef PARVENZA_TEST_HOOKS
void AndroidPermission::ResetForTests() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // An unset value, unlike an empty set, makes the next question read the settings again.
  state.granted.reset();
}
#endif

}  // namespace Platform
