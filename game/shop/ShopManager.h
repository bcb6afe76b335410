// ShopManager: the skin shop panel. Three categories (characters 0, clubs 1, balls 2), each a
// paged view whose pages are the ways of getting a skin: coins, a rewarded ad, the chest room
// (balls: one page of trophy skins). It sells a random locked coin skin of the shown category at
// a price that doubles with each purchase up to MAX_PRICE (one price for characters, one for
// clubs), gives a random locked rewarded skin for a rewarded ad, shows the chest progress and the
// trophy count, shows the selected skin large, and equips an unlocked cell when tapped.
//
//   shop->Init();                               // at the game's set-up, after SkinSystem::Init
//   shop->AddJustUnlockedSkin(skin);            // marked as new until the shop closes
//   shop->OpenShopAt(1, int(SkinType::CLUB));   // the clubs' rewarded page
//
// What a purchase saves: the coins, the next price and the won skin's flag are written in one
// call, at the draw, so they reach the store in the same frame's commit: a kill at any frame
// leaves neither a spend without its skin nor a skin without its spend. The highlight that then
// runs over the candidate cells is only a show (it ends by selecting and equipping the winner);
// the purchase buttons are off while it runs, so a second tap cannot charge twice.
//
// The ads service is optional: until the registry is ready, or in a build without one, rewarded
// ads read as "not ready". The panel is hidden by its group (opacity and input), never
// deactivated, so the per-frame refresh and a running highlight go on while it is closed.
// Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "game/skins/SkinItem.h"
#include "game/skins/SkinType.h"
#include "game/worldcup/WorldCupManager.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routines.h"
#include "platform/rendering/Color.h"

namespace Platform {
class Animator;
class PanelGroup;
class SceneObject;
class Text;
}  // namespace Platform
namespace Selvik::Services {
class ServicesManager;
}
namespace Selvik::Services::Monetization::Ads {
class AdsManager;
}
namespace Parvenza::Money {
class CoinSystem;
}
namespace Parvenza::Skins {
class SkinSystem;
}
namespace Parvenza::Ui {
class ShopToggleBttn;
class SnappingScrollRect;
}  // namespace Parvenza::Ui

namespace Parvenza::Shop {

class ShopItem;

class ShopManager : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Shop.ShopManager";
  static constexpr int BASE_PRICE = 130;
  static constexpr int MAX_PRICE = 2080;
  static constexpr const char* kCoinPriceKey = "CURRENT_COIN_PRICE";
  static constexpr const char* kClubCoinPriceKey = "CURRENT_CLUB_COIN_PRICE";
  static constexpr const char* kRewardedLocation = "shop skin";
  static constexpr const char* kMenuName = "shop";
  static constexpr int kCategoryCount = 3;
  // The animator parameter of the purchase buttons, hashed once.
  static int LockedBool();

  // The references of the panel, set when the scene is built (ShopFactory).
  struct References {
    Skins::SkinSystem* skinSystem = nullptr;
    Money::CoinSystem* coinSystem = nullptr;
    // The trophy count and the trophy balls' milestones; none: 0 trophies, no ball counts.
    WorldCup::WorldCupManager* worldCupManager = nullptr;
    Platform::PanelGroup* mainGroup = nullptr;
    ShopItem* shopItemTemplate = nullptr;
    std::vector<Platform::Animator*> rewardedBttnAnimators;
    Platform::Text* totalCoinsCountTxt = nullptr;
    Platform::SceneObject* characterRewardedBttn = nullptr;
    Platform::SceneObject* clubRewardedBttn = nullptr;
    Platform::SceneObject* characterChestBttn = nullptr;
    Platform::SceneObject* clubChestBttn = nullptr;
    std::vector<Platform::SceneObject*> charactersKeysSceneObjects;
    std::vector<Platform::SceneObject*> clubKeysSceneObjects;
    std::vector<Ui::SnappingScrollRect*> snappingScrollRects;  // by category
    std::vector<Platform::PanelGroup*> tabs;                   // by category
    std::vector<Ui::ShopToggleBttn*> shopToggleBttns;          // by category
    std::vector<Platform::Color> borderColors;                 // by page index
    Platform::SceneObject* selectedSkinSceneObject = nullptr;
    Platform::SceneObject* lockedSkinImg = nullptr;
    Platform::SceneObject* openBttnNotif = nullptr;
    std::vector<Platform::SceneObject*> tabsNotifs;        // by category
    std::vector<Platform::SceneObject*> shadowShowcaseImgs;  // 0 characters, 1 clubs
    Platform::Text* tropheeCounter = nullptr;
    std::vector<Platform::SceneObject*> charactersShopGrids;  // by page: coins, rewarded, chest
    std::vector<Platform::SceneObject*> clubsShopGrids;
    std::vector<Platform::SceneObject*> ballsShopGrids;       // element 0
    Platform::Animator* coinBttnAnimator = nullptr;
    Platform::Animator* clubCoinBttnAnimator = nullptr;
    Platform::Text* currentCoinPriceTxt = nullptr;
    Platform::Text* currentClubCoinPriceTxt = nullptr;
  };

  // Highlight tuning: the first wait, how much shorter each next wait is, the number of steps
  // (seconds of game time; a wait that reaches 0 or less lasts one frame).
  struct Highlight {
    float startingRandomDelay = 0.25f;
    float delayOffset = 0.02f;
    int startingRandomIterationCount = 10;
  };

  ShopManager() = default;
  ShopManager(const ShopManager&) = delete;  // one per scene; cells and subscriptions are its own

  void SetReferences(const References& references);
  // Set when the world cup is built after the shop (before Init, for the balls' counts).
  void SetWorldCupManager(WorldCup::WorldCupManager* worldCup) { _worldCupManager = worldCup; }
  void SetHighlight(const Highlight& highlight) { _highlight = highlight; }

  // ---- Persisted prices (read within [BASE_PRICE, MAX_PRICE]) ----
  static int CurrentCoinPrice();
  static int CurrentClubCoinPrice();

  // ---- Public operations ----
  void Init();
  bool IsInitialized() const { return _initialized; }
  void OpenShop();
  void OpenShopAt(int page_index, int skin_category);
  void CloseShop();
  bool IsOpen() const;
  void AddJustUnlockedSkin(const Skins::SkinItemPtr& skin);
  // Shows a category at a page; a category outside 0-2 is refused with an error.
  void ToggleCategory(int skin_type, int page_index);
  void ToggleCategory(int skin_type) { ToggleCategory(skin_type, 0); }
  void OnClickCoinBttn();
  void OnClickClubCoinBttn();
  void OnClickRewardedBttn();

  // ---- State (screens, tests) ----
  int CurrentCategory() const { return _currentCategory; }
  const std::vector<Platform::Handle<ShopItem>>& ShopItems() const { return _shopItems; }
  const std::vector<Skins::SkinItemPtr>& JustUnlockedSkins() const { return _justUnlockedSkins; }
  bool IsJustUnlocked(const Skins::SkinItem& skin) const;
  // A highlight is running: the purchase buttons are off.
  bool IsHighlighting() const { return _highlighting && _highlightRoutine.IsRunning(); }
  // The ads service while its registry lives, else null.
  Selvik::Services::Monetization::Ads::AdsManager* AdsService() const;
  bool CanSpendCoins() const;
  bool CanSpendClubCoins() const;
  // The first cell with a skin of that type and id, or null.
  ShopItem* GetShopItem(SkinType type, int id) const;

  void Update() override;
  void OnDestroy() override;

 private:
  void EncapsulateServices();
  void UnlockStartingSkin(SkinType type);
  std::vector<ShopItem*> CreateShopItems(const std::vector<Skins::SkinItemPtr>& skins, Platform::SceneObject* grid);
  void SetBallPrices(const std::vector<ShopItem*>& balls);
  void OnSnap(int page_index);
  void Setup();
  void SetBttnsStatus();
  bool IsRewardedBttnLocked() const;
  void SetCoinsCount();
  void SetKeysCount();
  void SetTropheeCount();
  void SelectItem(ShopItem& cell);
  void SelectItem(SkinType type, int id);
  void OnClickEvent(ShopItem& cell);
  // Buys one skin of the candidates: the spend (when `price` is set), the next price and the
  // winner's flag are written together, then the show follows.
  void UnlockRandomSkin(const std::vector<Skins::SkinItemPtr>& candidates, std::optional<int> price,
                        const char* priceKey);
  Platform::Routine UnlockRandomRoutine(std::vector<Platform::Handle<ShopItem>> cells, Platform::Handle<ShopItem> winnerCell,
                                        Skins::SkinItemPtr winner);
  // The end of the show: select the winner's cell, hide its lock, equip a character or club.
  void UnlockSkin(ShopItem* cell, const Skins::SkinItemPtr& skin);
  void CleanJustUnlockedSkins() { _justUnlockedSkins.clear(); }
  void ShowPanel(Platform::PanelGroup* group, bool shown);

  Platform::Handle<Skins::SkinSystem> _skinSystem;
  Platform::Handle<Money::CoinSystem> _coinSystem;
  Platform::Handle<Platform::PanelGroup> _mainGroup;
  Platform::Handle<ShopItem> _shopItemTemplate;
  std::vector<Platform::Handle<Platform::Animator>> _rewardedBttnAnimators;
  Platform::Handle<Platform::Text> _totalCoinsCountTxt;
  Platform::Handle<Platform::SceneObject> _characterRewardedBttn, _clubRewardedBttn;
  Platform::Handle<Platform::SceneObject> _characterChestBttn, _clubChestBttn;
  std::vector<Platform::Handle<Platform::SceneObject>> _charactersKeysSceneObjects, _clubKeysSceneObjects;
  std::vector<Platform::Handle<Ui::SnappingScrollRect>> _snappingScrollRects;
  std::vector<Platform::Handle<Platform::PanelGroup>> _tabs;
  std::vector<Platform::Handle<Ui::ShopToggleBttn>> _shopToggleBttns;
  std::vector<Platform::Color> _borderColors;
  Platform::Handle<Platform::SceneObject> _selectedSkinSceneObject, _lockedSkinImg, _openBttnNotif;
  std::vector<Platform::Handle<Platform::SceneObject>> _tabsNotifs, _shadowShowcaseImgs;
  Platform::Handle<Platform::Text> _tropheeCounter;
  std::vector<Platform::Handle<Platform::SceneObject>> _charactersShopGrids, _clubsShopGrids, _ballsShopGrids;
  Platform::Handle<Platform::Animator> _coinBttnAnimator, _clubCoinBttnAnimator;
  Platform::Handle<Platform::Text> _currentCoinPriceTxt, _currentClubCoinPriceTxt;
  Platform::Handle<WorldCup::WorldCupManager> _worldCupManager;
  Highlight _highlight;

  std::vector<Platform::Handle<ShopItem>> _shopItems;
  std::vector<Skins::SkinItemPtr> _justUnlockedSkins;
  bool _initialized = false;
  int _currentCategory = 0;
  Platform::RoutineHandle _highlightRoutine;
  bool _highlighting = false;  // cleared by the routine itself before its last step
  // The registry owns the ads service: it is read only while the registry lives.
  Platform::Handle<Selvik::Services::ServicesManager> _registry;
  Selvik::Services::Monetization::Ads::AdsManager* _ztkAdsManager = nullptr;
};

}  // namespace Parvenza::Shop
