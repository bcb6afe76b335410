/*
 * Runs the endless race loop as one coroutine, each phase awaited before the next begins. The mode
 * is settled first because the course build and the screens depend on it, and the home screen may
 * still change it to the world cup. PlayEndGame closes the cycle by writing the level and the
 * revive flag, which SetMode and PreInitFight read on the next pass. Menus and racers are held by
 * handles and looked up again when needed, since they can disappear while the coroutine is
 * suspended.
 */
#include "game/flow/GameRoutine.h"

#include <algorithm>

#include "ads/manager/AdsManager.h"
#include "ads/noads/NoAdsManager.h"
#include "backoffice/requests/DataSave.h"
#include "core/services/ServicesManager.h"
#include "game/flow/RandomFlags.h"
#include "game/flow/RandomNames.h"
#include "game/glue/Abtest.h"
#include "game/glue/Analparvenza.h"
#include "game/presentation/CharacterAnimator.h"
#include "game/presentation/IaAnimator.h"
#include "game/presentation/PlayerAnimator.h"
#include "game/skins/SkinSystem.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SdkMediation.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(GameRoutine, GameRoutine::kFullName);

namespace {

using Animations::CharacterAnimator;
using Animations::IaAnimator;
using Animations::PlayerAnimator;

// Invoking an empty std::function throws, so the optional calls go through this test. It discards
// results; calls whose value is needed are tested where they are used, with a fallback.
template <class F, class... Args>
void Call(const F& function, Args&&... args) {
  if (function) function(std::forward<Args>(args)...);
}

}  // namespace

int GameRoutine::CurrentLevel() { return Selvik::Shell::DataSave::Get(kLevelKey, 0); }

void GameRoutine::SetCurrentLevel(int level) { Selvik::Shell::DataSave::Set(kLevelKey, level); }

GameRoutine::GameMode GameRoutine::ModeForLevel(int level) {
  return level % 4 == 3 ? GameMode::CHEST : GameMode::REGULAR;
}

// A revive is looked at first, so it also replays a lost world-cup race. Otherwise a win at level
// 6 gives 7, while a loss gives 6 - 6 % 4 = 4; a loss at level 4 stays at 4. The revived pointer
// is written on every path and must not be null.
int GameRoutine::LevelAfterRace(int level, GameMode mode, bool won, DefeatStatus status, bool* revived) {
  if (!won && status == DefeatStatus::REVIVE) {
    // The same course again; the counter stays.
    *revived = true;
    return level;
  }
  *revived = false;
  if (mode == GameMode::WORLD_CUP) return level;
  if (won) return level + 1;
  // Back to the first race of the group of four.
  return level - level % 4;
}

void GameRoutine::SetRacers(std::vector<CharacterAnimator*> racers) {
  _racers.clear();
  for (auto* racer : racers) _racers.emplace_back(racer);
}

void GameRoutine::SetPools(RandomNames* names, RandomFlags* flags) {
  _randomNames = names;
  _randomFlags = flags;
}

void GameRoutine::Start() { StartRoutine(Main()); }

void GameRoutine::OnApplicationPause(bool paused) { Platform::SdkMediation::onApplicationPause(paused); }

void GameRoutine::EncapsulateServices() {
  // The menus fetch the ads service themselves; the routine needs it only for the banner.
}

Platform::Routine GameRoutine::Main() {
  // No time-out: the registry's own start-up sequence always ends.
  while (!Selvik::Services::ServicesManager::Instance() || !Selvik::Services::ServicesManager::Instance()->IsInitialized())
    co_await Platform::NextFrame{};
  EncapsulateServices();
  if (!Selvik::NoAds::NoAdsManager::IsNoAdsEnabled()) {
    auto* registry = Selvik::Services::ServicesManager::Instance();
    if (auto* ads = registry->GetService<Selvik::Services::Monetization::Ads::AdsManager>()) ads->DisplayBanner();
  }
  InitGame();
  for (;;) {
    SetMode();
    PreInitFight();
    co_await ShowHomescreen();
    co_await FakeLoading();
    co_await StartCooldown();
    co_await StartFight();
    // Read only after StartFight has finished, when the result is known. Without a didPlayerWin
    // call the race counts as lost.
    co_await PlayEndGame(_race.didPlayerWin ? _race.didPlayerWin() : false);
  }
}

void GameRoutine::InitGame() {
  _revived = false;
  Platform::Time::SetTargetFrameRate(60);
  if (auto* menus = _gameMenuBehaviour.Get()) menus->Init();
  Call(_race.initManagers, CurrentLevel());
  // With both bounds at 0 every delay drawn is 0, so the opponents arrive one per frame instead of
  // being spread over time. This replaces any timers set before the loop starts.
  if (Abtest::Is("Leaderboard", "nothing") || Abtest::Is("Leaderboard", "ui only")) _spawnRandTimers = {0, 0};
}

void GameRoutine::SetMode() {
  // ModeForLevel never returns WORLD_CUP, so a revived world-cup race would lose its mode here.
  // Other revived races can be recomputed, because a revive leaves the level unchanged and so
  // gives the same mode.
  if (_revived && _currentGameMode == GameMode::WORLD_CUP) return;
  _currentGameMode = ModeForLevel(CurrentLevel());
}

void GameRoutine::PreInitFight() {
  // The course is built before the racers are initialised, and a revived race asks for the same
  // one again.
  Call(_race.buildCourse, CurrentLevel(), _currentGameMode, _revived);
  for (auto& handle : _racers) {
    CharacterAnimator* racer = handle.Get();
    if (!racer) continue;
    racer->Init();
    // Only opponents draw a random name and flag; other racers stop after Init. Both are assigned
    // before InitGame, and a missing pool simply leaves that value as it was.
    auto* opponent = dynamic_cast<IaAnimator*>(racer);
    if (!opponent) continue;
    if (auto* names = _randomNames.Get()) opponent->SetCharacterName(names->GetRand());
    if (auto* flags = _randomFlags.Get()) opponent->SetCharacterFlag(flags->GetRand());
    opponent->InitGame();
  }
  Analparvenza::OpenMenu("main menu");
  Call(_race.toggleInputs, false);
  if (auto* menus = _gameMenuBehaviour.Get()) menus->ToggleCharactersUi(false);
}

Platform::Routine GameRoutine::ShowHomescreen() {
  const int level = CurrentLevel();
  if (_currentGameMode == GameMode::WORLD_CUP) Call(_race.toggleWorldCupMenuButton, !_revived && level > 7);
  if (level == 8 && _race.isWorldCupAvailable && _race.isWorldCupAvailable()) Call(_race.openWorldCupPopupAndUnlock);

  Ui::GameMenuBehaviour* menus = _gameMenuBehaviour.Get();
  if (menus) co_await menus->ShowHomescreen(level, !_tutoShown, _currentGameMode);
  // The screen may have been open for many frames, so the handle is read again rather than
  // trusting the pointer from before the wait.
  menus = _gameMenuBehaviour.Get();
  if (menus && menus->ClickedWorldCup()) {
    _currentGameMode = GameMode::WORLD_CUP;
    Call(_race.setWorldCupBiome);
  } else if (_currentGameMode == GameMode::WORLD_CUP) {
    // A revived world-cup race: the course was kept, its colours are the country's again.
    Call(_race.setWorldCupBiome);
  }
  if (menus) co_await menus->WaitForTuto(!_tutoShown);
  // Runs after the tutorial wait, which still needs the old value of the flag InitFight sets, and
  // after the world-cup choice, so the start event and the big reward get the final mode.
  InitFight();
}

void GameRoutine::InitFight() {
  _tutoShown = true;
  Analparvenza::StartGame(CurrentLevel(), _currentGameMode, Skins::SkinSystem::CurrentEquippedSkinId(),
                          Skins::SkinSystem::CurrentEquippedClubSkinId());
  if (auto* menus = _gameMenuBehaviour.Get()) menus->TogglePlayerUi(true);
  Call(_race.setBigReward, _currentGameMode);
}

Platform::Routine GameRoutine::FakeLoading() {
  // Handles rather than raw pointers, because an opponent may be destroyed during the frames this
  // routine waits. Its turn is then used up without an arrival.
  std::vector<Platform::Handle<IaAnimator>> views;
  for (auto& handle : _racers)
    if (auto* opponent = dynamic_cast<IaAnimator*>(handle.Get())) views.emplace_back(opponent);
  std::vector<float> delays;
  for (auto& view : views) {
    view->StartFakeLoading();
    delays.push_back(Platform::Random::Range(_spawnRandTimers.first, _spawnRandTimers.second));
  }
  // The i-th view in order arrives at the i-th smallest delay.
  std::sort(delays.begin(), delays.end());
  float elapsed = 0;
  std::size_t index = 0;
  while (index < views.size()) {
    elapsed += static_cast<float>(Platform::Time::DeltaTime());
    // Delays drawn as 0.9, 0.3 and 0.5 are sorted to 0.3, 0.5 and 0.9, so the first view arrives
    // once elapsed passes 0.3. At most one view arrives per frame, even when a long frame passes
    // several delays. With no opponents the loop ends at once.
    if (elapsed > delays[index]) {
      if (auto* view = views[index].Get()) view->FakeLoaded();
      ++index;
    }
    co_await Platform::NextFrame{};
  }
}

Platform::Routine GameRoutine::StartCooldown() {
  Call(_race.startCooldown);
  if (auto* menus = _gameMenuBehaviour.Get()) co_await menus->WaitForCountdown(_currentGameMode);
}

Platform::Routine GameRoutine::StartFight() {
  Call(_race.toggleInputs, true);
  for (auto& handle : _racers)
    if (auto* opponent = dynamic_cast<IaAnimator*>(handle.Get())) opponent->StartFight();
  if (_race.startFight) co_await _race.startFight();
}

Platform::Routine GameRoutine::PlayEndGame(bool playerWon) {
  Analparvenza::EndGame(playerWon, _race.completionRatio ? _race.completionRatio() : 0.0f);
  Call(_race.toggleInputs, false);
  if (auto* menus = _gameMenuBehaviour.Get()) menus->ToggleCharactersUi(false);
  Call(_race.cleanAllBalls);

  // The result is saved before any animation or screen: a kill on the end screen loses no win.
  // A loss is written only once the player chose (revive or not), as the menus say.
  const int level = CurrentLevel();
  // Level and mode are copied before the win is saved, so the end screen is given the race just
  // played, while onRaceResult receives the level that follows.
  const GameMode mode = _currentGameMode;
  if (playerWon) {
    bool revived = false;
    const int next = LevelAfterRace(level, mode, true, DefeatStatus::SKIP, &revived);
    // A world-cup win keeps the level, so nothing is written for it.
    if (next != level) SetCurrentLevel(next);
    Call(_race.onRaceResult, next, mode, true);
  }

  // Unscaled game time: the wall's time only where the game's clock is the wall (a window); a
  // headless run stepped faster than real time plays the same frames on any machine.
  const double reactionsAt = Platform::Time::UnscaledTime() + _delayBeforeVictoryAnim;
  co_await Platform::WaitUntil{[reactionsAt] { return Platform::Time::UnscaledTime() >= reactionsAt; }};
  // The index is the racer's place in SetRacers order, which isWinner expects; a destroyed racer
  // is skipped without shifting the others.
  for (std::size_t i = 0; i < _racers.size(); ++i) {
    CharacterAnimator* racer = _racers[i].Get();
    if (!racer) continue;
    const bool winner = _race.isWinner ? _race.isWinner(static_cast<int>(i)) : false;
    winner ? racer->PlayVictory() : racer->PlayDefeat();
  }

  Ui::GameMenuBehaviour* menus = _gameMenuBehaviour.Get();
  if (menus) co_await menus->ShowEndGame(level, playerWon, mode);
  menus = _gameMenuBehaviour.Get();
  // Without menus nobody can choose a revive, so a loss counts as skipped.
  const DefeatStatus status = menus ? menus->CurrentDefeatStatus() : DefeatStatus::SKIP;

  if (playerWon) {
    _revived = false;
  } else {
    // A loss at level 6 gives 4, and the loop below writes 5, then 4. After a revive or a
    // world-cup loss next equals level, so it writes nothing.
    const int next = LevelAfterRace(level, mode, false, status, &_revived);
    // Each step of the walk back is written, as the counter's every assignment is.
    for (int l = level; l > next; --l) SetCurrentLevel(l - 1);
    Call(_race.onRaceResult, next, mode, false);
  }
  ++_racesPlayed;
  // A revived race needs its course again, so the map is kept; otherwise it is cleared before the
  // next pass builds a new one.
  if (!_revived) Call(_race.cleanMap);
}

}  // namespace Parvenza
