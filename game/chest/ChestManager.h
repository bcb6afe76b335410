// ChestManager: the chest room. The end screen opens it; the player gets a few keys and each key
// opens one chest of the player's choice. A visit deals a table of rewards at random over the
// openings, each once: one best reward (a locked chest skin, or a big coin prize when every
// chest skin is found) and small coin amounts. When the keys run out while a reward and a closed
// chest remain, a rewarded ad gives more keys. Closing the room asks for a store rating and, when
// a skin was won, opens the shop on it.
//
//   ChestManager* room = ChestRoomFactory::Build(canvas, skins, coins, shop);
//   room->Open();                      // from the end screen
//   room->ClickChest(chest);           // a chest's button (ChestBehaviour::ClickOpen)
//   room->Close();                     // the close button, once the keys are spent
//
// Rules the room keeps:
// - The close button is usable only when no key is left, or when nothing more can be opened (no
//   reward or no closed chest left), so a visit can always be ended.
// - The more-keys offer shows only while no key is left and a reward and a closed chest remain.
// - An opening is one step: the key, the chest's reward (coins and the skin's unlocked flag) and
//   the visit's state are written together, in the same frame, so a kill never keeps one
//   without the other. The visit's state (keys left, chests opened, rewards still to deal) is
//   kept in the user data under kVisitKey until the room closes, so a visit cut short by a kill
//   can be taken up again (Resume).
// - Without an ads service, no ad is ever ready: the offer stays locked and its button does
//   nothing.
//
// The panel is hidden by opacity and input, never deactivated: its idle routine (a wobble of a
// closed chest now and then) and its per-frame refresh run for the whole scene. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/tools/Shuffler.h"
#include "game/chest/ChestBehaviour.h"
#include "game/chest/ChestRoomSettings.h"
#include "game/economy/CoinSystem.h"
#include "game/skins/SkinItem.h"
#include "game/skins/SkinSystem.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routines.h"
#include "platform/SceneObject.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Text.h"

namespace Selvik::Services {
class ServicesManager;
}
namespace Selvik::Services::Monetization::Ads {
class AdsManager;
}

namespace Parvenza::Chest {

class ChestManager : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Chest.ChestManager";
  // Contract names: analytics menu, ad placement, rating location, the shop's chest page.
  static constexpr const char* kMenuName = "chest";
  static constexpr const char* kMoreKeysLocation = "more keys";
  static constexpr const char* kRatingLocation = "chesthouse";
  static constexpr int kShopChestPage = 2;
  // The unfinished visit, in the user data (absent once the room closed).
  static constexpr const char* kVisitKey = "CHEST_ROOM_VISIT";

  // The room's animator: "flash_chest_menu" at each opening, "shown" while open (the fade in).
  static int FlashChestMenuTrigger();
  static int ShownBool();
  // The more-keys button's animator: "locked" while no rewarded ad is ready.
  static int LockedBool();

  struct ChestReward {
    bool _isBest = false;
    bool _isSkin = false;
    int coinsValue = 0;
    Skins::SkinItemPtr _skinItem;
    friend bool operator==(const ChestReward&, const ChestReward&) = default;
  };

  // What the room asks of the shop when it closes on a won skin.
  struct ShopLink {
    std::function<void(const Skins::SkinItemPtr&)> addJustUnlockedSkin;
    std::function<void(int pageIndex, int skinCategory)> openShopAt;
  };

  ChestManager() = default;
  ChestManager(const ChestManager&) = default;

  // ---- References, set when the scene is built ----
  void SetSettings(std::shared_ptr<const ChestRoomSettings> settings);
  const ChestRoomSettings& Settings() const { return *_settings; }
  void SetMainAnimator(Platform::Animator* animator) { _mainAnimator = animator; }
  void SetMainGroup(Platform::PanelGroup* group) { _mainGroup = group; }
  void SetCloseBttn(Platform::PanelGroup* group) { _closeBttn = group; }
  void SetSkinSystem(Skins::SkinSystem* skins) { _skinSystem = skins; }
  void SetCoinSystem(Money::CoinSystem* coins) { _coinSystem = coins; }
  void SetShopManager(ShopLink shop) { _shopManager = std::move(shop); }
  void SetKeysHolder(Platform::PanelGroup* group) { _keysHolder = group; }
  void SetBttnHolder(Platform::PanelGroup* group) { _bttnHolder = group; }
  void SetKeysSceneObjects(const std::vector<Platform::SceneObject*>& keys);
  void SetFoundSkinTick(Platform::SceneObject* tick) { _foundSkinTick = tick; }
  // The chests; each is told that this room opens it.
  void SetChestBehaviours(const std::vector<ChestBehaviour*>& chests);
  void SetMoreKeysAnimator(Platform::Animator* animator) { _moreKeysAnimator = animator; }
  // Element 0 shows a skin as the best reward, element 1 coins.
  void SetRewardsSceneObjects(Platform::SceneObject* skinReward, Platform::SceneObject* coinReward);
  void SetTotalCoinsCountTxt(Platform::Text* text) { _totalCoinsCountTxt = text; }
  void SetBestCoinRewardTxt(Platform::Text* text) { _bestCoinRewardTxt = text; }

  // ---- The room ----
  // Enters the room for a new visit: previews on, keys given, rewards dealt. Ignored while a
  // visit is under way (a second tap on the end screen's button).
  void Open();
  // Takes up the visit a kill cut short, as it was saved; false (nothing shown) when there is
  // none or it cannot be read.
  bool Resume();
  static bool HasUnfinishedVisit();
  // Opens the chest with a key; nothing for an opened chest, without a key, or with nothing left
  // to deal.
  void ClickChest(ChestBehaviour* chest);
  // The more-keys button: a rewarded ad whose reward gives keysPerAd keys. Nothing unless the
  // offer shows and an ads service is there.
  void ClickGetKeys();
  // Leaves the room; nothing unless the close button is usable.
  void Close();

  // ---- State, for the screen and tests ----
  bool IsOpen() const { return _isOpen; }
  int CurrentKeyCount() const { return _currentKeyCount; }
  int RewardCount() const { return _rewardCount; }
  bool WonSkin() const { return _wonSkin; }
  const Skins::SkinItemPtr& ChestSkin() const { return _chestSkin; }
  bool CanClose() const;
  bool IsMoreKeysOffered() const;
  // The ads service has a rewarded ad ready (false without one).
  bool IsRewardedReady() const;
  const std::vector<Platform::Handle<ChestBehaviour>>& ChestBehaviours() const { return _chestBehaviours; }

  void RemapReferences(const Platform::CloneMap& map) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  Platform::Routine IdleRoutine();
  Selvik::Services::Monetization::Ads::AdsManager* AdsService() const;
  void ShowRoom(bool shown);
  void InitChests();
  void DealRewards(int multiplier);
  void SetKeys();
  void SetCoinBttn();
  void ToggleCloseBttn(bool toggle);
  void ShowBestReward();
  void WatchedRewarded(int visit);
  // Can another chest be opened at all (keys aside)?
  bool CanDraw() const;
  int ChestIndex(const ChestBehaviour* chest) const;
  Skins::SkinItemPtr FindSkin(int skinType, int skinId) const;
  void SaveVisit() const;

  struct Opening {
    int chest = 0;
    ChestReward reward;
  };

  std::shared_ptr<const ChestRoomSettings> _settings = std::make_shared<ChestRoomSettings>();
  Platform::Handle<Platform::Animator> _mainAnimator;
  Platform::Handle<Platform::PanelGroup> _mainGroup;
  Platform::Handle<Platform::PanelGroup> _closeBttn;
  Platform::Handle<Skins::SkinSystem> _skinSystem;
  Platform::Handle<Money::CoinSystem> _coinSystem;
  ShopLink _shopManager;
  Platform::Handle<Platform::PanelGroup> _keysHolder;
  Platform::Handle<Platform::PanelGroup> _bttnHolder;
  std::vector<Platform::Handle<Platform::SceneObject>> _keysSceneObjects;
  Platform::Handle<Platform::SceneObject> _foundSkinTick;
  std::vector<Platform::Handle<ChestBehaviour>> _chestBehaviours;
  Platform::Handle<Platform::Animator> _moreKeysAnimator;
  std::array<Platform::Handle<Platform::SceneObject>, 2> _rewardsSceneObjects;
  Platform::Handle<Platform::Text> _totalCoinsCountTxt;
  Platform::Handle<Platform::Text> _bestCoinRewardTxt;

  Selvik::Tools::Extensions::Shuffler<ChestReward> _chestRewards;
  // The openings of this visit, in order (what the saved visit lists).
  std::vector<Opening> _openings;
  int _rewardCount = 0;
  int _currentKeyCount = 0;
  bool _wonSkin = false;
  Skins::SkinItemPtr _chestSkin;
  bool _isOpen = false;
  // Counts visits, so that a reward granted after its visit ended is not paid into the next.
  int _visit = 0;
  // The registry owns the ads service: it is read only while the registry lives.
  Platform::Handle<Selvik::Services::ServicesManager> _registry;
  Selvik::Services::Monetization::Ads::AdsManager* _ztkAdsManager = nullptr;
};

}  // namespace Parvenza::Chest
