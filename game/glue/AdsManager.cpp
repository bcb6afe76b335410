/*
 * Forwards a rewarded-ad request to the ads service and turns the service's bool promise into the
 * caller's void one. The reward callback goes straight to the service, apart from the promise, so
 * a resolved promise is no sign that a reward was given.
 */
#include "game/glue/AdsManager.h"

#include <exception>
#include <utility>

#include "ads/manager/AdsManager.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/services/ServicesManager.h"
#include "core/tools/PromiseExtensions.h"
#include "platform/Log.h"

namespace Parvenza::Ads {

using AdsService = Selvik::Services::Monetization::Ads::AdsManager;
using Selvik::Shell::MainThreadExecutor;
using Selvik::Tools::Extensions::PromiseExtensions;

void AdsManager::DisplayRewarded(const std::string& location, std::function<void()> rewardCallback,
                                 Platform::Promise<void> promise) {
  auto* registry = Selvik::Services::ServicesManager::Instance();
  AdsService* ads = registry ? registry->GetService<AdsService>() : nullptr;
  if (!ads) {
    Platform::Log::Warning("[Ads] No ads service to show the rewarded ad at \"" + location + "\": nothing shown.");
    // Resolved through the executor rather than here, so the caller's continuation does not run
    // inside this call. The reward callback is dropped uncalled.
    MainThreadExecutor::ExecuteInFrame([promise] { promise.Resolve(); });
    return;
  }
  Platform::Promise<bool> display = ads->DisplayRewarded(location, std::move(rewardCallback), true);
  // The bool is ignored on purpose: an ad that was not shown must also bring the screen back.
  PromiseExtensions::ThenInMainThread(display, [promise](const bool&) { promise.Resolve(); });
  // A caller waiting for the screen to come back must not wait for ever: the failure is passed on.
  PromiseExtensions::CatchInMainThread(display, [promise](std::exception_ptr error) { promise.Reject(error); });
}

}  // namespace Parvenza::Ads
