// EnvironmentChecker: a warning popup shown a moment after the game loads (a build running
// somewhere it should not, for one). The popup's component registers itself with the checker;
// DisplayWarning shows it after a second and its close button takes it away.
//
//   EnvironmentChecker::environmentCheckerBehaviour = popup->AddComponent<EnvironmentCheckerBehaviour>();
//   EnvironmentChecker::environmentCheckerBehaviour->animator = popup->GetComponent<Platform::Animator>();
//   holder->StartRoutine(EnvironmentChecker::DisplayWarning());   // "Show" after 1 s of real time
//
// The popup's animator has the triggers "Show" and "Close"; what it shows is the scene's.
// Nothing in the game wires it: it stays dormant unless a scene sets both fields. Without a
// popup (or its animator) when the routine or the close button runs, a warning line says so and
// nothing else happens. Main-thread only.
#pragma once

#include "platform/Animation.h"
#include "platform/Engine.h"

namespace Selvik::Tools::Extensions {

class EnvironmentCheckerBehaviour : public Platform::Component {
 public:
  EnvironmentCheckerBehaviour() = default;
  EnvironmentCheckerBehaviour(const EnvironmentCheckerBehaviour&) = default;

  Platform::Handle<Platform::Animator> animator;

  // The close button: "Close" on the registered popup's animator, and its object destroyed
  // 1 second (scaled) later, once the closing animation has played.
  void OnClose();
};

class EnvironmentChecker {
 public:
  EnvironmentChecker() = delete;

  static constexpr const char* kShowTrigger = "Show";
  static constexpr const char* kCloseTrigger = "Close";

  // The popup; none until a scene registers one.
  static inline Platform::Handle<EnvironmentCheckerBehaviour> environmentCheckerBehaviour;

  // Waits 1 second of real time, then sets "Show" on the popup's animator.
  static Platform::Routine DisplayWarning();
};

}  // namespace Selvik::Tools::Extensions
