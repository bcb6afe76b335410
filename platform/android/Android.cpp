/*
 * Plays the Java bridge on the desktop: a table of classes found by name, and two queues of work.
 * Any thread may queue; Pump runs the UI queue and then the main queue on the thread that calls
 * it. SendMessage is an entry of the main queue that looks up its scene object only when it runs.
 * One mutex guards the table and the queues, and it is released before queued work starts, so that
 * work can use the bridge itself.
 */
#include "platform/Android.h"

#include <fmt/format.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/AdvertisingIdentifier.h"
#include "platform/AndroidPermission.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/NativePopups.h"
#include "platform/Vibrator.h"
#include "platform/android/StandIns.h"

namespace Platform {
namespace {

struct BridgeState {
  std::mutex mutex;
  // The transparent comparator lets FindClass search with a string_view without building a string.
  std::map<std::string, std::shared_ptr<AndroidJavaClass>, std::less<>> classes;
  bool standInsRegistered = false;
  std::vector<AndroidJavaRunnable> uiQueue;
  std::vector<std::function<void()>> mainQueue;
};

BridgeState& State() {
  static BridgeState* state = new BridgeState;  // never destroyed: reached from static teardown
  return *state;
}

// There is no separate UI thread: Pump raises this flag on its own thread while it runs UI work.
// Being thread_local, it stays false for other threads during that time.
thread_local bool tOnUiThread = false;

// Under the state's lock.
void RegisterStandIns(BridgeState& state) {
  if (state.standInsRegistered) return;
  state.standInsRegistered = true;
  for (auto javaClass : {AndroidInternal::MakePlayerClass(), AndroidInternal::MakeNativePopupsClass()})
    state.classes.try_emplace(javaClass->ClassName(), std::move(javaClass));
}

// Each item has its own try block, so one that throws is logged and those after it still run.
template <class Item>
void RunAll(std::vector<Item>& items, const char* where) {
  for (auto& item : items) {
    try {
      item();
    } catch (const std::exception& e) {
      Log::Error(fmt::format("[Android] Exception on the {}: {}", where, e.what()));
    } catch (...) {
      Log::Error(fmt::format("[Android] Exception on the {}: unknown exception", where));
    }
  }
}

// The engine's message to a scene object: the first active object of that name with a receiver.
void Deliver(const std::string& objectName, const std::string& methodName, const std::string& message) {
  std::vector<Component*> receivers = FindComponents([&](const Component& component) {
    return dynamic_cast<const AndroidMessageReceiver*>(&component) && component.Owner()->Name() == objectName;
  });
  if (receivers.empty()) {
    Log::Warning(fmt::format("[Android] SendMessage: no active scene object \"{}\" takes messages; {} dropped.",
                             objectName, methodName));
    return;
  }
  // When several objects share the name, only the owner of the first receiver found gets the
  // message; receivers on the others are skipped below.
  SceneObject* target = receivers.front()->Owner();
  bool taken = false;
  for (Component* component : receivers) {
    if (component->Owner() != target) continue;
    // The call stands to the left of the ||, so the remaining receivers of the object still get
    // the message after one has taken it.
    taken = dynamic_cast<AndroidMessageReceiver*>(component)->OnAndroidMessage(methodName, message) || taken;
  }
  if (!taken)
    Log::Warning(fmt::format("[Android] SendMessage {} has no receiver on \"{}\"; dropped.", methodName, objectName));
}

}  // namespace

// An unknown name throws, as Java does, and does not give nullptr.
std::shared_ptr<AndroidJavaClass> Android::FindClass(std::string_view className) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  RegisterStandIns(state);
  auto found = state.classes.find(className);
  if (found == state.classes.end())
    throw AndroidJavaException("java.lang.ClassNotFoundException: " + std::string(className));
  return found->second;
}

void Android::RegisterClass(std::shared_ptr<AndroidJavaClass> javaClass) {
  if (!javaClass) return;
  auto& state = State();
  std::lock_guard lock(state.mutex);
  RegisterStandIns(state);
  // The name is copied before the pointer is moved into the table.
  std::string name = javaClass->ClassName();
  state.classes.insert_or_assign(std::move(name), std::move(javaClass));
}

// Goes through the class table on each call, so a registered replacement of the player class also
// supplies the activity.
AndroidJavaObjectPtr Android::CurrentActivity() {
  return AndroidValueAs<AndroidJavaObjectPtr>(FindClass(kPlayerClass)->GetStatic("currentActivity"));
}

// Only queues, even when called from UI work; the runnable then waits for the next Pump.
void Android::RunOnUiThread(AndroidJavaRunnable runnable) {
  if (!runnable) return;
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.uiQueue.push_back(std::move(runnable));
}

bool Android::IsUiThread() { return tOnUiThread; }

void Android::SendMessage(std::string objectName, std::string methodName, std::string message) {
  RunOnMainThread([objectName = std::move(objectName), methodName = std::move(methodName),
                   message = std::move(message)] { Deliver(objectName, methodName, message); });
}

void Android::RunOnMainThread(std::function<void()> action) {
  if (!action) return;
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.mainQueue.push_back(std::move(action));
}

void Android::Pump() {
  auto& state = State();
  // The queue is swapped into a local vector, so work that queues more fills the emptied queue and
  // does not disturb the loop. The same holds for the main queue: an action that queues another
  // leaves it for the next Pump.
  std::vector<AndroidJavaRunnable> uiWork;
  {
    std::lock_guard lock(state.mutex);
    uiWork.swap(state.uiQueue);
  }
  if (!uiWork.empty()) {
    tOnUiThread = true;
    RunAll(uiWork, "UI thread");
    tOnUiThread = false;
  }
  // Taken after the UI work, so what it answered is delivered in this same pump.
  std::vector<std::function<void()>> answers;
  {
    std::lock_guard lock(state.mutex);
    answers.swap(state.mainQueue);
  }
  RunAll(answers, "main thread");
}

#ifdef PARVENZA_TEST_HOOKS
void Android::ResetForTests() {
  auto& state = State();
  std::map<std::string, std::shared_ptr<AndroidJavaClass>, std::less<>> classes;
  std::vector<AndroidJavaRunnable> uiWork;
  std::vector<std::function<void()>> answers;
  {
    std::lock_guard lock(state.mutex);
    classes.swap(state.classes);
    uiWork.swap(state.uiQueue);
    answers.swap(state.mainQueue);
    state.standInsRegistered = false;
  }
  // Dropped outside the lock: what they hold may call back into the bridge as it goes.
  classes.clear();
  uiWork.clear();
  answers.clear();
  // The peers are reset last, so whatever the dropped work recorded in them on its way out is
  // wiped too.
  NativePopups::ResetForTests();
  Vibrator::ResetForTests();
  AdvertisingIdentifier::ResetForTests();
  AndroidPermission::ResetForTests();
}
#endif

}  // namespace Platform
