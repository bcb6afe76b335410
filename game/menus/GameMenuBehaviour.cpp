/*
 * Runs the screens around a race as routines that prepare the display, open the input and wait for
 * a tap. The button handlers close the input and report through Clicked, which releases
 * WaitForClick and records the kind of click; ShowEndGame uses that record to choose between an
 * ad, the world cup screen or neither. WaitForTuto has to finish before WaitForCountdown, because
 * it raises the flag the countdown waits on. Ads become reachable only after Init has seen the
 * services ready, while the leaderboard is refreshed on each Update after Init.
 */
#include "game/menus/GameMenuBehaviour.h"

#include <algorithm>

#include "ads/manager/AdsManager.h"
#include "ads/noads/NoAdsManager.h"
#include "core/services/ServicesManager.h"
#include "core/services/ServicesManagerEvents.h"
#include "game/glue/Abtest.h"
#include "game/glue/AdsManager.h"
#include "game/glue/GameSettings.h"
#include "game/presentation/CharacterAnimator.h"
#include "game/presentation/PlayerAnimator.h"
#include "game/skins/SkinSystem.h"
#include "game/ui/CashText.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/Log.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(GameMenuBehaviour, GameMenuBehaviour::kFullName);

namespace {

using AdsService = Selvik::Services::Monetization::Ads::AdsManager;

int Hash(const char* name) { return Platform::Animator::StringToHash(name); }

void SetAlpha(Platform::PanelGroup* group, float alpha) {
  if (group) group->SetAlpha(alpha);
}

}  // namespace

// This id and the five below are hashed at first use and then kept, so setting a parameter does
// not hash its name again.
int GameMenuBehaviour::LockedBool() { static const int id = Hash("locked"); return id; }
int GameMenuBehaviour::NextTrigger() { static const int id = Hash("next"); return id; }
int GameMenuBehaviour::VictoryBool() { static const int id = Hash("victory"); return id; }
int GameMenuBehaviour::TutoBool() { static const int id = Hash("tuto"); return id; }
int GameMenuBehaviour::LobbyTrigger() { static const int id = Hash("lobby"); return id; }
int GameMenuBehaviour::CooldownTrigger() { static const int id = Hash("cooldown"); return id; }

void GameMenuBehaviour::SetRefs(const Refs& refs) {
  _refs = refs;
  // Read once here, so these two objects keep their state until the references are set again; the
  // characters' own UI asks anew at each toggle.
  const bool shown = ShowsCharacterUi();
  if (_refs.leaderboard) _refs.leaderboard->SetActive(shown);
  if (_refs.nameField) _refs.nameField->SetActive(shown);
}
void GameMenuBehaviour::SetSkinSystem(Skins::SkinSystem* skins) { _skinSystem = skins; }

// The placeholder is filled even when the player is null, since the name is read from a static and
// not from the animator.
void GameMenuBehaviour::SetPlayerAnimator(Animations::PlayerAnimator* player) {
  _playerAnimator = player;
  const std::string name = Animations::PlayerAnimator::PlayerName();
  if (_refs.inputFieldPlaceHolder) _refs.inputFieldPlaceHolder->SetText(name);
  if (player) player->SetCharacterName(name);
}

void GameMenuBehaviour::SetCharacterAnimators(const std::vector<Animations::CharacterAnimator*>& animators) {
  // Replaces the earlier set; the handles let a character vanish without leaving a pointer that
  // dangles.
  _characterAnimators.clear();
  for (auto* animator : animators) _characterAnimators.emplace_back(animator);
}

// Only the group "nothing" hides the names and leaderboard; any other value shows them.
bool GameMenuBehaviour::ShowsCharacterUi() { return !Abtest::Is("Leaderboard", "nothing"); }

void GameMenuBehaviour::OnDestroy() {
  // The key must equal the one given in Init. That callback captures a bare `this`, so it may not
  // stay registered once this object is gone.
  Selvik::Services::ServicesManagerEvents::RemoveOnServicesInitialized({this, "GameMenuBehaviour"});
}

void GameMenuBehaviour::Update() {
  if (_initialized) FillLeaderboard();
}

void GameMenuBehaviour::Init() {
  _initialized = true;
  auto* registry = Selvik::Services::ServicesManager::Instance();
  // If the services are already up, the event may not come again, so the work is done directly;
  // otherwise it waits for the event.
  if (registry && registry->IsInitialized()) {
    EncapsulateServices();
    return;
  }
  Selvik::Services::ServicesManagerEvents::AddOnServicesInitialized({this, "GameMenuBehaviour"},
                                                                    [this] { EncapsulateServices(); });
}

// Only opens the gate in Ads, which looks the service up at each call, so no service pointer is
// stored here.
void GameMenuBehaviour::EncapsulateServices() { _servicesFetched = true; }

AdsService* GameMenuBehaviour::Ads() const {
  if (!_servicesFetched) return nullptr;
  auto* registry = Selvik::Services::ServicesManager::Instance();
  return registry ? registry->GetService<AdsService>() : nullptr;
}

// A function supplied by the neighbours replaces the ads service entirely, even when it answers
// false.
bool GameMenuBehaviour::IsRewardedReady() const {
  if (_neighbours.isRewardedReady) return _neighbours.isRewardedReady();
  const AdsService* ads = Ads();
  return ads && ads->IsRewardedReady();
}

void GameMenuBehaviour::ToggleCharactersUi(bool toggle) {
  const bool show = toggle && ShowsCharacterUi();
  for (auto& handle : _characterAnimators)
    if (auto* animator = handle.Get()) animator->SetShowUi(show);
}

void GameMenuBehaviour::TogglePlayerUi(bool toggle) {
  if (auto* player = _playerAnimator.Get()) player->SetShowUi(toggle && ShowsCharacterUi());
}

// The routines call this with true just before waiting, and the button handlers with false first,
// so one screen takes one tap.
void GameMenuBehaviour::TakeInput(bool take) {
  if (!_refs.mainCanvas) return;
  _refs.mainCanvas->SetInteractable(take);
  _refs.mainCanvas->SetBlocksRaycasts(take);
}

void GameMenuBehaviour::SetTapLabel(const std::string& text) {
  if (_refs.tapToLabel) _refs.tapToLabel->SetText(text);
  if (auto* label = _endPromptLabel.Get()) label->SetText(text);
}

// Levels count from 0 and the total grows in hundreds by integer division: level 99 gives "RACE
// 100/100", level 100 gives "RACE 101/200".
std::string GameMenuBehaviour::RaceNumberText(int level) {
  return "RACE " + std::to_string(level + 1) + "/" + std::to_string((level / 100) * 100 + 100);
}

std::string GameMenuBehaviour::LazyFormattedCashString(int value) { return Ui::LazyFormattedCashString(value); }

void GameMenuBehaviour::SetRaceHeader(GameMode gameMode) {
  const bool worldCup = gameMode == GameMode::WORLD_CUP;
  for (auto* group : _refs.regularRaceHeader) SetAlpha(group, worldCup ? 0 : 1);
  for (auto* group : _refs.worldCupRaceHeader) SetAlpha(group, worldCup ? 1 : 0);
}

// The order of victoryBttns is a contract with the scene: 0 for CHEST, 1 and 2 for REGULAR, 3 for
// WORLD_CUP. A group beyond these is hidden in every mode.
void GameMenuBehaviour::SetVictoryBttns(GameMode gameMode, bool victory) {
  for (std::size_t i = 0; i < _refs.victoryBttns.size(); ++i) {
    Platform::PanelGroup* group = _refs.victoryBttns[i];
    if (!group) continue;
    const bool shown = (i == 0 && gameMode == GameMode::CHEST) ||
                       ((i == 1 || i == 2) && gameMode == GameMode::REGULAR) ||
                       (i == 3 && gameMode == GameMode::WORLD_CUP);
    // Alpha alone would leave a hidden group able to catch taps, so all three are switched
    // together.
    group->SetAlpha(shown ? 1 : 0);
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
    // Inside a set, buttons named for one outcome only show after it.
    for (Platform::SceneObject* child : group->Owner()->Children()) {
      if (child->CompareTag("VictoryOnly")) child->SetActive(victory);
      if (child->CompareTag("DefeatOnly")) child->SetActive(!victory);
    }
  }
}

void GameMenuBehaviour::SetHomeProgressBar(int level, GameMode gameMode) {
  SetAlpha(_refs.progressBar, gameMode == GameMode::WORLD_CUP ? 0 : 1);
  // Progress runs in rounds of four levels: at level 6, 6 % 4 = 2, so keys 0 and 1 show as won and
  // the rest idle.
  const int done = level % 4;
  for (std::size_t i = 0; i < _refs.progressionKeys.size(); ++i) {
    ProgressionKeyAnimator* key = _refs.progressionKeys[i];
    if (!key) continue;
    // Idle comes first for each key, to clear what the previous screen left on it.
    key->PlayIdle();
    if (static_cast<int>(i) < done) key->PlayWinIdle();
  }
  SetRaceHeader(gameMode);
}

void GameMenuBehaviour::SetEndProgressBar(int level, bool victory, GameMode gameMode) {
  SetAlpha(_refs.progressBar, gameMode == GameMode::WORLD_CUP ? 0 : 1);
  if (gameMode == GameMode::WORLD_CUP) return;
  // At level 6 keys 0 and 1 are already won. A victory plays the win on key 2 and leaves key 3
  // idle; a defeat plays the loss on both 2 and 3.
  const int current = level % 4;
  for (std::size_t i = 0; i < _refs.progressionKeys.size(); ++i) {
    ProgressionKeyAnimator* key = _refs.progressionKeys[i];
    if (!key) continue;
    key->PlayIdle();
    const int index = static_cast<int>(i);
    if (index < current)
      key->PlayWinIdle();
    else if (index == current && victory)
      key->PlayWin();
    else if (!victory)
      key->PlayLose();
  }
}

void GameMenuBehaviour::FillLeaderboard() {
  if (!_neighbours.standings) return;
  std::vector<Standing> standings = _neighbours.standings();
  if (standings.empty()) return;
  // Stable, so racers on the same chunk keep the order of the source; this runs each frame, and an
  // unstable sort could reorder ties. If there are fewer racers than rows, the spare rows keep
  // their earlier content.
  std::stable_sort(standings.begin(), standings.end(),
                   [](const Standing& a, const Standing& b) { return a.currentChunkIndex > b.currentChunkIndex; });
  // More racers than rows is a set-up mistake: the rows show the leaders, the rest go unlisted.
  const std::size_t rows = std::min(standings.size(), _refs.leaderboardEntries.size());
  for (std::size_t i = 0; i < rows; ++i) {
    LeaderboardEntry* entry = _refs.leaderboardEntries[i];
    if (!entry) continue;
    entry->SetCharacterName(standings[i].characterName);
    entry->SetIsPlayer(standings[i].isPlayer);
  }
}

Platform::Routine GameMenuBehaviour::WaitForClick() {
  while (!_clicked) co_await Platform::NextFrame{};
  // Consumed here, so one click ends one wait. A click that arrived before the wait began ends it
  // without a frame's delay.
  _clicked = false;
}

Platform::Routine GameMenuBehaviour::ShowHomescreen(int level, bool showTuto, GameMode gameMode) {
  _clickedWorldCup = false;
  SetHomeProgressBar(level, gameMode);

  // The free skin offer: in this order, stopping at the first false test. (level - 1) % 4 keeps
  // the dividend's sign, so level 0 passes.
  if (_gameCount > 2 && level % 4 != 3 && IsRewardedReady() && (level - 1) % 4 != 3 && _skinSystem.Get() &&
      _skinSystem->IsAnyAdSkinAvailable()) {
    // The two level tests skip levels 3 and 4, 7 and 8, and so on: at level 4, (4 - 1) % 4 is 3.
    if (_neighbours.openFreeAdSkinPopup) _neighbours.openFreeAdSkinPopup();
    // The increment below makes this 1, so the count passes the test again on the third home
    // screen after this one at the earliest.
    _gameCount = 0;
  }
  ++_gameCount;

  if (_refs.raceNbr) _refs.raceNbr->SetText(RaceNumberText(level));
  // When no world is left, the name and flag are not touched and keep what they last showed.
  if (_neighbours.isAnyWorldLeft && _neighbours.isAnyWorldLeft()) {
    if (_refs.currentWorldName)
      _refs.currentWorldName->SetText(_neighbours.currentCountryName ? _neighbours.currentCountryName() : "");
    if (_refs.currentWorldFlag && _neighbours.currentCountryFlag)
      _refs.currentWorldFlag->SetSprite(_neighbours.currentCountryFlag());
  }
  SetTapLabel("TAP TO START");
  if (_refs.mainAnimator) _refs.mainAnimator->SetBool(TutoBool(), showTuto);
  TakeInput(true);
  co_await WaitForClick();
  GameSettings::Trigger(GameSettings::FeedbackHapticType::SelectionChange);
}

// Both paths send the animator to the lobby; the tutorial first shows its canvas and waits for a
// tap of its own.
Platform::Routine GameMenuBehaviour::WaitForTuto(bool showTuto) {
  if (showTuto) {
    SetAlpha(_refs.tutoCanvas, 1);
    TakeInput(true);
    if (_refs.mainAnimator) _refs.mainAnimator->SetTrigger(NextTrigger());
    co_await WaitForClick();
    GameSettings::Trigger(GameSettings::FeedbackHapticType::SelectionChange);
    if (_refs.mainAnimator) _refs.mainAnimator->SetTrigger(LobbyTrigger());
    SetAlpha(_refs.tutoCanvas, 0);
  } else if (_refs.mainAnimator) {
    _refs.mainAnimator->SetTrigger(LobbyTrigger());
  }
  // Raised before the countdown's trigger is fired; set any later, WaitForCountdown could find it
  // false and return at once.
  _countingDown = true;
}

void GameMenuBehaviour::StartCountdown(GameMode gameMode) {
  SetRaceHeader(gameMode);
  if (_refs.mainAnimator) _refs.mainAnimator->SetTrigger(CooldownTrigger());
}

Platform::Routine GameMenuBehaviour::WaitForCountdown(GameMode gameMode) {
  StartCountdown(gameMode);
  while (_countingDown) co_await Platform::NextFrame{};
}

Platform::Routine GameMenuBehaviour::ShowEndGame(int level, bool victory, GameMode gameMode) {
  SetVictoryBttns(gameMode, victory);
  // Reset before the buttons open, so a revive earned after an earlier race does not count for
  // this one.
  _currentDefeatStatus = DefeatStatus::SKIP;
  // Sampled once as the screen opens: an ad that becomes ready later does not unlock these
  // buttons.
  const bool locked = !IsRewardedReady();
  if (_refs.reviveBttnAnimator) _refs.reviveBttnAnimator->SetBool(LockedBool(), locked);
  if (_refs.freeChestRoomBttnAnimator) _refs.freeChestRoomBttnAnimator->SetBool(LockedBool(), locked);

  if (_refs.raceNbr) _refs.raceNbr->SetText(RaceNumberText(level));
  SetTapLabel(victory ? "TAP TO CONTINUE" : "RESTART");

  if (_refs.mainAnimator) {
    _refs.mainAnimator->SetTrigger(NextTrigger());
    _refs.mainAnimator->SetBool(VictoryBool(), victory);
  }
  SetEndProgressBar(level, victory, gameMode);
  if (_refs.victoryFx) _refs.victoryFx->SetActive(victory);

  if (auto* skins = _skinSystem.Get()) {
    switch (gameMode) {
      case GameMode::REGULAR: skins->EquipPlayerKey(); break;
      case GameMode::CHEST: skins->EquipPlayerChest(); break;
      case GameMode::WORLD_CUP: skins->EquipPlayerTrophee(); break;
    }
  }

  TakeInput(true);
  co_await WaitForClick();

  GameSettings::Trigger(GameSettings::FeedbackHapticType::SelectionChange);
  // Only a plain continue leads to an interstitial; leaving by the chest room, revive or world cup
  // button carries another status and skips it.
  if (_clickStatus == ClickStatus::NORMAL && !Selvik::NoAds::NoAdsManager::IsNoAdsEnabled()) {
    // Paced, with its loading screen; the loop does not wait for it.
    if (AdsService* ads = Ads()) ads->DisplayInterstitial("end game", true, true);
  }
  if (_clickStatus == ClickStatus::WORLD_CUP && _neighbours.openWorldCupAfterFight)
    _neighbours.openWorldCupAfterFight(victory);

  if (_refs.mainAnimator) _refs.mainAnimator->SetTrigger(NextTrigger());
  if (_refs.victoryFx) _refs.victoryFx->SetActive(false);
}

// Handlers call this last, after their other fields are set, because the waiting routine goes on
// as soon as it sees the flag.
void GameMenuBehaviour::Clicked(ClickStatus status) {
  _clickStatus = status;
  _clicked = true;
}

void GameMenuBehaviour::ClickToContinue() {
  TakeInput(false);
  Clicked(ClickStatus::NORMAL);
}

void GameMenuBehaviour::ClickWorldCup() {
  TakeInput(false);
  // The status stays NORMAL, so this flag alone tells a world cup tap from a plain start;
  // ShowHomescreen clears it on entry.
  _clickedWorldCup = true;
  Clicked(ClickStatus::NORMAL);
}

void GameMenuBehaviour::ClickToEndWorldCup() {
  TakeInput(false);
  Clicked(ClickStatus::WORLD_CUP);
}

void GameMenuBehaviour::ClickToOpenFreeChestRoom() {
  TakeInput(false);
  if (_neighbours.openChestRoom) _neighbours.openChestRoom();
  // CHEST, unlike NORMAL, keeps the end-game interstitial from following.
  Clicked(ClickStatus::CHEST);
}

void GameMenuBehaviour::ClickToOpenChestRoom() {
  TakeInput(false);
  Platform::Promise<void> done;
  Parvenza::Ads::AdsManager::DisplayRewarded("free chest room", _neighbours.openChestRoom, done);
  Platform::Handle<GameMenuBehaviour> self(this);
  // Whatever the display's end: the end screen is left, with or without the chest room.
  auto leave = [self] {
    if (auto* menus = self.Get()) menus->Clicked(ClickStatus::CHEST);
  };
  // Attached to success and failure alike: the input is already closed, so a failed ad without
  // this would leave ShowEndGame waiting for a click that cannot come.
  done.Then(leave, [leave](std::exception_ptr) { leave(); });
}

// Two results are kept apart: the click status says that the revive button was used, while
// _currentDefeatStatus becomes REVIVE only if the reward callback runs. An ad that ends without it
// leaves SKIP in place.
void GameMenuBehaviour::ClickToRevive() {
  TakeInput(false);
  Platform::Handle<GameMenuBehaviour> self(this);
  Platform::Promise<void> done;
  Parvenza::Ads::AdsManager::DisplayRewarded(
      "revive",
      [self] {
        if (auto* menus = self.Get()) menus->_currentDefeatStatus = DefeatStatus::REVIVE;
      },
      done);
  auto leave = [self] {
    if (auto* menus = self.Get()) menus->Clicked(ClickStatus::REVIVE);
  };
  done.Then(leave, [leave](std::exception_ptr) { leave(); });
}

// The name goes to the static store even when no player is in the scene, so SetPlayerAnimator can
// apply it later.
void GameMenuBehaviour::SetPlayerName(const std::string& playerName) {
  if (auto* player = _playerAnimator.Get()) player->SetCharacterName(playerName);
  Animations::PlayerAnimator::SetPlayerName(playerName);
}

// Events are told apart by the function name set in the clip, and other names are ignored. A
// "Count" of 3 shows "3"; 0 or less shows "GO!".
void GameMenuBehaviour::OnAnimationEvent(const Platform::AnimationEvent& event) {
  if (event.functionName == "Go") {
    Go();
  } else if (event.functionName == "Count") {
    if (auto* label = _countdownLabel.Get()) label->SetText(event.intParameter > 0 ? std::to_string(event.intParameter) : "GO!");
  }
}

}  // namespace Parvenza::Ui
