/*
 * Drives the ad-free flag through the manager's static calls and checks the flag, the two events
 * and the stored record. The manager and the cache hold static state, so a restart is imitated by
 * resetting both while the preferences stay. A value seen after that must have come from the
 * store.
 */
#include "ads/noads/NoAdsManager.h"

#include <gtest/gtest.h>

#include "core/persistence/DataCache.h"
#include "platform/Preferences.h"
#include "tests/ads/manager/AdsTest.h"

namespace {

using Selvik::NoAds::NoAdsCache;
using Selvik::NoAds::NoAdsManager;
using Selvik::Shell::DataCache;

class NoAdsTest : public AdsTest {
 protected:
  // A new run over the same store.
  void Restart() {
    DataCache::ResetForTests();
    NoAdsManager::ResetForTests();
  }
  // The stored record's object, as text.
  static std::string Stored() {
    // Goes through the cache and not the manager, so looking at the record does not itself make
    // the manager load or write one.
    auto record = DataCache::GetOne<NoAdsCache>(NoAdsManager::NOADS_DATASTORE);
    return record ? record->ToJSON().ToString() : "none";
  }
};

TEST_F(NoAdsTest, FreshInstallReadsClearAndStoresTheClearFlag) {
  EXPECT_FALSE(NoAdsManager::IsNoAdsEnabled());
  EXPECT_EQ(Stored(), R"({"NoAds":false})");
  Restart();
  EXPECT_EQ(Stored(), R"({"NoAds":false})");
}

TEST_F(NoAdsTest, EnablingTwiceRaisesOnceAndWritesOnce) {
  int enabled = 0;
  NoAdsManager::OnNoAdsEnabled.Add([&] { ++enabled; });
  // The first read stores a clear record, so this gets that write done before the enabling one is
  // examined.
  NoAdsManager::IsNoAdsEnabled();
  NoAdsManager::EnableNoAds();
  const std::string afterFirst = Platform::Preferences::GetString(NoAdsManager::NOADS_DATASTORE);
  Platform::Preferences::DeleteKey(NoAdsManager::NOADS_DATASTORE);  // a second write would store it again
  NoAdsManager::EnableNoAds();
  EXPECT_EQ(enabled, 1);
  EXPECT_TRUE(NoAdsManager::IsNoAdsEnabled());
  EXPECT_NE(afterFirst.find(R"("NoAds":true)"), std::string::npos);
  EXPECT_FALSE(Platform::Preferences::HasKey(NoAdsManager::NOADS_DATASTORE));
}

TEST_F(NoAdsTest, DisablingWhileClearRaisesNothing) {
  int disabled = 0;
  NoAdsManager::OnNoAdsDisabled = [&] { ++disabled; };
  NoAdsManager::DisableNoAds();
  EXPECT_EQ(disabled, 0);
  NoAdsManager::EnableNoAds();
  // The flag goes clear, set, clear, so only this second disable is a change and the count ends at
  // 1.
  NoAdsManager::DisableNoAds();
  EXPECT_EQ(disabled, 1);
  EXPECT_FALSE(NoAdsManager::IsNoAdsEnabled());
}

TEST_F(NoAdsTest, EnabledFlagSurvivesARestart) {
  NoAdsManager::EnableNoAds();
  Restart();
  EXPECT_TRUE(NoAdsManager::IsNoAdsEnabled());
}

TEST_F(NoAdsTest, UnreadableOrIncompleteRecordsReadClear) {
  struct Case {
    const char* name;
    const char* object;
  };
  for (const Case& c : {Case{"no NoAds member", R"({"other": true})"}, Case{"not a bool", R"({"NoAds": "yes"})"}}) {
    SCOPED_TRACE(c.name);
    // Drops what the previous case left in memory.
    Restart();
    DataCache::CacheJSONObject(NoAdsManager::NOADS_DATASTORE, Platform::JsonNode::Parse(c.object));
    // Makes the manager load the record just planted instead of answering from a flag it already
    // holds.
    Restart();
    EXPECT_FALSE(NoAdsManager::IsNoAdsEnabled());
  }
}

TEST_F(NoAdsTest, RecordIsDeletedAtLogout) {
  NoAdsManager::EnableNoAds();
  DataCache::RemoveAll();
  Restart();
  EXPECT_FALSE(NoAdsManager::IsNoAdsEnabled());
}

}  // namespace
