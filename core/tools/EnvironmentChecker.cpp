/*
 * Plays the opening and closing animations of a popup held in a static handle. The routine and the
 * close handler both look it up through PopupAnimator at the moment they need it, so a popup
 * registered during the routine's wait is still found.
 */
#include "core/tools/EnvironmentChecker.h"

#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Tools::Extensions {
namespace {

// The registered popup's animator; nullptr, with a warning naming what is missing, when there
// is none to drive.
Platform::Animator* PopupAnimator(const char* action) {
  EnvironmentCheckerBehaviour* popup = EnvironmentChecker::environmentCheckerBehaviour.Get();
  Platform::Animator* animator = popup ? popup->animator.Get() : nullptr;
  if (!animator)
    Platform::Log::Warning(std::string("[EnvironmentChecker] No ") + (popup ? "animator on the popup" : "popup") +
                           " to " + action + ": set EnvironmentChecker::environmentCheckerBehaviour and its animator.");
  return animator;
}

}  // namespace

PLATFORM_REGISTER_COMPONENT(EnvironmentCheckerBehaviour, "Selvik.Tools.Extensions.EnvironmentCheckerBehaviour")
    .Method("OnClose", &EnvironmentCheckerBehaviour::OnClose);

void EnvironmentCheckerBehaviour::OnClose() {
  Platform::Animator* animator = PopupAnimator("close");
  if (!animator) return;
  animator->SetTrigger(EnvironmentChecker::kCloseTrigger);
  // Acts on the registered popup, which need not be the component whose OnClose was called. A
  // non-null animator above means the handle had resolved to a popup.
  Platform::Destroy(EnvironmentChecker::environmentCheckerBehaviour->Owner(), 1);
}

Platform::Routine EnvironmentChecker::DisplayWarning() {
  co_await Platform::WaitRealSeconds{1};
  if (Platform::Animator* animator = PopupAnimator("show")) animator->SetTrigger(kShowTrigger);
}

}  // namespace Selvik::Tools::Extensions
