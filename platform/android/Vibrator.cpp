/*
 * Stands in for the vibrator service by recording what it is asked to do. The records, the request
 * count and the cached "hasVibrator" answer belong to the process and not to one Vibrator, so they
 * outlast the object and are shared by all of them. One mutex guards them, and the reading methods
 * return copies.
 */
#include "platform/Vibrator.h"

#include <mutex>
#include <optional>

#include "platform/android/AndroidSettings.h"

namespace Platform {
namespace {

struct VibratorState {
  std::mutex mutex;
  std::vector<std::vector<std::int64_t>> vibrations;
  int serviceRequests = 0;
  std::optional<bool> hasVibrator;  // read from the settings on first ask
};

VibratorState& State() {
  static VibratorState* state = new VibratorState;
  return *state;
}

void RecordVibration(std::vector<std::int64_t> timings) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.vibrations.push_back(std::move(timings));
}

}  // namespace

AndroidValue Vibrator::Call(std::string_view method, const std::vector<AndroidValue>& args) {
  // The duration must be a std::int64_t: a plain int does not match and ends in the throw below.
  if (method == "vibrate" && args.size() == 1 && std::holds_alternative<std::int64_t>(args[0])) {
    // A single duration is stored as a pattern of one entry, so 50 is recorded as {50}.
    RecordVibration({std::get<std::int64_t>(args[0])});
    return {};
  }
  // The second argument must be an int for the call to match, but its value is not recorded.
  if (method == "vibrate" && args.size() == 2 && std::holds_alternative<std::vector<std::int64_t>>(args[0]) &&
      std::holds_alternative<int>(args[1])) {
    RecordVibration(std::get<std::vector<std::int64_t>>(args[0]));
    return {};
  }
  // Accepted without effect: vibrations already recorded stay in the list.
  if (method == "cancel" && args.empty()) return {};
  if (method == "hasVibrator" && args.empty()) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The settings are read once; later questions get the same answer until the reset.
    if (!state.hasVibrator) state.hasVibrator = AndroidInternal::ReadStandInSettings().hasVibrator;
    return *state.hasVibrator;
  }
  ThrowNoSuchMethod(method);
}

std::vector<std::vector<std::int64_t>> Vibrator::Vibrations() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.vibrations;
}

int Vibrator::ServiceRequests() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.serviceRequests;
}

// Called by the activity each time it hands out the service. The activity reuses its vibrator, so
// this counts requests and not objects.
void Vibrator::CountServiceRequest() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  ++state.serviceRequests;
}

#ifdef PARVENZA_TEST_HOOKS
void Vibrator::ResetForTests() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.vibrations.clear();
  state.serviceRequests = 0;
  state.hasVibrator.reset();
}
#endif

}  // namespace Platform
