// NoAdsManager: the persisted no-ads flag. While it is set, no interstitial and no banner are
// shown and cross-promotion shows nothing; rewarded ads are not affected. The flag lives in the
// cache record "NoAdsDataStore" (never expires, cleared at logout).
//
//   if (!NoAdsManager::IsNoAdsEnabled()) ads->DisplayBanner();
//   NoAdsManager::EnableNoAds();                          // the purchase: raises OnNoAdsEnabled
//   auto token = NoAdsManager::OnNoAdsEnabled.Add([] { ... });
//
// The notifications are raised only on a real change, and the record is written only then (and
// once at every start, when the manager is first used). Main thread only.
#pragma once

#include <memory>

#include "ads/noads/NoAdsCache.h"
#include "ads/noads/NoAdsDelegate.h"
#include "platform/Event.h"

namespace Selvik::NoAds {

class NoAdsManager {
 public:
  static constexpr const char* NOADS_DATASTORE = "NoAdsDataStore";

  // Raised when the flag becomes set.
  static Platform::Event<> OnNoAdsEnabled;
  // Called when the flag becomes clear (a plain delegate: one listener, none by default).
  static NoAdsDelegate::OnNoAdsDisabled OnNoAdsDisabled;

  // The manager, created and initialised on first use.
  static NoAdsManager& Instance();

  static bool IsNoAdsEnabled();
  static void EnableNoAds();
  static void DisableNoAds();

  // Reads the stored record (none valid: the flag is clear) and writes it back.
  void Init();

#ifdef PARVENZA_TEST_HOOKS
  // Tests: forgets the manager as a new run would (the stored record stays) and drops every
  // listener.
  static void ResetForTests();
#endif

 private:
  NoAdsManager() = default;
  void Save() const;

  static std::unique_ptr<NoAdsManager> _instance;
  std::shared_ptr<NoAdsCache> _noAdsCache;
};

}  // namespace Selvik::NoAds
