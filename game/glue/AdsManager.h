// Parvenza::Ads::AdsManager: the game's rewarded-ad shortcut. It shows a rewarded ad through the
// ads service and settles the caller's own promise once the display is over, on the main
// thread, so that the screen is restored in the frame after the ad closed.
//
//   Platform::Promise<void> done;
//   Parvenza::Ads::AdsManager::DisplayRewarded("revive", [this] { Revive(); }, done);
//   done.Then([this] { RestoreScreen(); });
//
// The reward comes only through the callback (at most once, when the ad service grants it); the
// promise says only that the display is over, shown or not. It is not the ads service
// (Selvik::Services::Monetization::Ads::AdsManager), which it calls. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/Promise.h"

namespace Parvenza::Ads {

class AdsManager {
 public:
  AdsManager() = delete;

  // Asks the registry's ads service for a rewarded ad at the location (with its loading screen)
  // and resolves `promise` in the frame after the display's answer, whatever it is. A display
  // that fails (rejected) rejects `promise` with the same error, in that frame too. Without a
  // registry or an ads service nothing is shown: a warning, and `promise` resolves in the next
  // frame as for an ad that could not be shown.
  static void DisplayRewarded(const std::string& location, std::function<void()> rewardCallback,
                              Platform::Promise<void> promise);
};

}  // namespace Parvenza::Ads
