// ChestRoomSettings: the chest room's reward table and pacing, a settings asset (resources
// "Chest/ChestRoom").
//
//   auto settings = Parvenza::Chest::ChestRoomSettings::Load();   // the asset, or the defaults
//   int best = settings->bestCoins * settings->Multiplier(NoAdsManager::IsNoAdsEnabled());
//
// Keys (a missing key keeps its default; an unusable one too, with an error line):
// - "bestCoins": coins of the best reward when no chest skin is left to find, 1 to 100000;
//   default 500.
// - "smallCoins": the other rewards, one entry per reward, each 1 to 100000, 1 to 20 entries;
//   default 5, 10, 15, 20, 25, 30, 35, 50. A visit deals the best reward and these, each once.
// - "noAdsMultiplier": every coin amount is multiplied by it for a player with the no-ads
//   flag, 1 to 100; default 5.
// - "keysPerVisit": keys given when the room opens, 1 to 20; default 3.
// - "keysPerAd": keys a watched rewarded ad gives, 1 to 20; default 3.
// - "delayBetweenIdle": seconds of game time between two chests' idle wobbles, 0.1 to 60;
//   default 1.2.
// - "chestCount": chests laid out in the room, 1 to 12; default 9 (one per reward).
// - "ratingTitle", "ratingMessage": the store-rating prompt shown when the room closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Resources.h"

namespace Parvenza::Chest {

class ChestRoomSettings : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Chest/ChestRoom";
  static constexpr int kMaxCoins = 100000;
  static constexpr int kMaxSmallRewards = 20;
  static constexpr int kMaxChests = 12;

  static std::shared_ptr<ChestRoomSettings> Load();
  void Read(const Platform::JsonNode& json) override;

  // The multiplier of every coin amount: noAdsMultiplier for a no-ads player, else 1.
  int Multiplier(bool noAds) const { return noAds ? noAdsMultiplier : 1; }
  // amount x multiplier, kept within int (the table's bounds keep it far below anyway).
  static int Scaled(int amount, int multiplier);

  int bestCoins = 500;
  std::vector<int> smallCoins{5, 10, 15, 20, 25, 30, 35, 50};
  int noAdsMultiplier = 5;
  int keysPerVisit = 3;
  int keysPerAd = 3;
  float delayBetweenIdle = 1.2f;
  int chestCount = 9;
  std::string ratingTitle = "Do you enjoy your time in Dovrana?";
  std::string ratingMessage =
      "Please, rate us on the store to help improving the game! We would love to read your thoughts.";
};

}  // namespace Parvenza::Chest
