/*
 * Answers country and time zone queries from settings read once from a JSON resource, and keeps a
 * record of the calls made. All bridges share one state behind one mutex. Each query goes through
 * Call, which logs it, throws if a failure has been set, and only then loads the settings and
 * picks the answer.
 */
#include "platform/GeoBridge.h"

#include <mutex>

#include "platform/JsonNode.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"

namespace Platform {
namespace {

struct BridgeState {
  std::mutex mutex;
  bool loaded = false;
  GeoBridgeSettings settings;
  // Empty means that calls succeed; otherwise it is the text of the error thrown.
  std::string failure;
  std::vector<GeoBridgeCall> calls;
  int created = 0;
};

BridgeState& State() {
  static BridgeState* state = new BridgeState;  // never destroyed: may be asked during exit
  return *state;
}

void LoadSettings(BridgeState& state) {
  if (state.loaded) return;
  // Set before reading, so a missing or malformed resource is tried once and the defaults then
  // stay.
  state.loaded = true;
  // Starts from the defaults, so a reload after a reset keeps nothing from earlier edits.
  state.settings = {};
  JsonNode json = Resources::LoadJson("Device/GeoBridge");
  if (!json.IsObject()) return;
  if (json.HasKey("isInEurope")) state.settings.isInEurope = json["isInEurope"].AsBool();
  if (json.HasKey("isoCode")) state.settings.isoCode = json["isoCode"].Value();
  if (json.HasKey("timeZone")) state.settings.timeZone = json["timeZone"].Value();
}

// Records the call, throws when calls are to fail, and answers from the settings.
template <class Answer>
auto Call(const char* operation, const GeoActivity& activity, Answer answer) {
  BridgeState& state = State();
  std::lock_guard lock(state.mutex);
  // Recorded before the failure check, so a call that throws still shows up in Calls().
  state.calls.push_back({operation, activity.name});
  if (!state.failure.empty()) throw GeoBridgeError(state.failure);
  LoadSettings(state);
  // The answer is returned by value, so strings are copied while the lock is still held.
  return answer(state.settings);
}

}  // namespace

GeoBridge::GeoBridge() {
  BridgeState& state = State();
  std::lock_guard lock(state.mutex);
  ++state.created;
}

bool GeoBridge::isInEurope(const GeoActivity& activity) const {
  return Call("isInEurope", activity, [](const GeoBridgeSettings& s) { return s.isInEurope; });
}

std::string GeoBridge::getIsoCode(const GeoActivity& activity) const {
  return Call("getIsoCode", activity, [](const GeoBridgeSettings& s) { return s.isoCode; });
}

std::string GeoBridge::getTimeZone(const GeoActivity& activity) const {
  return Call("getTimeZone", activity, [](const GeoBridgeSettings& s) { return s.timeZone; });
}

GeoActivity GeoBridge::CurrentActivity() { return {"PlayerActivity"}; }

GeoBridgeSettings& GeoBridge::Settings() {
  BridgeState& state = State();
  std::lock_guard lock(state.mutex);
  // Loading first means that a later query finds `loaded` set and does not overwrite what the
  // caller changes.
  LoadSettings(state);
  return state.settings;
}

void GeoBridge::FailCalls(std::string reason) {
  BridgeState& state = State();
  std::lock_guard lock(state.mutex);
  // An empty reason makes calls succeed again.
  state.failure = std::move(reason);
}

std::vector<GeoBridgeCall> GeoBridge::Calls() {
  BridgeState& state = State();
  std::lock_guard lock(state.mutex);
  return state.calls;
}

int GeoBridge::CreatedBridges() {
  BridgeState& state = State();
  std::lock_guard lock(state.mutex);
  return state.created;
}

#ifdef PARVENZA_TEST_HOOKS
void GeoBridge::ResetForTests() {
  BridgeState& state = State();
  std::lock_guard lock(state.mutex);
  // The settings need no clearing here, because the next load resets them.
  state.loaded = false;
  state.failure.clear();
  state.calls.clear();
  state.created = 0;
}
PARVENZA_TEST_RESET("Platform::GeoBridge", State, &GeoBridge::ResetForTests);
#endif

}  // namespace Platform
