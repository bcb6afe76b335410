/*
 * Turns a delay or a polled condition into a routine started on a component, beside small helpers
 * for lifetime tests, destruction and UI lookup. The two public starters check their pointers, log
 * an error and return an empty handle when something required is missing, and otherwise move the
 * callbacks into a local coroutine. From then on the component's routine runner drives the steps.
 */
#include "core/tools/BehaviourExtensions.h"

#include <utility>

#include "core/tools/SceneObjectExtensions.h"
#include "platform/Log.h"

namespace Selvik::Tools::Extensions {

using Platform::Component;
using Platform::Routine;
using Platform::RoutineHandle;

namespace {

// Parameters by value: a routine outlives the call that starts it.
Routine DelayRoutine(float delay, bool usesRealTime, std::function<void()> action) {
  // A zero, negative or NaN delay fails this test, so the action runs with no suspension.
  if (delay > 0) {
    if (usesRealTime)
      co_await Platform::WaitRealSeconds{delay};
    else
      co_await Platform::WaitSeconds{delay};
  }
  if (action) action();
}

Routine WaitRoutine(Platform::Handle<Platform::SceneObject> owner, std::function<bool()> condition,
                    std::function<void()> action) {
  for (;;) {
    // The condition runs before the owner is tested because the condition itself may destroy the
    // owner; the action is then dropped even if the condition gave true.
    const bool ready = condition();
    if (SceneObjectExtensions::IsDestroyed(owner)) co_return;
    if (ready) {
      if (action) action();
      co_return;
    }
    co_await Platform::NextFrame{};
  }
}

}  // namespace

bool BehaviourExtensions::IsDestroyed(const Platform::Handle<Component>& component) {
  // The order matters: Owner() is reached only through a handle that still has its component.
  return !component || SceneObjectExtensions::IsDestroyed(component->Owner());
}

RoutineHandle BehaviourExtensions::ExecuteWithDelay(Component* component, float delay, std::function<void()> action,
                                                    bool usesRealTime) {
  if (!component) {
    Platform::Log::Error("[BehaviourExtensions] ExecuteWithDelay needs a component to run on; the action does not run.");
    return {};
  }
  return component->StartRoutine(DelayRoutine(delay, usesRealTime, std::move(action)));
}

RoutineHandle BehaviourExtensions::Wait(Component* component, std::function<bool()> condition,
                                        std::function<void()> action) {
  // Calling an empty std::function throws, so a missing condition is refused here. A missing
  // action is accepted: the routine then simply ends once the condition holds.
  if (!component || !condition) {
    Platform::Log::Error("[BehaviourExtensions] Wait needs a component and a condition; the action does not run.");
    return {};
  }
  return component->StartRoutine(WaitRoutine(component->Owner(), std::move(condition), std::move(action)));
}

void BehaviourExtensions::ForceDestroy(const Component* component, Platform::Object* object) {
  Platform::Destroy(object);
}

Platform::RectTransform* BehaviourExtensions::GetUIRect(const Component* component) {
  return component ? component->GetComponent<Platform::RectTransform>() : nullptr;
}

}  // namespace Selvik::Tools::Extensions
