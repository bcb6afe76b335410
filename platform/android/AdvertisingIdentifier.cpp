/*
 * Answers advertising-identifier requests on the desktop. A request with a callback is counted,
 * then answered at once, parked until Answer is called, or dropped; a script decides which, or the
 * settings asset when there is no script. Answers go out through Android's main-thread queue, so a
 * callback runs in a Pump and not inside the request itself. The shared state sits behind one
 * mutex.
 */
#include "platform/AdvertisingIdentifier.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/Android.h"
#include "platform/android/AndroidSettings.h"

namespace Platform {
namespace {

struct RequestState {
  std::mutex mutex;
  // The test's script; none: the settings' answer.
  std::optional<std::pair<ScriptedReply, AdvertisingIdAnswer>> script;
  std::optional<AndroidInternal::StandInSettings> settings;
  std::deque<AdvertisingIdentifier::Callback> waiting;
  int requests = 0;
};

// Allocated once and never deleted, so a call made during static destruction still finds a live
// mutex.
RequestState& State() {
  static RequestState* state = new RequestState;
  return *state;
}

// The platform calls back on the main thread, at the bridge's next pump.
void Deliver(AdvertisingIdentifier::Callback callback, AdvertisingIdAnswer answer) {
  Android::RunOnMainThread([callback = std::move(callback), answer = std::move(answer)] {
    callback(answer.advertisingId, answer.trackingEnabled, answer.error);
  });
}

}  // namespace

void AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(Callback callback) {
  if (!callback) return;
  auto& state = State();
  std::unique_lock lock(state.mutex);
  ++state.requests;
  // The settings are read on the first request that has no script, then kept until the reset.
  if (!state.script && !state.settings) state.settings = AndroidInternal::ReadStandInSettings();
  const ScriptedReply reply = state.script ? state.script->first : state.settings->advertisingIdReply;
  switch (reply) {
    case ScriptedReply::AtOnce: {
      AdvertisingIdAnswer answer = state.script ? state.script->second : state.settings->advertisingId;
      // The answer is copied while the lock is held, because a Script call could replace it
      // afterwards. Unlocking first keeps this mutex from being held while the bridge takes its
      // own.
      lock.unlock();
      Deliver(std::move(callback), std::move(answer));
      return;
    }
    case ScriptedReply::Later:
      state.waiting.push_back(std::move(callback));
      return;
    case ScriptedReply::Never:
      return;
  }
}

// Changes only requests made from now on; callbacks already waiting stay until Answer takes them.
void AdvertisingIdentifier::Script(ScriptedReply reply, AdvertisingIdAnswer answer) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.script.emplace(reply, std::move(answer));
}

bool AdvertisingIdentifier::Answer(AdvertisingIdAnswer answer) {
  auto& state = State();
  Callback callback;
  {
    std::lock_guard lock(state.mutex);
    if (state.waiting.empty()) return false;
    // Oldest first: with requests A and B waiting, the first Answer goes to A and the second to B.
    callback = std::move(state.waiting.front());
    state.waiting.pop_front();
  }
  Deliver(std::move(callback), std::move(answer));
  return true;
}

int AdvertisingIdentifier::Waiting() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return static_cast<int>(state.waiting.size());
}

int AdvertisingIdentifier::Requests() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.requests;
}

#ifdef PARVENZA_TEST_HOOKS
void AdvertisingIdentifier::ResetForTests() {
  auto& state = State();
  // The callbacks are swapped out and destroyed after the lock is released, so a captured object
  // whose destructor calls back in here does not block on the mutex.
  std::deque<Callback> waiting;
  {
    std::lock_guard lock(state.mutex);
    state.script.reset();
    state.settings.reset();
    waiting.swap(state.waiting);
    state.requests = 0;
  }
}
#endif

}  // namespace Platform
