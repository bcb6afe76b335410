// BannerTypeMechanism: the banner's mechanism. A banner once loaded stays ready, so it is shown
// again later without a new load; there is no loading screen and no grace: a display waits for
// the load, then shows the banner or reports no fill. The display's promise stays pending while
// the banner is on screen: false when the program hides it (CloseAd), true when the SDK reports
// it hidden without error.
//
//   auto banner = std::make_shared<BannerTypeMechanism>(provider);
//   banner->DisplayAd("", false);   // loads once, then shows
//   banner->CloseAd();              // hides it (also while it still loads: it never comes on screen)
//
// Hiding while the banner loads hides it at once (an SDK keeps a hidden banner off screen when
// it arrives) and again once the load answers (for an SDK that only hides a banner it has); a
// display asked before that hide is answered false and never shows the banner, one asked after
// it shows it.
#pragma once

#include <cstdint>

#include "ads/manager/AdTypeMechanism.h"

namespace Selvik::Services::Monetization::AdType {

class BannerTypeMechanism : public AdTypeMechanism {
 public:
  explicit BannerTypeMechanism(std::shared_ptr<IAdsProvider> provider);
  void ChoosePointer() override;
  Platform::Promise<bool> DisplayAd(const std::string& location, bool loadingScreen) override;

 protected:
  void ReportClose(const std::string& error, const std::string& location) override;

 private:
  void Hide();
  // A new pending display, started; its promise continued by AfterDisplayAd.
  Platform::Promise<bool> Show();

  // Display requests so far, and their count at the last hide.
  std::uint64_t _displayRequests = 0;
  std::uint64_t _hiddenAtRequest = 0;
};

}  // namespace Selvik::Services::Monetization::AdType
