/*
 * Keeps one lazily created manager whose cache record holds the no-ads flag. The static calls all
 * go through Instance(), so the record is loaded before the flag is read or changed. A change
 * updates the record, saves it and then notifies.
 */
#include "ads/noads/NoAdsManager.h"

#include "core/persistence/DataCache.h"
#include "platform/TestHooks.h"

namespace Selvik::NoAds {

using Selvik::Shell::DataCache;
using Selvik::Shell::TIME_UNIT;

Platform::Event<> NoAdsManager::OnNoAdsEnabled;
NoAdsDelegate::OnNoAdsDisabled NoAdsManager::OnNoAdsDisabled;
std::unique_ptr<NoAdsManager> NoAdsManager::_instance;

NoAdsManager& NoAdsManager::Instance() {
  if (!_instance) {
    _instance.reset(new NoAdsManager());
    _instance->Init();
  }
  return *_instance;
}

void NoAdsManager::Init() {
  _noAdsCache = DataCache::GetOne<NoAdsCache>(NOADS_DATASTORE);
  if (!_noAdsCache) {
    _noAdsCache = std::make_shared<NoAdsCache>();
    _noAdsCache->Init(Platform::JsonNode());
  }
  // Also runs when the record was just read, so one exists in the cache from first use.
  Save();
}

bool NoAdsManager::IsNoAdsEnabled() { return Instance()._noAdsCache->hasNoAds; }

void NoAdsManager::EnableNoAds() {
  NoAdsManager& manager = Instance();
  // Repeated calls stop here, with no second save or notification.
  if (manager._noAdsCache->hasNoAds) return;
  manager._noAdsCache->hasNoAds = true;
  // Saved before the notification, so listeners run with the new state already in the cache.
  manager.Save();
  OnNoAdsEnabled.Invoke();
}

void NoAdsManager::DisableNoAds() {
  NoAdsManager& manager = Instance();
  if (!manager._noAdsCache->hasNoAds) return;
  manager._noAdsCache->hasNoAds = false;
  manager.Save();
  // Calling an empty std::function throws, so the unset delegate is skipped.
  if (OnNoAdsDisabled) OnNoAdsDisabled();
}

void NoAdsManager::Save() const {
  DataCache::CacheOne(NOADS_DATASTORE, _noAdsCache, -1, TIME_UNIT::Milliseconds, /*keepOnLogout=*/false);
}

#ifdef PARVENZA_TEST_HOOKS
void NoAdsManager::ResetForTests() {
  _instance.reset();
  OnNoAdsEnabled.Clear();
  OnNoAdsDisabled = nullptr;
}
PARVENZA_TEST_RESET("Selvik::NoAds::NoAdsManager", State, &NoAdsManager::ResetForTests);
#endif

}  // namespace Selvik::NoAds
