// ShooterSystem: the race referee. Once a frame during a race it hands a ball to every racer
// that may take one, moves a racer on when one of its balls is in the hole (or declares it a
// winner after the last hole), ranks the racers by chunk, crowns the leader, and tells the race
// screen how many balls the player used on each hole and whether it was holed without touching
// the ground.
//
//   referee->SetBallGenerator(generator);
//   referee->PlaceShooters(chunks, {player, rival1, rival2});   // tees of chunk 0
//   co_await referee->StartFight();                             // until the first finish
//   bool won = referee->DidPlayerWin();  float done = referee->GetPlayerRatio();
//
// Racers are numbered by their place in the race: racer i stands on tee i of every chunk.
// Several racers may finish in the same frame: all of them are winners. The race ends on the
// frame after the finish: every shot cycle stops and the crowns are hidden. Chunks, balls and
// racers are held by handle; one destroyed mid-race is skipped. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "game/race/BallGenerator.h"
#include "game/race/ShooterController.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Routines.h"

namespace Parvenza::Map {
class ChunkBehaviour;
}

namespace Parvenza {

class ShooterSystem : public Platform::Component {
 public:
  static constexpr const char* kRaceOverLine = "RACE IS OVER !";
  // An opponent's ball shows the special trail this often, in percent.
  static constexpr int kOpponentSpecialTrailChance = 13;

  // The player's hole: the balls handed on it minus one (0 for a hole in one).
  using ShootEvent = Platform::Event<int>;

  struct Shooter {
    int CurrentRank = 1;        // 1: leading
    int currentChunkIndex = 0;  // the chunk count once the last hole is done
    Platform::Handle<ShooterController> shooterController;
  };

  ShooterSystem() = default;
  ShooterSystem(const ShooterSystem& other) : Platform::Component(other), _ballGenerator(other._ballGenerator) {}

  // Raised when the player completed a hole with a ball that never touched the ground.
  Platform::Event<> onPlayerPerfect;
  ShootEvent onPlayerShoot;

  void SetBallGenerator(Ball::BallGenerator* generator) { _ballGenerator = generator; }
  Ball::BallGenerator* BallGenerator() const { return _ballGenerator.Get(); }
  // Where haptics go (also given to the racers placed); empty: GameSettings::Trigger.
  void SetHapticSink(ShooterController::HapticSink sink) { _haptics = std::move(sink); }
  // The player's no-ads flag, read at each of the player's balls; empty: NoAdsManager's.
  void SetNoAdsQuery(std::function<bool()> query) { _noAds = std::move(query); }

  // Stores the course and places racer i on tee i of chunk 0.
  void PlaceShooters(const std::vector<Map::ChunkBehaviour*>& chunks,
                     const std::vector<ShooterController*>& controllers);
  // Places a racer on tee `position` of its current chunk, aiming at the chunk's hole point.
  void InitShooter(Shooter& shooter, Platform::Vector3 position);

  // Starts the race routine on this component (its first step runs now) and names it: await
  // the handle to wait for the race's end. A race already running is restarted.
  Platform::RoutineHandle StartFight();
  bool RaceInProgress() const { return !_raceIsOver; }
  bool FightRunning() const { return _fight.IsRunning(); }

  bool DidPlayerWin() const;
  // Holes the player completed over the chunk count (0 for an empty course).
  float GetPlayerRatio() const;
  std::vector<Shooter> GetShooters() const { return _shooters; }
  int ChunkCount() const { return static_cast<int>(_chunks.size()); }
  int CurrentPlayerBallCount() const { return _currentPlayerBallCount; }
  int TotalPlayerBallCount() const { return _totalPlayerBallCount; }

  // Developer tooling: end the race now, the player winning or losing.
  void InstantWin();
  void InstantLose();

  // The steps of the race routine (public for the race screen and tests).
  void SetShooterTarget(Shooter& shooter, int index);
  void SetWinner(Shooter& shooter);
  void TryPerfect(const ShooterController& controller);
  void SetPlayerPositionInRace();
  bool PlayerHasCrown() const;
  bool AnyEnemyHasCrown() const;
  void HideAllCrowns();
  void SetPlayerBall(Shooter& shooter, int index);

  void RemapReferences(const Platform::CloneMap& map) override { map.Remap(_ballGenerator); }

 private:
  Platform::Routine FightRoutine();
  Map::ChunkBehaviour* Chunk(int index) const;
  bool CrownEligible(const Shooter& shooter) const;
  void Haptic(ShooterController::HapticType type) const;
  ShooterController* PlayerController() const;

  Platform::Handle<Ball::BallGenerator> _ballGenerator;
  std::vector<Shooter> _shooters;
  std::vector<Platform::Handle<Map::ChunkBehaviour>> _chunks;
  bool _raceIsOver = false;
  int _currentPlayerBallCount = 0;
  // One per hole the player completed, in spite of its name.
  int _totalPlayerBallCount = 0;
  ShooterController::HapticSink _haptics;
  std::function<bool()> _noAds;
  Platform::RoutineHandle _fight;
};

}  // namespace Parvenza
