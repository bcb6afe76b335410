/*
 * Runs a visit to the chest room: it deals a set of rewards, lets the player spend keys to open
 * chests, pays each reward at once and offers more keys for a rewarded ad. Open starts a new visit
 * and Resume rebuilds a saved one; ClickChest and WatchedRewarded then move it on until Close ends
 * it. The key count, the count of undealt rewards and the chests' clicked flags decide which
 * buttons show, so they are updated before the buttons are refreshed. The visit is saved after
 * each such step, and Close clears the save.
 */
#include "game/chest/ChestManager.h"

#include <algorithm>
#include <exception>

#include "ads/manager/AdsManager.h"
#include "ads/noads/NoAdsManager.h"
#include "backoffice/requests/DataSave.h"
#include "core/services/ServicesManager.h"
#include "game/glue/Analparvenza.h"
#include "game/glue/GameSettings.h"
#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Serializer.h"
#include "platform/TypeRegistry.h"
#include "services/device/RatingPopUp.h"

namespace Parvenza::Chest {

// The saved form of a visit: rewards by value, skins by (type, id), chests by index.
struct SavedReward {
  bool best = false;
  int coins = 0;
  int skinType = -1;  // -1: a coin reward
  // Read only when skinType is 0 or more.
  int skinId = 0;
};
PLATFORM_SERIALIZABLE(SavedReward, best, coins, skinType, skinId)

struct SavedOpening {
  // Position in the room's chest list, so a saved visit depends on the order given to
  // SetChestBehaviours.
  int chest = 0;
  SavedReward reward;
};
PLATFORM_SERIALIZABLE(SavedOpening, chest, reward)

struct SavedVisit {
  int keys = 0;
  std::vector<SavedOpening> opened;
  // Rewards not dealt yet; together with the opened ones they make up the visit's whole set.
  std::vector<SavedReward> remaining;
  int chestSkinType = -1;  // the skin offered as best reward, -1: none
  int chestSkinId = 0;
  bool wonSkin = false;
};
PLATFORM_SERIALIZABLE(SavedVisit, keys, opened, remaining, chestSkinType, chestSkinId, wonSkin)

namespace {

PLATFORM_REGISTER_COMPONENT(ChestManager, ChestManager::kFullName);

using Selvik::Services::ServicesManager;
using Selvik::Shell::DataSave;

// Alpha alone would leave an invisible group still taking taps, so interaction and raycasts are
// switched with it.
void ShowGroup(Platform::PanelGroup* group, bool shown) {
  if (!group) return;
  group->SetAlpha(shown ? 1.0f : 0.0f);
  group->SetInteractable(shown);
  group->SetBlocksRaycasts(shown);
}

// A skin reward whose item is missing is saved as a coin reward, with whatever coins it carries.
SavedReward Save(const ChestManager::ChestReward& reward) {
  SavedReward saved{reward._isBest, reward.coinsValue, -1, 0};
  if (reward._isSkin && reward._skinItem) {
    saved.skinType = static_cast<int>(reward._skinItem->skinType);
    saved.skinId = reward._skinItem->skinId;
  }
  return saved;
}

}  // namespace

int ChestManager::FlashChestMenuTrigger() {
  static const int id = Platform::Animator::StringToHash("flash_chest_menu");
  return id;
}

int ChestManager::ShownBool() {
  static const int id = Platform::Animator::StringToHash("shown");
  return id;
}

int ChestManager::LockedBool() {
  static const int id = Platform::Animator::StringToHash("locked");
  return id;
}

// A null argument keeps the settings already in place.
void ChestManager::SetSettings(std::shared_ptr<const ChestRoomSettings> settings) {
  if (settings) _settings = std::move(settings);
}

void ChestManager::SetKeysSceneObjects(const std::vector<Platform::SceneObject*>& keys) {
  _keysSceneObjects.assign(keys.begin(), keys.end());
}

// Null chests are dropped, so the saved indexes count the remaining ones: for {A, null, B}, B has
// index 1.
void ChestManager::SetChestBehaviours(const std::vector<ChestBehaviour*>& chests) {
  _chestBehaviours.clear();
  for (ChestBehaviour* chest : chests) {
    if (!chest) continue;
    chest->SetManager(this);
    _chestBehaviours.emplace_back(chest);
  }
}

// Index 0 is the skin element and index 1 the coin element; ShowBestReward relies on this order.
void ChestManager::SetRewardsSceneObjects(Platform::SceneObject* skinReward, Platform::SceneObject* coinReward) {
  _rewardsSceneObjects = {Platform::Handle<Platform::SceneObject>(skinReward),
                          Platform::Handle<Platform::SceneObject>(coinReward)};
}

// ---- Services and idle ---------------------------------------------------------------------

void ChestManager::Start() { StartRoutine(IdleRoutine()); }

// Wobbles wait for the services, because the ads manager is fetched once, before the loop starts.
// Without chests the routine ends there, after the ads service has been taken.
Platform::Routine ChestManager::IdleRoutine() {
  co_await Platform::WaitUntil{[] {
    // While quitting the singleton accessor answers nothing (and says so): no need to ask.
    if (Platform::Engine::IsQuitting()) return false;
    ServicesManager* registry = ServicesManager::Instance();
    return registry && registry->IsInitialized();
  }};
  if (ServicesManager* registry = ServicesManager::Instance()) {
    _registry = registry;
    _ztkAdsManager = registry->GetService<Selvik::Services::Monetization::Ads::AdsManager>();
  }
  if (_chestBehaviours.empty()) co_return;
  // A chest never wobbles twice in a row.
  Selvik::Tools::Extensions::Shuffler<Platform::Handle<ChestBehaviour>> chests(_chestBehaviours);
  for (;;) {
    if (ChestBehaviour* chest = chests.GetNext().Get()) chest->PlayIdle();
    // The delay is read again on each turn, so settings replaced while the loop runs count from
    // the next wait. A chest that is gone still uses up its turn.
    co_await Platform::WaitSeconds{_settings->delayBetweenIdle};
  }
}

// The ads manager is a remembered pointer, handed out only while the registry it came from is set;
// callers must handle null.
Selvik::Services::Monetization::Ads::AdsManager* ChestManager::AdsService() const {
  return _registry ? _ztkAdsManager : nullptr;
}

bool ChestManager::IsRewardedReady() const {
  const auto* ads = AdsService();
  return ads && ads->IsRewardedReady();
}

void ChestManager::Update() {
  // The offer's look follows the ad's availability as it loads, whether the room shows or not.
  if (auto* animator = _moreKeysAnimator.Get()) animator->SetBool(LockedBool(), !IsRewardedReady());
}

// ---- Visit ---------------------------------------------------------------------------------

void ChestManager::ShowRoom(bool shown) {
  if (auto* skins = _skinSystem.Get()) skins->ToggleCameras(shown);
  ShowGroup(_mainGroup.Get(), shown);
  if (auto* animator = _mainAnimator.Get()) animator->SetBool(ShownBool(), shown);
}

// _isOpen is set before InitChests because CanClose and SetKeys read it. The new visit number
// makes an ad reward still under way from an earlier visit void. The final save overwrites any
// unfinished visit, so one that should continue has to go through Resume instead.
void ChestManager::Open() {
  if (_isOpen) {
    Platform::Log::Warning("[ChestManager] The chest room is already open: the visit goes on.");
    return;
  }
  _isOpen = true;
  ++_visit;
  ShowRoom(true);
  _wonSkin = false;
  Analparvenza::OpenMenu(kMenuName);
  InitChests();
  SaveVisit();
}

// The order matters: the chests are closed and the rewards dealt before CanClose and SetKeys run,
// since both depend on the clicked flags and on _rewardCount. ShowBestReward likewise needs the
// new deal.
void ChestManager::InitChests() {
  const int multiplier = _settings->Multiplier(Selvik::NoAds::NoAdsManager::IsNoAdsEnabled());
  SetCoinBttn();
  for (const auto& handle : _chestBehaviours)
    if (ChestBehaviour* chest = handle.Get()) chest->Init();
  if (auto* tick = _foundSkinTick.Get()) tick->SetActive(false);
  _currentKeyCount = _settings->keysPerVisit;
  _openings.clear();
  DealRewards(multiplier);
  ShowBestReward();
  ToggleCloseBttn(CanClose());
  SetKeys();
}

// The best reward is a locked skin when one can be had, otherwise the big coin prize; the skin
// lookup may still return null, which also leads to coins. Coin amounts are scaled here, once, so
// the later steps pay and save them as they are.
void ChestManager::DealRewards(int multiplier) {
  _chestRewards = Selvik::Tools::Extensions::Shuffler<ChestReward>();
  _chestSkin = nullptr;
  Skins::SkinSystem* skins = _skinSystem.Get();
  if (skins && skins->IsAnyChestSkinAvailable()) _chestSkin = skins->GetRandomLockedChestSkin();
  if (_chestSkin) {
    skins->WriteOn(*_chestSkin);
    // The values are, in order: best, skin, coins, item.
    _chestRewards.Add({true, true, 0, _chestSkin});
  } else {
    _chestRewards.Add({true, false, ChestRoomSettings::Scaled(_settings->bestCoins, multiplier), nullptr});
  }
  for (int amount : _settings->smallCoins)
    _chestRewards.Add({false, false, ChestRoomSettings::Scaled(amount, multiplier), nullptr});
  _rewardCount = static_cast<int>(_chestRewards.GetAllPossibleValues().size());
}

// Looks for the best reward in the visit's whole set, not just in what is left, so after Resume
// the amount shows even if that reward was already dealt.
void ChestManager::ShowBestReward() {
  const bool skin = _chestSkin != nullptr;
  if (auto* element = _rewardsSceneObjects[0].Get()) element->SetActive(skin);
  if (auto* element = _rewardsSceneObjects[1].Get()) element->SetActive(!skin);
  if (skin) return;
  for (const ChestReward& reward : _chestRewards.GetAllPossibleValues()) {
    if (!reward._isBest) continue;
    if (auto* text = _bestCoinRewardTxt.Get()) text->SetText(std::to_string(reward.coinsValue));
  }
}

// Needs both an undealt reward and a closed chest, so whichever runs out first ends the drawing:
// with nine chests and ten rewards, the tenth reward stays undealt.
bool ChestManager::CanDraw() const {
  if (_rewardCount <= 0) return false;
  return std::any_of(_chestBehaviours.begin(), _chestBehaviours.end(), [](const auto& handle) {
    const ChestBehaviour* chest = handle.Get();
    return chest && !chest->clicked;
  });
}

// Keys in hand keep the player in the room while something can be opened: with 2 keys and a closed
// chest the answer is no, with 2 keys and nothing left to draw it is yes.
bool ChestManager::CanClose() const { return _isOpen && (_currentKeyCount <= 0 || !CanDraw()); }

// With no keys and something left to draw, this and CanClose are both true: the player may watch
// an ad or leave.
bool ChestManager::IsMoreKeysOffered() const { return _isOpen && _currentKeyCount <= 0 && CanDraw(); }

// Spends one key on one chest: the reward is drawn, shown, paid, then recorded. The first test
// also covers double taps, since an opened chest has clicked set, and it keeps both counts from
// going below 0.
void ChestManager::ClickChest(ChestBehaviour* chest) {
  if (!_isOpen || !chest || chest->clicked || _currentKeyCount <= 0 || _rewardCount <= 0) return;
  if (std::find(_chestBehaviours.begin(), _chestBehaviours.end(), chest) == _chestBehaviours.end()) {
    Platform::Log::Warning("[ChestManager] " + chest->Owner()->Name() + " is not a chest of this room: ignored.");
    return;
  }
  if (!_coinSystem) {
    // Refused before anything changes: a key is never spent on a reward that cannot be paid.
    Platform::Log::Error("[ChestManager] No coin system is linked to the chest room: the chest stays closed.");
    return;
  }
  if (auto* animator = _mainAnimator.Get()) animator->SetTrigger(FlashChestMenuTrigger());
  GameSettings::Trigger(GameSettings::FeedbackHapticType::SelectionChange);

  // _rewardCount was above 0, which is what keeps a visit from drawing more rewards than its set
  // holds.
  --_rewardCount;
  --_currentKeyCount;
  const ChestReward reward = _chestRewards.GetNext();
  // A reward missing any of these three is paid as coins.
  if (reward._isBest && reward._isSkin && reward._skinItem) {
    _wonSkin = true;
    chest->OpenSkin(*reward._skinItem);
    reward._skinItem->SetIsUnlocked(true);
    Analparvenza::UnlockSkin(*reward._skinItem);
  } else {
    chest->OpenCash(reward.coinsValue);
    _coinSystem->AddInstant(reward.coinsValue);
  }
  if (reward._isBest)
    if (auto* tick = _foundSkinTick.Get()) tick->SetActive(true);
  // After the chest is marked opened: whether anything is left to open decides the buttons.
  ToggleCloseBttn(CanClose());
  SetKeys();
  // After the payment, so that the total shown includes it.
  SetCoinBttn();
  // The opening is recorded before the save, because SaveVisit works out the remaining rewards by
  // taking the openings from the set.
  _openings.push_back({ChestIndex(chest), reward});
  SaveVisit();
}

// Gives -1 for a chest outside the list; Resume then finds no chest to show for that opening.
int ChestManager::ChestIndex(const ChestBehaviour* chest) const {
  for (std::size_t i = 0; i < _chestBehaviours.size(); ++i)
    if (_chestBehaviours[i] == chest) return static_cast<int>(i);
  return -1;
}

// The stored number is checked before the cast, so -1 or a type above BALL gives null instead of
// an invalid enum value.
Skins::SkinItemPtr ChestManager::FindSkin(int skinType, int skinId) const {
  Skins::SkinSystem* skins = _skinSystem.Get();
  if (!skins || skinType < 0 || skinType > static_cast<int>(SkinType::BALL)) return nullptr;
  return skins->GetSkin(static_cast<SkinType>(skinType), skinId);
}

// Remaining rewards are the whole set minus one equal entry per opening. If the set lists 500, 50
// and 50 and one 50 was opened, 500 and 50 remain; removing all equal entries would lose a prize.
void ChestManager::SaveVisit() const {
  SavedVisit visit;
  visit.keys = _currentKeyCount;
  visit.wonSkin = _wonSkin;
  if (_chestSkin) {
    visit.chestSkinType = static_cast<int>(_chestSkin->skinType);
    visit.chestSkinId = _chestSkin->skinId;
  }
  std::vector<ChestReward> remaining(_chestRewards.GetAllPossibleValues().begin(),
                                     _chestRewards.GetAllPossibleValues().end());
  for (const Opening& opening : _openings) {
    visit.opened.push_back({opening.chest, Save(opening.reward)});
    if (auto found = std::find(remaining.begin(), remaining.end(), opening.reward); found != remaining.end())
      remaining.erase(found);
  }
  for (const ChestReward& reward : remaining) visit.remaining.push_back(Save(reward));
  DataSave::Set(kVisitKey, visit);
}

bool ChestManager::HasUnfinishedVisit() { return DataSave::Exist(kVisitKey); }

// Rebuilds the saved visit on screen without paying anything: ClickChest already added the coins
// and unlocked the skin, so AddInstant must not be called here. On false the room is unchanged and
// the saved visit, if there is one, is kept.
bool ChestManager::Resume() {
  if (_isOpen) return false;
  const std::optional<SavedVisit> saved = DataSave::Get(kVisitKey, std::optional<SavedVisit>());
  if (!saved) return false;
  if (!_coinSystem) {
    Platform::Log::Error("[ChestManager] No coin system is linked to the chest room: the saved visit waits.");
    return false;
  }
  _isOpen = true;
  ++_visit;
  ShowRoom(true);
  Analparvenza::OpenMenu(kMenuName);
  SetCoinBttn();
  // Has to come before the openings are replayed, since Init clears the clicked flags and triggers
  // they set.
  for (const auto& handle : _chestBehaviours)
    if (ChestBehaviour* chest = handle.Get()) chest->Init();
  if (auto* tick = _foundSkinTick.Get()) tick->SetActive(false);

  // Amounts within what the table can hold: the store is outside input.
  const int maxCoins = ChestRoomSettings::Scaled(ChestRoomSettings::kMaxCoins, 100);
  const auto coinsOf = [maxCoins](const SavedReward& reward) { return std::clamp(reward.coins, 0, maxCoins); };
  const int multiplier = _settings->Multiplier(Selvik::NoAds::NoAdsManager::IsNoAdsEnabled());
  _chestSkin = FindSkin(saved->chestSkinType, saved->chestSkinId);
  // A win counts only if its skin can still be found, as Close hands that skin to the shop.
  _wonSkin = saved->wonSkin && _chestSkin;
  _openings.clear();
  // An opening whose chest index is out of range, or whose chest is already open, changes no chest
  // but stays in _openings, so the next save still lists it.
  for (const SavedOpening& opening : saved->opened) {
    ChestReward reward{opening.reward.best, false, coinsOf(opening.reward), nullptr};
    if (opening.reward.skinType >= 0) {
      reward._isSkin = true;
      // If the skin is not found, the item stays null and the chest is shown opened on coins
      // below.
      reward._skinItem = FindSkin(opening.reward.skinType, opening.reward.skinId);
    }
    _openings.push_back({opening.chest, reward});
    const bool known = opening.chest >= 0 && opening.chest < static_cast<int>(_chestBehaviours.size());
    ChestBehaviour* chest = known ? _chestBehaviours[opening.chest].Get() : nullptr;
    if (chest && !chest->clicked) {
      if (reward._skinItem) {
        chest->OpenSkin(*reward._skinItem);
      } else {
        chest->OpenCash(reward.coinsValue);
      }
    }
    if (reward._isBest)
      if (auto* tick = _foundSkinTick.Get()) tick->SetActive(true);
  }
  _chestRewards = Selvik::Tools::Extensions::Shuffler<ChestReward>();
  for (const Opening& opening : _openings) _chestRewards.Add(opening.reward);
  std::vector<ChestReward> remaining;
  for (const SavedReward& savedReward : saved->remaining) {
    ChestReward reward{savedReward.best, false, coinsOf(savedReward), nullptr};
    if (savedReward.skinType >= 0) {
      Skins::SkinItemPtr skin = FindSkin(savedReward.skinType, savedReward.skinId);
      if (skin && !skin->IsUnlocked()) {
        // The skin is offered again only while it is still locked.
        reward = {savedReward.best, true, 0, skin};
      } else {
        // The skin left the catalogue, or was found elsewhere meanwhile: the big prize instead.
        reward.coinsValue = ChestRoomSettings::Scaled(_settings->bestCoins, multiplier);
        // Makes ShowBestReward show the coin prize in place of the skin that can no longer be won.
        if (_chestSkin == skin) _chestSkin = nullptr;
      }
    }
    _chestRewards.Add(reward);
    remaining.push_back(reward);
  }
  // The set is the whole visit's (what SaveVisit lists); the cycle dealt now holds only the
  // rewards still to deal.
  _chestRewards.AddRange(remaining);
  const int left = static_cast<int>(remaining.size());
  _rewardCount = left;
  // An ad can give more keys than there are rewards left: 3 saved keys with 2 rewards remaining
  // come back as 2.
  _currentKeyCount = std::clamp(saved->keys, 0, left);
  ShowBestReward();
  ToggleCloseBttn(CanClose());
  SetKeys();
  // Saved again so that replaced rewards and the limited key count are what the next Resume reads.
  SaveVisit();
  return true;
}

// The key row and the ad offer exclude each other, one needing keys above 0 and the other none;
// with the room closed both hide. Icons light from the front: 2 keys light icons 0 and 1, and more
// keys than icons light them all.
void ChestManager::SetKeys() {
  const int keys = _currentKeyCount;
  ShowGroup(_keysHolder.Get(), _isOpen && keys > 0);
  ShowGroup(_bttnHolder.Get(), IsMoreKeysOffered());
  if (auto* animator = _moreKeysAnimator.Get()) animator->SetBool(LockedBool(), !IsRewardedReady());
  // With no key left the icons stay as they were, inside the hidden row.
  if (keys <= 0) return;
  for (std::size_t i = 0; i < _keysSceneObjects.size(); ++i)
    if (auto* icon = _keysSceneObjects[i].Get()) icon->SetActive(static_cast<int>(i) < keys);
}

// Shows 0 when no coin system is linked.
void ChestManager::SetCoinBttn() {
  if (auto* text = _totalCoinsCountTxt.Get())
    text->SetText(std::to_string(_coinSystem ? _coinSystem->CurrentMoneyCount() : 0));
}

void ChestManager::ToggleCloseBttn(bool toggle) { ShowGroup(_closeBttn.Get(), toggle); }

void ChestManager::ClickGetKeys() {
  if (!IsMoreKeysOffered()) return;
  auto* ads = AdsService();
  if (!ads) {
    Platform::Log::Warning("[ChestManager] No ads service: no rewarded ad for more keys.");
    return;
  }
  const int visit = _visit;
  // The ad may finish after the room is gone, so the callback holds a handle and checks it instead
  // of capturing this. The visit number is copied for the same reason: by then _visit may have
  // moved on.
  Platform::Handle<ChestManager> self(this);
  ads->DisplayRewarded(
         kMoreKeysLocation,
         [self, visit] {
           if (ChestManager* room = self.Get()) room->WatchedRewarded(visit);
         },
         true)
      .Catch([](std::exception_ptr) {});
}

void ChestManager::WatchedRewarded(int visit) {
  // A reward that comes after its visit ended, or once keys were given again, pays nothing.
  if (visit != _visit || !IsMoreKeysOffered()) return;
  // With keys in hand again, the refresh below hides the close button and the offer and brings
  // back the key row.
  _currentKeyCount += _settings->keysPerAd;
  ToggleCloseBttn(CanClose());
  SetKeys();
  SaveVisit();
}

// Ends the visit for good by clearing its save, so it can't be resumed. The shop comes last, after
// the room is hidden, and opens only when this visit won its skin; either shop callback may be
// unset.
void ChestManager::Close() {
  if (!CanClose()) return;
  Selvik::Services::MetaGame::Rating::RatingPopUp::ShowRatePopUp(_settings->ratingTitle, _settings->ratingMessage,
                                                                 kRatingLocation)
      .Catch([](std::exception_ptr) {});  // the answer is not awaited; a refusal ("already rated") neither
  // Cleared before SetKeys, which hides both the key row and the offer once the room is not open.
  _isOpen = false;
  ShowRoom(false);
  ToggleCloseBttn(false);
  SetKeys();
  DataSave::Clear(kVisitKey);
  if (_wonSkin && _chestSkin) {
    if (_shopManager.addJustUnlockedSkin) _shopManager.addJustUnlockedSkin(_chestSkin);
    if (_shopManager.openShopAt) _shopManager.openShopAt(kShopChestPage, static_cast<int>(_chestSkin->skinType));
  }
}

// Lists are remapped entry by entry. The chests must match the copy's own, because ClickChest
// refuses a chest that is not in this list; each chest remaps its link back to the room itself.
void ChestManager::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_mainAnimator);
  map.Remap(_mainGroup);
  map.Remap(_closeBttn);
  map.Remap(_skinSystem);
  map.Remap(_coinSystem);
  map.Remap(_keysHolder);
  map.Remap(_bttnHolder);
  for (auto& key : _keysSceneObjects) map.Remap(key);
  map.Remap(_foundSkinTick);
  for (auto& chest : _chestBehaviours) map.Remap(chest);
  map.Remap(_moreKeysAnimator);
  for (auto& element : _rewardsSceneObjects) map.Remap(element);
  map.Remap(_totalCoinsCountTxt);
  map.Remap(_bestCoinRewardTxt);
}

}  // namespace Parvenza::Chest
