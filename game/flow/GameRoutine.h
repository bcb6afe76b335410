// GameRoutine: the game's main loop. It waits for the service registry, sets the game's systems
// up once, then plays race after race for as long as the scene lives: build the course, home
// screen, the opponents' staged arrival, countdown, race, end screen, level progression. It owns
// the race counter (PLAYER_LEVEL in the user-data store, written at every change), the mode of
// the next race, the revive state and the tutorial flag.
//
//   auto* routine = gameObject->AddComponent<Parvenza::GameRoutine>();
//   routine->SetMenus(menus); routine->SetRacers(racers); routine->SetRace(race);
//   // Start runs the loop; each race goes through GameMenuBehaviour's screens.
//
// Levels go in groups of four: the fourth race of a group (3, 7, 11, ...) is a chest race; a lost
// race sends the player back to the first race of the group unless a rewarded revive replays the
// same course; world-cup races never change the counter. The race itself, the course and the
// neighbours other systems own come in as calls (Race), set once by the scene; an empty call is
// skipped. Main-thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/flow/GameMode.h"
#include "game/menus/GameMenuBehaviour.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routines.h"

namespace Parvenza::Animations {
class CharacterAnimator;
}

namespace Parvenza {

class RandomNames;
class RandomFlags;

class GameRoutine : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.GameRoutine";
  static constexpr const char* kLevelKey = "PLAYER_LEVEL";
  using GameMode = Parvenza::GameMode;
  using DefeatStatus = Ui::GameMenuBehaviour::DefeatStatus;

  // The race and the systems around it, as the scene wires them.
  struct Race {
    // Once, at the game's set-up: skins, world cup (with the level), course builder, shop.
    std::function<void(int level)> initManagers;
    // The course for the level and mode (the same course again when revived), the racers placed.
    std::function<void(int level, GameMode mode, bool revived)> buildCourse;
    // Recolours the built course in the world cup's current country.
    std::function<void()> setWorldCupBiome;
    std::function<void(GameMode mode)> setBigReward;
    // Before the countdown: the camera glides to the race-start framing.
    std::function<void()> startCooldown;
    // Every swing input on or off.
    std::function<void(bool on)> toggleInputs;
    // The referee's race, to its end.
    std::function<Platform::Routine()> startFight;
    std::function<bool()> didPlayerWin;
    // The racer of that index (in SetRacers order) is a winner.
    std::function<bool(int racer)> isWinner;
    // The player's holes completed over the course's chunks.
    std::function<float()> completionRatio;
    std::function<void()> cleanAllBalls;
    std::function<void()> cleanMap;
    // World cup: its home-screen button, whether it can be played, its first-time popup.
    std::function<void(bool show)> toggleWorldCupMenuButton;
    std::function<bool()> isWorldCupAvailable;
    std::function<void()> openWorldCupPopupAndUnlock;
    // Called when a race's result is known and the level progression written (saves at once).
    std::function<void(int level, GameMode mode, bool won)> onRaceResult;
  };

  GameRoutine() = default;
  GameRoutine(const GameRoutine&) = delete;

  static int CurrentLevel();
  static void SetCurrentLevel(int level);

  // The mode the level gives: CHEST for the fourth race of a group, REGULAR otherwise.
  static GameMode ModeForLevel(int level);
  // The level after a race, and whether the next race replays the course (a granted revive).
  static int LevelAfterRace(int level, GameMode mode, bool won, DefeatStatus status, bool* revived);

  void SetMenus(Ui::GameMenuBehaviour* menus) { _gameMenuBehaviour = menus; }
  void SetRace(Race race) { _race = std::move(race); }
  // Every racer of the scene, the player's first among them or not; in a fixed order.
  void SetRacers(std::vector<Animations::CharacterAnimator*> racers);
  void SetPools(RandomNames* names, RandomFlags* flags);
  void SetDelayBeforeVictoryAnim(float seconds) { _delayBeforeVictoryAnim = seconds; }
  void SetSpawnRandTimers(float minimum, float maximum) { _spawnRandTimers = {minimum, maximum}; }

  GameMode CurrentGameMode() const { return _currentGameMode; }
  bool Revived() const { return _revived; }
  bool TutoShown() const { return _tutoShown; }
  // Races finished since the loop began.
  int RacesPlayed() const { return _racesPlayed; }
  std::pair<float, float> SpawnRandTimers() const { return _spawnRandTimers; }

  void SetMode();
  void InitGame();
  void PreInitFight();
  void InitFight();
  Platform::Routine ShowHomescreen();
  Platform::Routine FakeLoading();
  Platform::Routine StartCooldown();
  Platform::Routine StartFight();
  Platform::Routine PlayEndGame(bool playerWon);

  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  Platform::Routine Main();
  void EncapsulateServices();

  Platform::Handle<Ui::GameMenuBehaviour> _gameMenuBehaviour;
  std::vector<Platform::Handle<Animations::CharacterAnimator>> _racers;
  Platform::Handle<RandomNames> _randomNames;
  Platform::Handle<RandomFlags> _randomFlags;
  Race _race;
  float _delayBeforeVictoryAnim = 0.6f;  // unscaled seconds between the race's end and the racers' reactions
  std::pair<float, float> _spawnRandTimers{0.2f, 1.2f};  // scaled seconds of the opponents' arrivals
  GameMode _currentGameMode = GameMode::REGULAR;
  bool _tutoShown = false;
  bool _revived = false;
  int _racesPlayed = 0;
};

}  // namespace Parvenza
