// GameMenuBehaviour: the game's own screens around each race: the home screen (race number,
// progress bar of the group of four races, the world cup's country), the first-race tutorial,
// the countdown, and the end screen with its buttons (continue, revive, chest room, back to the
// world cup). It also fills the live leaderboard every frame, decides when the free skin offer
// opens, and shows the end-of-race interstitial. The game routine runs its routines in turn:
//
//   co_await menus->ShowHomescreen(level, /*showTuto=*/true, mode);   // ends at the player's tap
//   co_await menus->WaitForTuto(true);
//   co_await menus->WaitForCountdown(mode);                           // ends at the clip's "Go"
//   co_await menus->ShowEndGame(level, won, mode);                    // ends when the player leaves
//   if (menus->CurrentDefeatStatus() == GameMenuBehaviour::DefeatStatus::REVIVE) ...
//
// The screens are states of the menus' animator ("next", "lobby", "cooldown" triggers, "victory"
// and "tuto" bools); MenuScreens shows the screen of the state playing. The neighbours the menus
// call but do not own (the referee's standings, the chest room, the free skin popup, the world
// cup) come in as calls, set once by the scene (Neighbours). A missing ads service reads as "no
// ad ready": nothing is shown and nothing is dereferenced. Main-thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/GameMode.h"
#include "game/ui/LeaderboardEntry.h"
#include "game/ui/PerfectModeAnimator.h"
#include "game/ui/ProgressionKeyAnimator.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routines.h"
#include "platform/UI.h"
#include "platform/rendering/Sprite.h"

namespace Selvik::Services::Monetization::Ads {
class AdsManager;
}
namespace Parvenza::Animations {
class CharacterAnimator;
class PlayerAnimator;
}  // namespace Parvenza::Animations
namespace Parvenza::Skins {
class SkinSystem;
}

namespace Parvenza::Ui {

class GameMenuBehaviour : public Platform::Component, public Platform::IAnimationEventReceiver {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.GameMenuBehaviour";

  enum class DefeatStatus : std::int32_t { SKIP = 0, REVIVE = 1 };
  enum class ClickStatus : std::int32_t { NORMAL = 0, CHEST = 1, REVIVE = 2, WORLD_CUP = 3 };

  // A racer as the leaderboard needs it, in the referee's order.
  struct Standing {
    int currentChunkIndex = 0;
    std::string characterName;
    bool isPlayer = false;
  };

  // What the menus ask of the screens and systems they sit beside. Each may be empty: the
  // menus then skip that step (no standings, no chest room, no world cup yet).
  struct Neighbours {
    std::function<std::vector<Standing>()> standings;
    std::function<void()> openFreeAdSkinPopup;
    std::function<void()> openChestRoom;
    std::function<bool()> isAnyWorldLeft;
    std::function<std::string()> currentCountryName;
    std::function<std::shared_ptr<Platform::Sprite>()> currentCountryFlag;
    std::function<void(bool victory)> openWorldCupAfterFight;
    // Whether a rewarded ad is ready; the scene leaves it empty and the ads service answers.
    std::function<bool()> isRewardedReady;
  };

  // The scene's references (built by GameMenuTemplate). Every one lies under the menus' own
  // object, so it lives as long as the menus; the menus are built in place, never cloned.
  struct Refs {
    Platform::PanelGroup* mainCanvas = nullptr;
    Platform::PanelGroup* tutoCanvas = nullptr;
    Platform::Animator* mainAnimator = nullptr;
    std::vector<Platform::PanelGroup*> regularRaceHeader;
    std::vector<Platform::PanelGroup*> worldCupRaceHeader;
    Platform::Text* raceNbr = nullptr;
    Platform::Text* currentWorldName = nullptr;
    Platform::Image* currentWorldFlag = nullptr;
    Platform::Text* tapToLabel = nullptr;
    Platform::Text* inputFieldPlaceHolder = nullptr;
    std::vector<LeaderboardEntry*> leaderboardEntries;
    Platform::PanelGroup* progressBar = nullptr;
    std::vector<ProgressionKeyAnimator*> progressionKeys;
    Platform::Animator* reviveBttnAnimator = nullptr;
    Platform::Animator* freeChestRoomBttnAnimator = nullptr;
    std::vector<Platform::PanelGroup*> victoryBttns;  // four sets: chest, regular, regular, world cup
    Platform::SceneObject* leaderboard = nullptr;
    Platform::SceneObject* nameField = nullptr;
    Platform::SceneObject* victoryFx = nullptr;
    // The race's score banner: the referee's shot and perfect-ball events drive it.
    PerfectModeAnimator* scoreBanner = nullptr;
  };

  static int LockedBool();
  static int NextTrigger();
  static int VictoryBool();
  static int TutoBool();
  static int LobbyTrigger();
  static int CooldownTrigger();

  GameMenuBehaviour() = default;
  GameMenuBehaviour(const GameMenuBehaviour&) = default;

  void SetRefs(const Refs& refs);
  void SetNeighbours(Neighbours neighbours) { _neighbours = std::move(neighbours); }
  void SetSkinSystem(Skins::SkinSystem* skins);
  void SetPlayerAnimator(Animations::PlayerAnimator* player);
  void SetCharacterAnimators(const std::vector<Animations::CharacterAnimator*>& animators);
  // The big number of the countdown, written by the clip's "Count" events.
  void SetCountdownLabel(Platform::Text* label) { _countdownLabel = label; }
  // A second label that repeats the tap prompt (the end screen's continue button).
  void SetEndPromptLabel(Platform::Text* label) { _endPromptLabel = label; }
  const Refs& References() const { return _refs; }

  bool ClickedWorldCup() const { return _clickedWorldCup; }
  DefeatStatus CurrentDefeatStatus() const { return _currentDefeatStatus; }
  ClickStatus LastClickStatus() const { return _clickStatus; }
  bool IsInitialized() const { return _initialized; }
  bool IsCountingDown() const { return _countingDown; }
  // Home screens since the start of the run or since the free skin offer last opened.
  int GameCount() const { return _gameCount; }

  // Once per run: fills the leaderboard from now on; fetches the ads service now or when the
  // registry is initialised.
  void Init();
  void ToggleCharactersUi(bool toggle);
  void TogglePlayerUi(bool toggle);

  Platform::Routine ShowHomescreen(int level, bool showTuto, GameMode gameMode);
  Platform::Routine WaitForTuto(bool showTuto);
  Platform::Routine WaitForCountdown(GameMode gameMode);
  Platform::Routine ShowEndGame(int level, bool victory, GameMode gameMode);
  Platform::Routine WaitForClick();

  // Buttons (each switches the menus' input off at once).
  void ClickToContinue();
  void ClickWorldCup();
  void ClickToEndWorldCup();
  void ClickToOpenFreeChestRoom();
  void ClickToOpenChestRoom();
  void ClickToRevive();
  void SetPlayerName(const std::string& playerName);
  // The countdown clip's last event.
  void Go() { _countingDown = false; }

  void StartCountdown(GameMode gameMode);
  void SetRaceHeader(GameMode gameMode);
  void SetVictoryBttns(GameMode gameMode, bool victory = true);
  void SetHomeProgressBar(int level, GameMode gameMode);
  void SetEndProgressBar(int level, bool victory, GameMode gameMode);
  void FillLeaderboard();

  // "RACE 1/100" for level 0: the race's number and the end of its block of one hundred.
  static std::string RaceNumberText(int level);
  static std::string LazyFormattedCashString(int value);

  void Update() override;
  void OnDestroy() override;
  // Clip events of the menus' animator: "Go" ends the countdown, "Count" shows its number.
  void OnAnimationEvent(const Platform::AnimationEvent& event) override;

 private:
  void EncapsulateServices();
  Selvik::Services::Monetization::Ads::AdsManager* Ads() const;
  bool IsRewardedReady() const;
  void TakeInput(bool take);
  void SetTapLabel(const std::string& text);
  void Clicked(ClickStatus status);
  static bool ShowsCharacterUi();

  Refs _refs;
  Neighbours _neighbours;
  Platform::Handle<Skins::SkinSystem> _skinSystem;
  Platform::Handle<Animations::PlayerAnimator> _playerAnimator;
  std::vector<Platform::Handle<Animations::CharacterAnimator>> _characterAnimators;
  Platform::Handle<Platform::Text> _countdownLabel;
  Platform::Handle<Platform::Text> _endPromptLabel;

  bool _clickedWorldCup = false;
  DefeatStatus _currentDefeatStatus = DefeatStatus::SKIP;
  bool _initialized = false;
  bool _clicked = false;
  bool _countingDown = false;
  ClickStatus _clickStatus = ClickStatus::NORMAL;
  int _gameCount = 0;
  bool _servicesFetched = false;
};

}  // namespace Parvenza::Ui
