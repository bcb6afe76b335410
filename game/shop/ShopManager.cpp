/*
 * Fills the shop's grids with cells for the catalogue's skins and runs selection, purchases and
 * refresh on them. SetReferences has to come before Init, which builds the cells once; OpenShop
 * calls Init again and then brings the cells up to date. The cells of the three categories share
 * one list, _shopItems, which selection, lookup and the draw walk through. The coin buttons and
 * the rewarded ad both end in UnlockRandomSkin, which saves the result first and then shows the
 * winner at once or starts UnlockRandomRoutine. Update recomputes marks and button states each
 * frame, so they need no change events.
 */
#include "game/shop/ShopManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "ads/manager/AdsManager.h"
#include "backoffice/requests/DataSave.h"
#include "core/services/ServicesManager.h"
#include "core/services/ServicesManagerEvents.h"
#include "core/tools/Shuffler.h"
#include "game/economy/CoinSystem.h"
#include "game/flow/GameRoutine.h"
#include "game/glue/Analparvenza.h"
#include "game/glue/GameSettings.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopToggleBttn.h"
#include "game/shop/SnappingScrollRect.h"
#include "game/skins/SkinSystem.h"
#include "game/worldcup/WorldCupManager.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Parvenza::Shop {

PLATFORM_REGISTER_COMPONENT(ShopManager, ShopManager::kFullName);

using Selvik::Shell::DataSave;
using Skins::SkinItemPtr;
using Skins::SkinSystem;
using AdsApi = Selvik::Services::Monetization::Ads::AdsManager;

namespace {

// Bounds-checked lookup: a negative index or one past the end gives null, which callers read as
// "not wired in this scene". A panel with fewer grids, tabs or images than categories therefore
// still works.
template <class T>
T* At(const std::vector<Platform::Handle<T>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
}

template <class T>
std::vector<Platform::Handle<T>> Handles(const std::vector<T*>& list) {
  // The iterator pair makes one handle per pointer, in the same order. Position carries meaning
  // (category, page or key number), so a null entry has to keep its slot.
  return {list.begin(), list.end()};
}

void SetActive(Platform::SceneObject* object, bool active) {
  // Update reaches this for many objects each frame; the comparison leaves out calls that would
  // change nothing.
  if (object && object->ActiveSelf() != active) object->SetActive(active);
}

void SetText(Platform::Text* text, int value) {
  if (text) text->SetText(std::to_string(value));
}

// A purchase button: the "locked" look on its animator, and its button off while locked.
void SetLocked(Platform::Animator* animator, bool locked) {
  if (!animator) return;
  animator->SetBool(ShopManager::LockedBool(), locked);
  // The button is looked up on the animator's own object; without one, only the look changes.
  if (auto* button = animator->GetComponent<Platform::Button>()) button->SetInteractable(!locked);
}

// A stored price outside [BASE_PRICE, MAX_PRICE] (an edited save) would sell skins for nothing
// or for more than the cap: it reads clamped, with one warning per run.
int ReadPrice(const char* key) {
  // Read and clamped in 64 bits, so a huge stored number comes down to MAX_PRICE instead of
  // wrapping in a narrower type. A missing key gives BASE_PRICE.
  const std::int64_t stored = DataSave::Get<std::int64_t>(key, ShopManager::BASE_PRICE);
  const std::int64_t price = std::clamp<std::int64_t>(stored, ShopManager::BASE_PRICE, ShopManager::MAX_PRICE);
  if (price != stored) {
    // One flag for both price keys: after a warning about the character price, a bad club price is
    // clamped silently.
    static bool warned = false;
    if (!warned)
      Platform::Log::Warning(fmt::format("[ShopManager] The stored price {} under \"{}\" is outside {}..{}: {} is used.",
                                         stored, key, ShopManager::BASE_PRICE, ShopManager::MAX_PRICE, price));
    warned = true;
  }
  // The clamp above keeps the value within 130..2080, so the narrowing loses nothing.
  return static_cast<int>(price);
}

}  // namespace

int ShopManager::LockedBool() {
  static const int id = Platform::Animator::StringToHash("locked");
  return id;
}

// Both prices are read from the save on each call. There is no cached copy to update after a
// purchase.
int ShopManager::CurrentCoinPrice() { return ReadPrice(kCoinPriceKey); }
int ShopManager::CurrentClubCoinPrice() { return ReadPrice(kClubCoinPriceKey); }

void ShopManager::SetReferences(const References& r) {
  _skinSystem = r.skinSystem;
  _coinSystem = r.coinSystem;
  // Overwrites whatever SetWorldCupManager stored, so a late world cup has to be set after this
  // call.
  _worldCupManager = r.worldCupManager;
  _mainGroup = r.mainGroup;
  _shopItemTemplate = r.shopItemTemplate;
  _rewardedBttnAnimators = Handles(r.rewardedBttnAnimators);
  _totalCoinsCountTxt = r.totalCoinsCountTxt;
  _characterRewardedBttn = r.characterRewardedBttn;
  _clubRewardedBttn = r.clubRewardedBttn;
  _characterChestBttn = r.characterChestBttn;
  _clubChestBttn = r.clubChestBttn;
  _charactersKeysSceneObjects = Handles(r.charactersKeysSceneObjects);
  _clubKeysSceneObjects = Handles(r.clubKeysSceneObjects);
  _snappingScrollRects = Handles(r.snappingScrollRects);
  _tabs = Handles(r.tabs);
  _shopToggleBttns = Handles(r.shopToggleBttns);
  _borderColors = r.borderColors;
  _selectedSkinSceneObject = r.selectedSkinSceneObject;
  _lockedSkinImg = r.lockedSkinImg;
  _openBttnNotif = r.openBttnNotif;
  _tabsNotifs = Handles(r.tabsNotifs);
  _shadowShowcaseImgs = Handles(r.shadowShowcaseImgs);
  _tropheeCounter = r.tropheeCounter;
  _charactersShopGrids = Handles(r.charactersShopGrids);
  _clubsShopGrids = Handles(r.clubsShopGrids);
  _ballsShopGrids = Handles(r.ballsShopGrids);
  _coinBttnAnimator = r.coinBttnAnimator;
  _clubCoinBttnAnimator = r.clubCoinBttnAnimator;
  _currentCoinPriceTxt = r.currentCoinPriceTxt;
  _currentClubCoinPriceTxt = r.currentClubCoinPriceTxt;
}

// ---- Set-up ----------------------------------------------------------------------------------

void ShopManager::Init() {
  if (_initialized) return;
  // Set before the catalogue check, so a shop without a catalogue logs its error once and later
  // calls return at once.
  _initialized = true;
  SkinSystem* skins = _skinSystem.Get();
  if (!skins) {
    Platform::Log::Error("[ShopManager] " + Name() + " has no skin catalogue: the shop stays empty.");
    return;
  }
  for (const auto& view : _snappingScrollRects)
    if (view) view->onSnap.Add({this, "ShopManager.OnSnap"}, [this](int page) { OnSnap(page); });

  // The starting skins are unlocked before the cells exist, so InitItem already shows them without
  // a lock.
  UnlockStartingSkin(SkinType::CHARACTER);
  UnlockStartingSkin(SkinType::CLUB);
  UnlockStartingSkin(SkinType::BALL);

  CreateShopItems(skins->AllCoinsCharacterSkins(), At(_charactersShopGrids, 0));
  CreateShopItems(skins->AllRewardedCharacterSkins(), At(_charactersShopGrids, 1));
  CreateShopItems(skins->AllChestCharacterSkins(), At(_charactersShopGrids, 2));
  CreateShopItems(skins->AllCoinsClubSkins(), At(_clubsShopGrids, 0));
  CreateShopItems(skins->AllRewardedClubSkins(), At(_clubsShopGrids, 1));
  CreateShopItems(skins->AllChestClubSkins(), At(_clubsShopGrids, 2));
  // Ball i takes milestone i, so the order of the trophy skins has to match the order of the
  // milestones.
  SetBallPrices(CreateShopItems(skins->AllTropheeSkins(), At(_ballsShopGrids, 0)));

  // Has to follow the cell creation: it selects the cell of the equipped character, which
  // GetShopItem can find only once it is in _shopItems.
  ToggleCategory(0, 0);

  Selvik::Services::ServicesManager* registry =
      Platform::Engine::IsQuitting() ? nullptr : Selvik::Services::ServicesManager::Instance();
  // The registry may have become ready before the shop was built; waiting for the event alone
  // could then miss it. The subscription carries a key so that OnDestroy can remove it.
  if (registry && registry->IsInitialized())
    EncapsulateServices();
  else
    Selvik::Services::ServicesManagerEvents::AddOnServicesInitialized({this, "ShopManager.EncapsulateServices"},
                                                                    [this] { EncapsulateServices(); });
}

void ShopManager::EncapsulateServices() {
  Selvik::Services::ServicesManager* registry = Selvik::Services::ServicesManager::Instance();
  if (!registry) return;
  _registry = registry;
  _ztkAdsManager = registry->GetService<AdsApi>();
}

AdsApi* ShopManager::AdsService() const { return _registry ? _ztkAdsManager : nullptr; }

// Skin 0 of each type is the free one. The early return on an unlocked skin keeps later runs from
// reporting the same unlock again. _skinSystem is used unchecked because Init has already tested
// it.
void ShopManager::UnlockStartingSkin(SkinType type) {
  SkinItemPtr skin = _skinSystem->GetSkin(type, 0);
  if (!skin || skin->IsUnlocked()) return;
  skin->SetIsUnlocked(true);
  Analparvenza::UnlockSkin(*skin);
}

// Returns the new cells in the order of the skins, which SetBallPrices relies on. An empty skin
// list is normal and silent; a missing template or grid is logged and gives an empty result.
std::vector<ShopItem*> ShopManager::CreateShopItems(const std::vector<SkinItemPtr>& skins, Platform::SceneObject* grid) {
  std::vector<ShopItem*> created;
  ShopItem* cellTemplate = _shopItemTemplate.Get();
  if (skins.empty()) return created;
  if (!cellTemplate || !grid) {
    Platform::Log::Error(fmt::format("[ShopManager] No cell template or grid for {} skins: they are not shown.", skins.size()));
    return created;
  }
  for (const SkinItemPtr& skin : skins) {
    ShopItem* cell = Platform::Instantiate(*cellTemplate, grid);
    if (!cell) continue;
    // The template may be kept inactive in the scene, so the clone is switched on explicitly.
    cell->Owner()->SetActive(true);
    cell->Owner()->SetName(cellTemplate->Owner()->Name() + " " + skin->Describe());
    cell->InitItem(skin);
    // Set on each clone because copying a cell does not carry the tap handler over. It captures
    // this, so the cells must not deliver taps after the shop is gone.
    cell->onClickEvent = [this](ShopItem& tapped) { OnClickEvent(tapped); };
    _shopItems.emplace_back(cell);
    created.push_back(cell);
  }
  return created;
}

void ShopManager::SetBallPrices(const std::vector<ShopItem*>& balls) {
  const WorldCup::WorldCupManager* worldCup = _worldCupManager.Get();
  const std::vector<int> milestones = worldCup ? worldCup->GetTropheeMilestones() : std::vector<int>{};
  if (milestones.size() < balls.size())
    Platform::Log::Warning(fmt::format("[ShopManager] {} trophy balls but {} trophy milestones: the balls past the "
                                       "milestones show no trophy count.",
                                       balls.size(), milestones.size()));
  // Stops at the shorter list: with 7 balls and 5 milestones, the balls at 5 and 6 get no count.
  for (std::size_t i = 0; i < balls.size() && i < milestones.size(); ++i) balls[i]->SetPrice(milestones[i]);
}

void ShopManager::OnDestroy() {
  // Both kinds of subscription capture this, so they have to go before the object does. The keys
  // must match those used in Init exactly, or nothing is removed.
  Selvik::Services::ServicesManagerEvents::RemoveOnServicesInitialized({this, "ShopManager.EncapsulateServices"});
  for (const auto& view : _snappingScrollRects)
    if (view) view->onSnap.Remove(Platform::HandlerKey{this, "ShopManager.OnSnap"});
}

// ---- Opening and closing ---------------------------------------------------------------------

void ShopManager::ShowPanel(Platform::PanelGroup* group, bool shown) {
  if (!group) return;
  // The opacity is also the open state, since IsOpen reads it back from the main group. The two
  // input flags go with it so that an invisible panel does not catch taps.
  group->SetAlpha(shown ? 1.0f : 0.0f);
  group->SetInteractable(shown);
  group->SetBlocksRaycasts(shown);
}

bool ShopManager::IsOpen() const { return _mainGroup && _mainGroup->Alpha() > 0; }

void ShopManager::OpenShop() {
  GameSettings::Trigger(GameSettings::FeedbackHapticType::SelectionChange);
  if (SkinSystem* skins = _skinSystem.Get()) skins->ToggleCameras(true);
  Analparvenza::OpenMenu(kMenuName);
  // Needed before Setup, which walks the cells that Init creates. After the first time it returns
  // at once.
  Init();
  Setup();
  ShowPanel(_mainGroup.Get(), true);
  SetBttnsStatus();
  SetCoinsCount();
  SetKeysCount();
  SetTropheeCount();
}

void ShopManager::OpenShopAt(int page_index, int skin_category) {
  if (Ui::SnappingScrollRect* view = At(_snappingScrollRects, skin_category)) view->Snap(page_index);
  OpenShop();
  // Comes last because OpenShop's Setup selects the equipped character; this puts the selection on
  // the equipped skin of the requested category.
  ToggleCategory(skin_category, page_index);
}

void ShopManager::CloseShop() {
  if (SkinSystem* skins = _skinSystem.Get()) skins->ToggleCameras(false);
  ShowPanel(_mainGroup.Get(), false);
  CleanJustUnlockedSkins();
}

// Brings the cells in line with skins unlocked since the last opening, for instance outside the
// shop. The "new" mark is set before the equipped character is selected, because SelectItem clears
// it on that cell.
void ShopManager::Setup() {
  for (const auto& handle : _shopItems) {
    ShopItem* cell = handle.Get();
    if (!cell || !cell->SkinItem()) continue;
    const Skins::SkinItem& skin = *cell->SkinItem();
    cell->IsUnlocked(skin.IsUnlocked());
    cell->IsJustUnlocked(IsJustUnlocked(skin));
    if (skin.skinType == SkinType::CHARACTER && skin.skinId == SkinSystem::CurrentEquippedSkinId()) SelectItem(*cell);
  }
}

void ShopManager::AddJustUnlockedSkin(const SkinItemPtr& skin) {
  // Null is refused here, so the code that walks this list can dereference its entries unchecked.
  // A skin added twice does no harm: the searches stop at the first match and the removal takes
  // out both.
  if (skin) _justUnlockedSkins.push_back(skin);
}

bool ShopManager::IsJustUnlocked(const Skins::SkinItem& skin) const {
  return std::any_of(_justUnlockedSkins.begin(), _justUnlockedSkins.end(), [&](const SkinItemPtr& s) {
    return s->skinType == skin.skinType && s->skinId == skin.skinId;
  });
}

// ---- Categories and selection ----------------------------------------------------------------

void ShopManager::ToggleCategory(int skin_type, int page_index) {
  // The range check has to come first: below, the number is cast to SkinType and stored in
  // _currentCategory, which later decides what a rewarded ad gives.
  if (skin_type < 0 || skin_type >= kCategoryCount) {
    Platform::Log::Error(fmt::format("[ShopManager] Category {} does not exist (0 characters, 1 clubs, 2 balls): "
                                     "the shop stays on category {}.",
                                     skin_type, _currentCategory));
    return;
  }
  if (Ui::SnappingScrollRect* view = At(_snappingScrollRects, skin_type)) view->Snap(page_index);
  SetActive(At(_shadowShowcaseImgs, 0), skin_type == 0);
  SetActive(At(_shadowShowcaseImgs, 1), skin_type == 1);
  for (int i = 0; i < static_cast<int>(_shopToggleBttns.size()); ++i)
    if (Ui::ShopToggleBttn* button = _shopToggleBttns[i].Get()) button->Toggle(i == skin_type);
  _currentCategory = skin_type;
  for (int i = 0; i < static_cast<int>(_tabs.size()); ++i) ShowPanel(_tabs[i].Get(), i == skin_type);

  // The category number doubles as the SkinType value, so renumbering either one breaks this cast
  // and the notification test in Update.
  const auto type = static_cast<SkinType>(skin_type);
  const int equipped = type == SkinType::CHARACTER ? SkinSystem::CurrentEquippedSkinId()
                       : type == SkinType::CLUB    ? SkinSystem::CurrentEquippedClubSkinId()
                                                   : SkinSystem::CurrentEquippedBallSkinId();
  // Selecting also clears the "new" mark of the equipped skin, so showing a category can already
  // change _justUnlockedSkins.
  SelectItem(type, equipped);
}

void ShopManager::OnSnap(int page_index) {
  // A page without a colour of its own leaves the toggles as they are. Otherwise the whole row
  // takes the page's colour, not just the active toggle.
  if (page_index < 0 || page_index >= static_cast<int>(_borderColors.size())) return;
  for (const auto& button : _shopToggleBttns)
    if (button) button->SetColor(_borderColors[page_index]);
}

ShopItem* ShopManager::GetShopItem(SkinType type, int id) const {
  for (const auto& handle : _shopItems) {
    ShopItem* cell = handle.Get();
    if (cell && cell->SkinItem() && cell->SkinItem()->skinType == type && cell->SkinItem()->skinId == id) return cell;
  }
  return nullptr;
}

void ShopManager::SelectItem(SkinType type, int id) {
  if (ShopItem* cell = GetShopItem(type, id)) {
    SelectItem(*cell);
    return;
  }
  // No cell carries it: nothing selected, the showcase stays as it was.
  for (const auto& handle : _shopItems)
    if (handle) handle->IsSelected(false);
}

void ShopManager::SelectItem(ShopItem& cell) {
  // The whole list is cleared first, so at most one cell is selected across the three categories,
  // hidden ones included.
  for (const auto& handle : _shopItems)
    if (handle) handle->IsSelected(false);
  cell.IsSelected(true);
  cell.IsJustUnlocked(false);
  const SkinItemPtr& skin = cell.SkinItem();
  if (!skin) return;
  // By id only, whatever the type: a new club and a new character of the same id both go.
  std::erase_if(_justUnlockedSkins, [&](const SkinItemPtr& s) { return s->skinId == skin->skinId; });
  const bool unlocked = skin->IsUnlocked();
  // The lock picture and the selected mark exclude each other, and both follow the skin's flag at
  // this moment. A skin unlocked later needs another SelectItem to change them.
  SetActive(_lockedSkinImg.Get(), !unlocked);
  SetActive(_selectedSkinSceneObject.Get(), unlocked);
  if (SkinSystem* skins = _skinSystem.Get()) skins->WriteOn(*skin);
}

void ShopManager::OnClickEvent(ShopItem& cell) {
  GameSettings::Trigger(GameSettings::FeedbackHapticType::SelectionChange);
  SelectItem(cell);
  // Taken by value, unlike in SelectItem, so the skin stays held here while the equip calls run.
  const SkinItemPtr skin = cell.SkinItem();
  SkinSystem* skins = _skinSystem.Get();
  if (!skin || !skins || !skin->IsUnlocked()) return;  // a locked skin is only shown
  switch (skin->skinType) {
    case SkinType::CHARACTER: skins->EquipPlayer(skin, true); break;
    case SkinType::CLUB: skins->EquipPlayerClub(skin); break;
    case SkinType::BALL: skins->EquipPlayerBall(skin); break;
  }
}

// ---- Refresh ---------------------------------------------------------------------------------

void ShopManager::Update() {
  SetActive(_openBttnNotif.Get(), !_justUnlockedSkins.empty());
  for (int i = 0; i < static_cast<int>(_tabsNotifs.size()); ++i) {
    // Notification i belongs to the skins whose type has the value i; it goes out when the last
    // new skin of that type is selected or the shop closes.
    const bool any = std::any_of(_justUnlockedSkins.begin(), _justUnlockedSkins.end(),
                                 [i](const SkinItemPtr& s) { return static_cast<int>(s->skinType) == i; });
    SetActive(_tabsNotifs[i].Get(), any);
  }
  // Repeated each frame because ad readiness and the coin balance can change without the shop
  // being told.
  SetBttnsStatus();
}

bool ShopManager::IsRewardedBttnLocked() const {
  // No ads service (not ready yet, or none in this build) reads as "no ad ready".
  const AdsApi* ads = AdsService();
  return !ads || !ads->IsRewardedReady();
}

void ShopManager::SetBttnsStatus() {
  const SkinSystem* skins = _skinSystem.Get();
  // Without a catalogue the buttons keep their last state.
  if (!skins) return;
  const bool showing = IsHighlighting();
  SetActive(_coinBttnAnimator ? _coinBttnAnimator->Owner() : nullptr, skins->IsCharacterCoinSkinAvailable());
  SetActive(_clubCoinBttnAnimator ? _clubCoinBttnAnimator->Owner() : nullptr, skins->IsClubCoinSkinAvailable());
  SetActive(_characterRewardedBttn.Get(), skins->IsCharacterAdSkinAvailable());
  SetActive(_clubRewardedBttn.Get(), skins->IsClubAdSkinAvailable());
  // Chest skins have one answer for both categories, so the two chest buttons appear and disappear
  // together.
  const bool chest = skins->IsAnyChestSkinAvailable();
  SetActive(_characterChestBttn.Get(), chest);
  SetActive(_clubChestBttn.Get(), chest);
  // While a highlight runs every purchase button is off, so a second tap buys nothing.
  SetLocked(_coinBttnAnimator.Get(), showing || !CanSpendCoins());
  SetLocked(_clubCoinBttnAnimator.Get(), showing || !CanSpendClubCoins());
  const bool rewardedLocked = showing || IsRewardedBttnLocked();
  for (const auto& animator : _rewardedBttnAnimators) SetLocked(animator.Get(), rewardedLocked);
}

// Runs on opening and after a draw, not from Update, so code that changes the balance at other
// times does not move these texts.
void ShopManager::SetCoinsCount() {
  SetText(_currentCoinPriceTxt.Get(), CurrentCoinPrice());
  SetText(_currentClubCoinPriceTxt.Get(), CurrentClubCoinPrice());
  SetText(_totalCoinsCountTxt.Get(), _coinSystem ? _coinSystem->CurrentMoneyCount() : 0);
}

void ShopManager::SetKeysCount() {
  // The races played towards the next chest race (every fourth race is one).
  const int level = GameRoutine::CurrentLevel();
  // Level 6 gives 6 % 4 = 2, so the first two icons light up; level 8 gives 0 and the row starts
  // again. A level of 0 or below shows none.
  const int keys = level > 0 ? level % 4 : 0;
  for (const auto* icons : {&_charactersKeysSceneObjects, &_clubKeysSceneObjects})
    for (int i = 0; i < static_cast<int>(icons->size()); ++i) SetActive((*icons)[i].Get(), i < keys);
}

void ShopManager::SetTropheeCount() {
  const WorldCup::WorldCupManager* worldCup = _worldCupManager.Get();
  SetText(_tropheeCounter.Get(), worldCup ? worldCup->GetCupCount() : 0);
}

// ---- Purchases -------------------------------------------------------------------------------

bool ShopManager::CanSpendCoins() const {
  const SkinSystem* skins = _skinSystem.Get();
  // Having the money is not enough: once the last character coin skin is won this turns false, and
  // the button locks whatever the balance.
  return _coinSystem && skins && _coinSystem->CanSpend(CurrentCoinPrice()) && skins->IsCharacterCoinSkinAvailable();
}

bool ShopManager::CanSpendClubCoins() const {
  const SkinSystem* skins = _skinSystem.Get();
  return _coinSystem && skins && _coinSystem->CanSpend(CurrentClubCoinPrice()) && skins->IsClubCoinSkinAvailable();
}

namespace {

// Takes the list by value, so filtering never touches the caller's own. It also drops null
// entries, which lets UnlockRandomSkin dereference its winner unchecked.
std::vector<SkinItemPtr> OfType(std::vector<SkinItemPtr> skins, SkinType type) {
  std::erase_if(skins, [type](const SkinItemPtr& s) { return !s || s->skinType != type; });
  return skins;
}

}  // namespace

void ShopManager::OnClickCoinBttn() {
  // Tested again here, so the handler does not depend on the button's look being up to date.
  // CanSpendCoins is true only with a catalogue, which makes the _skinSystem call below valid.
  if (IsHighlighting() || !CanSpendCoins()) return;
  UnlockRandomSkin(OfType(_skinSystem->CoinsSkins(), SkinType::CHARACTER), CurrentCoinPrice(), kCoinPriceKey);
}

void ShopManager::OnClickClubCoinBttn() {
  if (IsHighlighting() || !CanSpendClubCoins()) return;
  UnlockRandomSkin(OfType(_skinSystem->CoinsSkins(), SkinType::CLUB), CurrentClubCoinPrice(), kClubCoinPriceKey);
}

void ShopManager::OnClickRewardedBttn() {
  AdsApi* ads = AdsService();
  if (IsHighlighting() || IsRewardedBttnLocked() || !ads || !_skinSystem) return;
  // The category asked for is the one rewarded, even should the shown one change meanwhile.
  const auto category = static_cast<SkinType>(_currentCategory);
  // Asked before the ad starts, so nobody watches one with no skin left to win in this category.
  if (OfType(_skinSystem->RewardedSkins(), category).empty()) return;
  // The ad outlives this call and the scene may change under it. The handle reads null once the
  // shop is destroyed, where a captured this would dangle.
  Platform::Handle<ShopManager> self(this);
  ads->DisplayRewarded(
      kRewardedLocation,
      [self, category] {
        ShopManager* shop = self.Get();
        if (!shop || !shop->_skinSystem) return;
        // The candidates are fetched afresh, because skins may have been unlocked while the ad
        // ran. No price means no spend and no price change, so the null key is never used.
        shop->UnlockRandomSkin(OfType(shop->_skinSystem->RewardedSkins(), category), std::nullopt, nullptr);
      },
      true);
}

void ShopManager::UnlockRandomSkin(const std::vector<SkinItemPtr>& candidates, std::optional<int> price,
                                   const char* priceKey) {
  if (candidates.empty()) return;  // nothing left to win: no spend, no price change
  // The result is used as an index unchecked, so Range has to exclude its upper bound: three
  // candidates give 0, 1 or 2.
  const SkinItemPtr winner = candidates[Platform::Random::Range(0, static_cast<int>(candidates.size()))];
  Analparvenza::UnlockSkin(*winner);

  // One step, one frame: the spend, the next price and the skin reach the store together.
  if (price && _coinSystem) {
    _coinSystem->Spend(*price);
    // From 130 the price goes 260, 520, 1040, 2080; the next doubling would be 4160 and is held at
    // 2080. It starts from the price just paid, not from a new read of the save.
    DataSave::Set(priceKey, static_cast<int>(std::min<std::int64_t>(std::int64_t{*price} * 2, MAX_PRICE)));
  }
  winner->SetIsUnlocked(true);

  ShopItem* winnerCell = nullptr;
  std::vector<Platform::Handle<ShopItem>> cells;
  for (const auto& handle : _shopItems) {
    ShopItem* cell = handle.Get();
    if (!cell || !cell->SkinItem()) continue;
    // Compared by pointer, so the cells and the candidate list have to share the same skin objects
    // rather than equal copies.
    if (!winnerCell && cell->SkinItem() == winner) winnerCell = cell;
    // Only cells of candidates join the show, so the highlight never lands on another category or
    // on a skin that was not in the draw.
    if (std::find(candidates.begin(), candidates.end(), cell->SkinItem()) != candidates.end()) cells.push_back(handle);
  }

  // A show also needs two cells to move between and an active object to run the routine on;
  // otherwise the winner is shown directly. The purchase is already saved, so the choice affects
  // only the display.
  if (candidates.size() == 1 || IsHighlighting() || cells.size() < 2 || !Owner()->ActiveInHierarchy()) {
    // One candidate: no suspense. A reward arriving during another highlight is shown at once.
    UnlockSkin(winnerCell, winner);
  } else {
    // Set before the start, so that a routine finishing straight away cannot have its own reset
    // overwritten. IsHighlighting also asks whether the routine still runs, so a stopped show does
    // not leave the buttons locked.
    _highlighting = true;
    _highlightRoutine = StartRoutine(UnlockRandomRoutine(std::move(cells), Platform::Handle<ShopItem>(winnerCell), winner));
  }
  // Locks the purchase buttons in this same call when a show has started, without waiting for the
  // next Update.
  SetBttnsStatus();
  SetCoinsCount();
}

// The parameters are by value because the routine goes on after its caller has returned;
// references would dangle at the first wait. Cells are held as handles since they may be destroyed
// between steps.
Platform::Routine ShopManager::UnlockRandomRoutine(std::vector<Platform::Handle<ShopItem>> cells,
                                                   Platform::Handle<ShopItem> winnerCell, SkinItemPtr winner) {
  Selvik::Tools::Extensions::Shuffler<Platform::Handle<ShopItem>> shuffler(cells);
  float wait = _highlight.startingRandomDelay;
  // With the default tuning the waits run 0.25, 0.23 and so on down to 0.07 seconds, about 1.6
  // seconds in total, so the selection speeds up towards the end.
  for (int i = 0; i < _highlight.startingRandomIterationCount; ++i) {
    if (wait > 0)
      co_await Platform::WaitSeconds{wait};
    else
      co_await Platform::NextFrame{};
    // A cell destroyed meanwhile is passed over, but its step and its wait still count.
    if (ShopItem* cell = shuffler.GetNext().Get()) SelectItem(*cell);
    wait -= _highlight.delayOffset;
  }
  // Cleared before UnlockSkin, because the routine still counts as running there and the button
  // refresh at its end would otherwise lock the buttons once more.
  _highlighting = false;
  UnlockSkin(winnerCell.Get(), winner);
}

void ShopManager::UnlockSkin(ShopItem* cell, const SkinItemPtr& skin) {
  // A winner without a cell, for instance when its grid was missing, is still equipped below; only
  // the selection is left out.
  if (cell) {
    SelectItem(*cell);
    cell->IsUnlocked(true);
  }
  if (!skin) return;
  skin->SetIsUnlocked(true);  // already saved at the draw; kept so the step stands on its own
  if (SkinSystem* skins = _skinSystem.Get()) {
    // A ball is not equipped here; for balls that happens on a tap, in OnClickEvent.
    if (skin->skinType == SkinType::CLUB) skins->EquipPlayerClub(skin);
    if (skin->skinType == SkinType::CHARACTER) skins->EquipPlayer(skin, true);
  }
  // The win may have used up the last available skin of its kind, which hides its button.
  SetBttnsStatus();
}

}  // namespace Parvenza::Shop
