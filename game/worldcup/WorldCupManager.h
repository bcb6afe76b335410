// WorldCupManager: the world cup of the game scene. One country is always the current one; the
// player may start one world-cup race for it, after which the world cup cools down for eight
// hours, won or lost. A won race marks the country won (persisted), may unlock trophy skins at
// milestones of countries won, and draws the next current country among those not yet won.
// It owns the world-cup screen, the world-cup button of the home screen and the counts that the
// shop and the menus read.
//
//   auto* cup = object->AddComponent<WorldCup::WorldCupManager>();
//   WorldCup::WorldCupContent content = WorldCup::WorldCupContent::Load();
//   cup->SetWorldCups(content.countries); cup->SetLevelToUnlockTropheeSkin(content.tropheeMilestones);
//   cup->Init(level);                        // once per run, from the game routine
//   if (cup->IsAvailable()) cup->Open();     // the home screen's world-cup button
//
// Persisted (user-data store), read and written at every access: "CURRENT_WORLD_ID" (the current
// country's worldId), "WORLD_CUP_TIME" (UTC seconds of the last world-cup start, 64-bit; 0: no
// cooldown) and one "WORLD_<id>_UNLOCKED" flag per country.
//
// Screen references and the neighbours (menus, shop) are set when the scene is built; a missing
// one makes the matching step do nothing. Authored lists that disagree (a country without a globe
// mesh, a trophy skin without a milestone) are logged at Init and skipped, never read out of
// range. A missing ads service reads as "no ad ready". Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "game/skins/SkinItem.h"
#include "game/skins/SkinSystem.h"
#include "game/worldcup/WorldItem.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/scene3d/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Text.h"

namespace Parvenza::Ui {
class TropheeSkinPopup;
}

namespace Parvenza::WorldCup {

class PlanetController;
class WorldCupPopup;

class WorldCupManager : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.WorldCup.WorldCupManager";

  enum class Status : std::int32_t { AVAILABLE = 0, COOLDOWN = 1, MAX = 2 };

  static constexpr std::int64_t WORLD_CUP_COOLDOWN = 28800;  // seconds: eight hours
  static constexpr int LEVEL_TO_UNLOCK = 8;                   // race level that opens the world cup
  static constexpr const char* kCurrentWorldIdKey = "CURRENT_WORLD_ID";
  static constexpr const char* kWorldCupTimeKey = "WORLD_CUP_TIME";
  static constexpr const char* kChangeCountryLocation = "world cup change country";
  static constexpr const char* kInstantPlayLocation = "world cup instant play";

  // Animator parameters: the screen takes the triggers, the home button the bools "locked",
  // "under_level" and "available", the two rewarded buttons "locked".
  static constexpr const char* kIdleTrigger = "idle";
  static constexpr const char* kMaxTrigger = "max";
  static constexpr const char* kAvailableTrigger = "available";
  static constexpr const char* kAvailableBool = "available";
  static constexpr const char* kCooldownTrigger = "cooldown";
  static constexpr const char* kLockedBool = "locked";
  static constexpr const char* kUnderLevelBool = "under_level";
  static constexpr const char* kWinTrigger = "win";
  static constexpr const char* kSpinTrigger = "spin";
  static constexpr const char* kPlayTrigger = "play";

  // _bttns: the play, change-country and instant-play buttons.
  enum Button { PLAY = 0, CHANGE_COUNTRY = 1, INSTANT_PLAY = 2 };
  // _countryMaterials: a won country, one not won, the current one.
  enum CountryMaterial { WON = 0, NOT_WON = 1, CURRENT = 2 };

  // What the world cup asks of the screens of other parts (a menus and a shop of the scene).
  struct Neighbours {
    std::function<void()> clickWorldCup;                                   // menus: leave home for a world-cup race
    std::function<void(const Skins::SkinItemPtr&)> addJustUnlockedSkin;    // shop: mark a skin as new
  };

  struct ScreenReferences {
    Platform::Animator* mainAnimator = nullptr;
    Platform::PanelGroup* mainGroup = nullptr;
    Platform::Animator* homeBttnAnimator = nullptr;
    Platform::Text* cupCountTxt = nullptr;
    Platform::PanelGroup* worldNameGroup = nullptr;
    Platform::Text* currentWorldNameTxt = nullptr;
    Platform::Image* currentWorldFlagImg = nullptr;
    Platform::Text* wonWorldNameTxt = nullptr;
    Platform::Image* wonWorldFlagImg = nullptr;
    std::vector<Platform::Text*> remainingTimeTxts;
    Platform::Animator* changeCountryBttnAnimator = nullptr;
    Platform::Animator* instantPlayBttnAnimator = nullptr;
    std::array<Platform::SceneObject*, 3> bttns{};
  };

  WorldCupManager() = default;
  WorldCupManager(const WorldCupManager&) = default;

  // ---- Content and references, set when the scene is built ----
  // Every country in authoring order; null entries are left out with an error.
  void SetWorldCups(std::vector<WorldItemPtr> worldCups);
  const std::vector<WorldItemPtr>& WorldCups() const { return _worldCups; }
  // Entry i: the number of countries won that unlocks trophy skin i.
  void SetLevelToUnlockTropheeSkin(std::vector<int> milestones) { _levelToUnlockTropheeSkin = std::move(milestones); }
  // The globe's country meshes, indexed by worldId (null where a worldId has none).
  void SetCountriesMeshRenderers(std::vector<Platform::MeshRenderer*> renderers);
  void SetCountryMaterials(std::array<Platform::MaterialPtr, 3> materials) { _countryMaterials = std::move(materials); }
  void SetScreen(const ScreenReferences& screen);
  void SetHomeBttnAnimator(Platform::Animator* animator) { _homeBttnAnimator = animator; }
  void SetPresentation(PlanetController* planet, WorldCupPopup* popup, Ui::TropheeSkinPopup* tropheePopup);
  void SetSkinSystem(Skins::SkinSystem* skinSystem) { _skinSystem = skinSystem; }
  void SetNeighbours(Neighbours neighbours) { _neighbours = std::move(neighbours); }

  // ---- Counts ----
  // The countries won.
  int GetCupCount() const;
  // At least one country not won.
  bool IsAnyWorldLeft() const;
  // Exactly one country not won.
  bool IsOneWorldLeft() const;
  const std::vector<int>& GetTropheeMilestones() const { return _levelToUnlockTropheeSkin; }
  // The first milestone, in list order, above the count; 0 when none is.
  int GetNextTropheeMilestone(int currentTropheeCount) const;

  // ---- Persisted values ----
  static int CurrentWorldId();
  static void SetCurrentWorldId(int worldId);
  static std::int64_t WorldCupTime();
  static void SetWorldCupTime(std::int64_t seconds);
  // UTC seconds since 1970-01-01 (64-bit: no overflow in 2038).
  static std::int64_t GetTime();

  // ---- The game routine and the menus ----
  // Once per run: trophy skins, status, globe colours, home button, popup, current country.
  void Init(int level);
  void OpenPopup();
  void Unlock();
  void ToggleMenuBttn(bool toggle);
  bool IsAvailable() const { return _currentStatus == Status::AVAILABLE; }
  Status CurrentStatus() const { return _currentStatus; }
  // The current country, null when every country was won at start.
  const WorldItemPtr& LockedWorld() const { return _lockedWorld; }
  // The current country's four materials; empty (logged) when there is none.
  std::span<const Platform::MaterialPtr> GetCurrentCountryColors() const;
  // "" and null when there is no current country.
  std::string GetCurrentWorldName() const;
  std::shared_ptr<Platform::Sprite> GetCurrentWorldFlag() const;
  // A won world-cup race, as soon as its result is known: the current country is won, the trophy
  // milestones are checked and the next country is drawn, all saved now; the end screen's
  // OpenAfterFight then only shows it. False (nothing done) without a country to win.
  bool RecordVictory();
  // The world-cup screen after the race; a victory not yet recorded is recorded here.
  void OpenAfterFight(bool victory);

  // ---- The screen ----
  void Open();
  void Close();
  bool IsOpen() const { return _isOpen; }
  // Buttons. Play acts only while the world cup is available, so a second tap is ignored.
  void ClickPlay();
  void ClickChangeCountry();
  void ClickInstantPlay();
  void WatchedChangeCountryRewarded() { PickAnotherWorld(); }
  void WatchedInstantPlayRewarded();
  // Animation events (WorldAnimator).
  void EndVictoryAnim();
  void EndSpin();
  void Boom();

  // ---- Steps, public for the screens and the tests ----
  void SetStatus();
  void SetStat();
  void SetTriggers();
  void UpdateUi();
  void UpdateTime();
  void SetupCountries();
  void SelectCountry(int meshIndex);
  void PickRandomWorld();
  void PickAnotherWorld();
  void CheckTropheeSkins();
  void PlayVictoryAnim(const WorldItemPtr& won);
  // The remaining cooldown as "HH:MM:SS" of a day.
  std::string GetRemainingTimeFormattedStr() const;
  std::int64_t Remaining() const { return _remaining; }
  bool JustAvailable() const { return _justAvailable; }
  const Skins::SkinItemPtr& JustUnlockedSkin() const { return _justUnlockedSkin; }

  void Update() override;

 private:
  int CountLeft() const;
  void SpinTo(const WorldItemPtr& lockedWorld, std::function<void()> endSpineAction);
  // SpinTo the current country, highlighting it at the boom.
  void SpinToCurrent();
  void CheckLists();
  void Trigger(const char* trigger);
  void ResetTrigger(const char* trigger);
  void SetGroup(Platform::PanelGroup* group, bool shown, bool blocking);
  Platform::MeshRenderer* CountryMesh(int worldId) const;
  static bool AdReady();

  std::vector<WorldItemPtr> _worldCups;
  std::vector<int> _levelToUnlockTropheeSkin;
  std::vector<Platform::Handle<Platform::MeshRenderer>> _countriesMeshRenderers;
  std::array<Platform::MaterialPtr, 3> _countryMaterials;

  Platform::Handle<PlanetController> _planetController;
  Platform::Handle<WorldCupPopup> _worldCupPopup;
  Platform::Handle<Ui::TropheeSkinPopup> _tropheeSkinPopup;
  Platform::Handle<Skins::SkinSystem> _skinSystem;
  Neighbours _neighbours;

  Platform::Handle<Platform::Animator> _mainAnimator;
  Platform::Handle<Platform::PanelGroup> _mainGroup;
  Platform::Handle<Platform::Animator> _homeBttnAnimator;
  Platform::Handle<Platform::Text> _cupCountTxt;
  Platform::Handle<Platform::PanelGroup> _worldNameGroup;
  Platform::Handle<Platform::Text> _currentWorldNameTxt;
  Platform::Handle<Platform::Image> _currentWorldFlagImg;
  Platform::Handle<Platform::Text> _wonWorldNameTxt;
  Platform::Handle<Platform::Image> _wonWorldFlagImg;
  std::vector<Platform::Handle<Platform::Text>> _remainingTimeTxts;
  Platform::Handle<Platform::Animator> _changeCountryBttnAnimator;
  Platform::Handle<Platform::Animator> _instantPlayBttnAnimator;
  std::array<Platform::Handle<Platform::SceneObject>, 3> _bttns;

  Status _currentStatus = Status::AVAILABLE;
  WorldItemPtr _lockedWorld;
  WorldItemPtr _wonWorld;  // recorded by RecordVictory, not yet shown by OpenAfterFight
  std::int64_t _remaining = 0;
  bool _justAvailable = false;
  std::function<void()> _boomSpineAction;
  std::function<void()> _endSpineAction;
  bool _openedOnce = false;
  bool _isOpen = false;
  Skins::SkinItemPtr _justUnlockedSkin;
};

}  // namespace Parvenza::WorldCup
