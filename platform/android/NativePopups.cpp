/*
 * Plays the pop-up plug-in's Java class without showing a dialog. A static call is recorded, may
 * be made to fail, and is then matched by name and number of texts. A Show method leads to a
 * button text sent to the scene object and method fixed for that kind of dialog: at once, when
 * Answer is called, or not at all, as the script or else the settings say. The two methods that
 * open a page hand their text to Device::OpenURL and send no answer.
 */
#include "platform/NativePopups.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/Android.h"
#include "platform/Device.h"
#include "platform/android/AndroidSettings.h"
#include "platform/android/StandIns.h"

namespace Platform {
namespace {

// Where a dialog's answer goes. It is stored with the waiting dialog, so a late answer still
// reaches the right object.
struct Target {
  std::string object;
  std::string method;
};

struct PopupsState {
  std::mutex mutex;
  // The test's script; none: the settings' answer.
  std::optional<std::pair<ScriptedReply, std::string>> script;
  std::optional<AndroidInternal::StandInSettings> settings;
  std::deque<Target> waiting;
  std::optional<std::string> failNext;
  std::vector<NativePopupCall> calls;
};

PopupsState& State() {
  static PopupsState* state = new PopupsState;
  return *state;
}

// A dialog was shown: it answers as scripted.
void Shown(Target target) {
  auto& state = State();
  std::unique_lock lock(state.mutex);
  if (!state.script && !state.settings) state.settings = AndroidInternal::ReadStandInSettings();
  const ScriptedReply reply = state.script ? state.script->first : state.settings->popupReply;
  // Copied under the lock, since a Script call could replace the text once the lock is gone.
  std::string button = state.script ? state.script->second : state.settings->popupButton;
  switch (reply) {
    case ScriptedReply::AtOnce:
      // Released before the bridge takes its own lock. Even this reply is only queued: the
      // receiver hears of it in a Pump, not before CallStatic returns to its caller.
      lock.unlock();
      Android::SendMessage(std::move(target.object), std::move(target.method), std::move(button));
      return;
    case ScriptedReply::Later:
      state.waiting.push_back(std::move(target));
      return;
    case ScriptedReply::Never:
      return;
  }
}

class NativePopupsClass : public AndroidJavaClass {
 public:
  NativePopupsClass() : AndroidJavaClass(NativePopups::kClassName) {}

  AndroidValue CallStatic(std::string_view method, const std::vector<AndroidValue>& args) override {
    // Recorded before anything can throw, so Calls also lists failed and unknown calls.
    Record(method, args);
    // The scripted failure comes before the name is matched, so it hits the next call whatever its
    // method, and no dialog is shown or page opened.
    if (auto failure = TakeFailure()) throw AndroidJavaException("java.lang.RuntimeException: " + *failure);
    // The number of texts is part of the match: ShowRatePopup with four texts falls through to the
    // last branch and throws.
    if (method == "ShowRatePopup" && AreTexts(args, 5)) {
      Shown({NativePopups::kRateObject, NativePopups::kRateMethod});
    } else if (method == "ShowDialogPopup" && AreTexts(args, 4)) {
      Shown({NativePopups::kDialogObject, NativePopups::kDialogMethod});
    } else if (method == "ShowMessagePopup" && AreTexts(args, 3)) {
      Shown({NativePopups::kMessageObject, NativePopups::kMessageMethod});
    } else if ((method == "OpenAppRatingPage" || method == "OpenWebPage") && AreTexts(args, 1)) {
      Device::OpenURL(std::get<std::string>(args[0]));
    } else {
      ThrowNoSuchMethod(method);
    }
    return {};
  }

 private:
  static void Record(std::string_view method, const std::vector<AndroidValue>& args) {
    NativePopupCall call{std::string(method), {}, Android::IsUiThread()};
    for (const AndroidValue& arg : args) {
      const auto* text = std::get_if<std::string>(&arg);
      // An argument that is not a text leaves a placeholder, so the others keep their positions in
      // the record.
      call.args.push_back(text ? *text : std::string("<not a text>"));
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.calls.push_back(std::move(call));
  }

  static std::optional<std::string> TakeFailure() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Read and cleared under one lock, so one scripted failure fails exactly one call.
    return std::exchange(state.failNext, std::nullopt);
  }
};

}  // namespace

// Dialogs already waiting are not touched; Answer alone releases them.
void NativePopups::Script(ScriptedReply reply, std::string button) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.script.emplace(reply, std::move(button));
}

// Answers the dialog that has waited longest. With a rate dialog and then a message dialog
// waiting, Answer("1") sends "1" to the rate object and the next Answer goes to the message
// object. False means nothing was waiting.
bool NativePopups::Answer(std::string button) {
  auto& state = State();
  Target target;
  {
    std::lock_guard lock(state.mutex);
    if (state.waiting.empty()) return false;
    target = std::move(state.waiting.front());
    state.waiting.pop_front();
  }
  Android::SendMessage(std::move(target.object), std::move(target.method), std::move(button));
  return true;
}

int NativePopups::Waiting() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return static_cast<int>(state.waiting.size());
}

void NativePopups::FailNextCall(std::string error) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Holds one failure only: a second call before the plug-in is used replaces the first text.
  state.failNext = std::move(error);
}

std::vector<NativePopupCall> NativePopups::Calls() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.calls;
}

#ifdef PARVENZA_TEST_HOOKS
void NativePopups::ResetForTests() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.script.reset();
  state.settings.reset();
  // The targets hold only strings, so they can be destroyed under the lock without calling back in
  // here.
  state.waiting.clear();
  state.failNext.reset();
  state.calls.clear();
}
#endif

namespace AndroidInternal {
std::shared_ptr<AndroidJavaClass> MakeNativePopupsClass() { return std::make_shared<NativePopupsClass>(); }
}  // namespace AndroidInternal

}  // namespace Platform
