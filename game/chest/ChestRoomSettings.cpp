/*
 * Fills the chest room's numbers and prompt texts from a JSON node, key by key, over fields that
 * already hold their defaults. Whole numbers share one range check; a rejected value is logged and
 * leaves its field as it was, so one bad key does not disturb the others. Coin amounts are
 * multiplied separately, in a wider type.
 */
#include "game/chest/ChestRoomSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/presentation/internal/SettingsReading.h"
#include "platform/Log.h"

namespace Parvenza::Chest {
namespace {

constexpr const char* kAsset = "ChestRoomSettings";

void Refuse(const char* key, const std::string& rule) {
  Platform::Log::Error(std::string("[") + kAsset + "] \"" + key + "\" " + rule + "; keeping the default.");
}

// The finite and range tests come before the cast, because converting a double that int cannot
// hold is undefined. With a range of 1 to 20, 3.0 gives 3, while 3.5 and 21 are refused and leave
// value untouched.
bool WholeNumberIn(const Platform::JsonNode& node, int low, int high, int& value) {
  if (!node.IsNumber()) return false;
  const double number = node.AsDouble();
  if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

void ReadInt(const Platform::JsonNode& json, const char* key, int low, int high, int& field) {
  if (!json.HasKey(key)) return;
  int value = 0;
  if (WholeNumberIn(json[key], low, high, value)) {
    field = value;
    return;
  }
  Refuse(key, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
}

}  // namespace

std::shared_ptr<ChestRoomSettings> ChestRoomSettings::Load() {
  return SettingsReading::LoadOrDefault<ChestRoomSettings>(kResourcePath);
}

// The product is taken in 64 bits and then clamped: 500 x 5 gives 2500, while 2000000000 x 5 gives
// 2147483647 instead of wrapping to a wrong amount.
int ChestRoomSettings::Scaled(int amount, int multiplier) {
  const std::int64_t product = static_cast<std::int64_t>(amount) * multiplier;
  return static_cast<int>(std::clamp<std::int64_t>(product, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

void ChestRoomSettings::Read(const Platform::JsonNode& json) {
  ReadInt(json, "bestCoins", 1, kMaxCoins, bestCoins);
  if (json.HasKey("smallCoins")) {
    // All or nothing: a table with one bad entry would deal a visit the designer never wrote.
    const Platform::JsonNode list = json["smallCoins"];
    std::vector<int> amounts;
    bool ok = list.IsArray() && list.Count() >= 1 && list.Count() <= kMaxSmallRewards;
    // The loop ends at the first bad entry. The 0 pushed for that entry stays in the local list,
    // which is dropped.
    for (int i = 0; ok && i < list.Count(); ++i) {
      int amount = 0;
      ok = WholeNumberIn(list[i], 1, kMaxCoins, amount);
      amounts.push_back(amount);
    }
    if (ok) {
      smallCoins = std::move(amounts);
    } else {
      Refuse("smallCoins", "must list 1 to " + std::to_string(kMaxSmallRewards) + " whole numbers from 1 to " +
                               std::to_string(kMaxCoins));
    }
  }
  ReadInt(json, "noAdsMultiplier", 1, 100, noAdsMultiplier);
  ReadInt(json, "keysPerVisit", 1, 20, keysPerVisit);
  ReadInt(json, "keysPerAd", 1, 20, keysPerAd);
  SettingsReading::ReadFloat(json, kAsset, "delayBetweenIdle", 0.1f, 60, delayBetweenIdle);
  ReadInt(json, "chestCount", 1, kMaxChests, chestCount);
  SettingsReading::ReadText(json, kAsset, "ratingTitle", ratingTitle);
  SettingsReading::ReadText(json, kAsset, "ratingMessage", ratingMessage);
}

}  // namespace Parvenza::Chest
