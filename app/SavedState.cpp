/*
 * Reads the player's progress into a SavedState and renders it as one line of text. Most values
 * come straight from DataSave; the unlocked skins and won countries are asked of the live objects,
 * in their list order. The main loop compares successive lines to detect a change, so equal
 * progress has to give equal text.
 */
#include "app/SavedState.h"

#include <string_view>
#include <type_traits>

#include "backoffice/requests/DataSave.h"
#include "game/chest/ChestManager.h"
#include "game/economy/CoinSystem.h"
#include "game/economy/KeySystem.h"
#include "game/flow/GameRoutine.h"
#include "game/shop/ShopManager.h"
#include "game/skins/SkinSystem.h"
#include "game/worldcup/WorldCupManager.h"

namespace Parvenza::App {
namespace {

using Selvik::Shell::DataSave;

// FNV-1a in 64 bits: xor a byte, then multiply, wrapping on overflow. The result is the same in
// each run, which std::hash does not promise. The unsigned char keeps a byte such as 0xE9 from
// being sign-extended before the xor.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

template <class T>
std::string Join(const std::vector<T>& items) {
  std::string text;
  for (const T& item : items) {
    if (!text.empty()) text += ',';
    if constexpr (std::is_same_v<T, std::string>)
      text += item;
    else
      text += std::to_string(item);
  }
  // An empty list prints as "-", so its field is never left without a value; {1, 4} prints as
  // "1,4".
  return text.empty() ? "-" : text;
}

}  // namespace

SavedState ReadSavedState(Skins::SkinSystem* skins, const WorldCup::WorldCupManager* cup) {
  SavedState state;
  state.level = GameRoutine::CurrentLevel();
  state.coins = DataSave::Get("CURRENT_COIN_COUNT", 0);
  state.keys = DataSave::Get("CURRENT_KEY_COUNT", 0);
  state.coinPrice = DataSave::Get(Shop::ShopManager::kCoinPriceKey, 0);
  state.clubCoinPrice = DataSave::Get(Shop::ShopManager::kClubCoinPriceKey, 0);
  state.equipped[0] = DataSave::Get(Skins::SkinSystem::kEquippedSkinKey, 0);
  state.equipped[1] = DataSave::Get(Skins::SkinSystem::kEquippedClubKey, 0);
  state.equipped[2] = DataSave::Get(Skins::SkinSystem::kEquippedBallKey, 0);
  if (skins) {
    constexpr std::string_view kSuffix = "_UNLOCKED";
    for (const Skins::SkinItemPtr& skin : skins->AllSkins()) {
      if (!skin || !skin->IsUnlocked()) continue;
      std::string key = skin->UnlockedKey();
      // "SKIN_0_UNLOCKED" loses its last 9 characters and becomes "SKIN_0"; a key without the
      // suffix is kept whole.
      if (key.ends_with(kSuffix)) key.resize(key.size() - kSuffix.size());
      state.skins.push_back(std::move(key));
    }
  }
  state.worldId = DataSave::Get(WorldCup::WorldCupManager::kCurrentWorldIdKey, 0);
  state.worldCupTime = DataSave::Get<std::int64_t>(WorldCup::WorldCupManager::kWorldCupTimeKey, 0);
  if (cup)
    for (const WorldCup::WorldItemPtr& world : cup->WorldCups())
      if (world && world->IsUnlocked()) state.worldsWon.push_back(world->worldId);
  // Absent, empty and "null" text all leave chestVisit at 0, the value for no visit.
  if (auto visit = DataSave::RetrieveFromCache(Chest::ChestManager::kVisitKey); visit && !visit->empty() && *visit != "null")
    state.chestVisit = Fnv1a(*visit);
  return state;
}

// A field left out here could change without a "saved" line being printed.
std::string FormatSavedState(const SavedState& s) {
  return "level=" + std::to_string(s.level) + " coins=" + std::to_string(s.coins) + " keys=" + std::to_string(s.keys) +
         " price=" + std::to_string(s.coinPrice) + " clubprice=" + std::to_string(s.clubCoinPrice) +
         " equip=" + std::to_string(s.equipped[0]) + "," + std::to_string(s.equipped[1]) + "," +
         std::to_string(s.equipped[2]) + " skins=" + Join(s.skins) + " world=" + std::to_string(s.worldId) +
         " cuptime=" + std::to_string(s.worldCupTime) + " won=" + Join(s.worldsWon) +
         " visit=" + std::to_string(s.chestVisit);
}

}  // namespace Parvenza::App
