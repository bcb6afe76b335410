/*
 * Checks the chest room's settings as loaded from the shipped resource and as read from short JSON
 * texts. Reading starts from a default-built object; a value that cannot be used leaves its
 * default in place and logs an error naming the key, so a bad entry does not stop the room from
 * having settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chest/ChestRoomSettings.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "tests/support/EngineFixture.h"

namespace {

using Parvenza::Chest::ChestRoomSettings;

class ChestRoomSettingsTest : public EngineTest {
 protected:
  // Starts from new defaults on each call, so nothing carries over from one case to the next.
  static ChestRoomSettings Read(const std::string& json) {
    ChestRoomSettings settings;
    settings.Read(Platform::JsonNode::Parse(json));
    return settings;
  }
  Platform::LogCapture capture;
};

TEST_F(ChestRoomSettingsTest, TheShippedRoomDealsNineRewardsWithThreeKeys) {
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  const auto settings = ChestRoomSettings::Load();
  ASSERT_EQ(settings->ResourcePath(), ChestRoomSettings::kResourcePath) << "loaded, not the defaults";
  EXPECT_EQ(settings->bestCoins, 500);
  // Eight small prizes and the best one make nine rewards, matching the nine chests; three keys
  // per visit and three per ad open them all after two ads.
  EXPECT_EQ(settings->smallCoins, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 50}));
  EXPECT_EQ(settings->noAdsMultiplier, 5);
  EXPECT_EQ(settings->keysPerVisit, 3);
  EXPECT_EQ(settings->keysPerAd, 3);
  EXPECT_EQ(settings->chestCount, 9);
  EXPECT_FALSE(capture.Contains(Platform::LogLevel::Error, "ChestRoomSettings"));
}

TEST_F(ChestRoomSettingsTest, UnusableValuesKeepTheirDefaultsWithAnError) {
  const ChestRoomSettings defaults;
  // One bad element rejects a whole list: [5, 0, 10] does not become [5, 10]. 1e12 is a whole
  // number but does not fit a 32-bit int.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"bestCoins": -1})", "bestCoins"},
      {R"({"bestCoins": 2.5})", "bestCoins"},
      {R"({"bestCoins": "500"})", "bestCoins"},
      {R"({"smallCoins": []})", "smallCoins"},
      {R"({"smallCoins": [5, 0, 10]})", "smallCoins"},
      {R"({"smallCoins": [5, 1e12]})", "smallCoins"},
      {R"({"smallCoins": 5})", "smallCoins"},
      {R"({"noAdsMultiplier": 0})", "noAdsMultiplier"},
      {R"({"keysPerVisit": 0})", "keysPerVisit"},
      {R"({"keysPerAd": 1000})", "keysPerAd"},
      {R"({"chestCount": 13})", "chestCount"},
      {R"({"delayBetweenIdle": 0})", "delayBetweenIdle"},
      {R"({"ratingTitle": ""})", "ratingTitle"},
  };
  for (const auto& [json, key] : cases) {
    SCOPED_TRACE(json);
    // Without this, an error logged by an earlier case with the same key would satisfy the check
    // at the end.
    capture.Clear();
    const ChestRoomSettings settings = Read(json);
    // All these fields are compared in every case, so a bad value must not disturb its neighbours
    // either.
    EXPECT_EQ(settings.bestCoins, defaults.bestCoins);
    EXPECT_EQ(settings.smallCoins, defaults.smallCoins);
    EXPECT_EQ(settings.noAdsMultiplier, defaults.noAdsMultiplier);
    EXPECT_EQ(settings.keysPerVisit, defaults.keysPerVisit);
    EXPECT_EQ(settings.keysPerAd, defaults.keysPerAd);
    EXPECT_EQ(settings.chestCount, defaults.chestCount);
    EXPECT_EQ(settings.delayBetweenIdle, defaults.delayBetweenIdle);
    EXPECT_EQ(settings.ratingTitle, defaults.ratingTitle);
    // The key is searched for with its quotes, as the error has to name it.
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "\"" + key + "\""));
  }
}

}  // namespace
