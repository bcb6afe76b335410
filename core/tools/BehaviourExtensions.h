// BehaviourExtensions: what a component can do on itself: run an action after a delay or once a
// condition holds, test whether it is destroyed, destroy another object, view its node as a UI
// rectangle.
//
//   BehaviourExtensions::ExecuteWithDelay(this, 0.5f, [this] { Close(); }, /*usesRealTime=*/true);
//   BehaviourExtensions::Wait(this, [] { return ServicesManager::Instance() != nullptr; }, [this] { Go(); });
//   if (BehaviourExtensions::IsDestroyed(heldComponent)) return;
//
// The delays and waits are routines of the component: when its object is deactivated or
// destroyed they stop and a pending action never runs; on an inactive object they do not start
// (the engine logs why). Main-thread only.
#pragma once

#include <functional>

#include "platform/Engine.h"
#include "platform/UI.h"

namespace Selvik::Tools::Extensions {

class BehaviourExtensions {
 public:
  BehaviourExtensions() = delete;

  // True when the component or its scene object is absent.
  static bool IsDestroyed(const Platform::Handle<Platform::Component>& component);
  // With delay > 0: the action runs after `delay` seconds of real time (usesRealTime) or of
  // scaled game time; otherwise it runs at once, inside this call.
  static Platform::RoutineHandle ExecuteWithDelay(Platform::Component* component, float delay,
                                                  std::function<void()> action, bool usesRealTime = false);
  // Tests the condition now and then once per frame; runs the action when it holds, unless the
  // component's object has been destroyed first. A condition already true runs the action inside
  // this call.
  static Platform::RoutineHandle Wait(Platform::Component* component, std::function<bool()> condition,
                                      std::function<void()> action);
  // The engine's deferred destroy of the object; the component is not used.
  static void ForceDestroy(const Platform::Component* component, Platform::Object* object);
  // The component's UI rectangle, or nullptr when its object has none.
  static Platform::RectTransform* GetUIRect(const Platform::Component* component);
};

}  // namespace Selvik::Tools::Extensions
