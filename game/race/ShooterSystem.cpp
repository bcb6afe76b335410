/*
 * Runs the race as one routine that passes over the racers each frame: holed balls move racers on,
 * then ranks and crowns follow, then balls are handed out. PlaceShooters must come before
 * StartFight, since the routine works on the stored racers and chunks and resets only the counters
 * and the end flag. The controllers' state is polled here, and _raceIsOver, set by a finish or a
 * cheat, is acted on at the top of the next pass.
 */
#include "game/race/ShooterSystem.h"

#include "ads/noads/NoAdsManager.h"
#include "game/course/ChunkBehaviour.h"
#include "game/presentation/CharacterAnimator.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TypeRegistry.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(ShooterSystem, "Parvenza.ShooterSystem");

using HapticType = ShooterController::HapticType;

// Null for a finished racer too: its index equals the chunk count, one past the last chunk.
Map::ChunkBehaviour* ShooterSystem::Chunk(int index) const {
  if (index < 0 || index >= ChunkCount()) return nullptr;
  return _chunks[static_cast<std::size_t>(index)].Get();
}

void ShooterSystem::PlaceShooters(const std::vector<Map::ChunkBehaviour*>& chunks,
                                  const std::vector<ShooterController*>& controllers) {
  _chunks.assign(chunks.begin(), chunks.end());
  _shooters.clear();
  Map::ChunkBehaviour* first = Chunk(0);
  if (!first) Platform::Log::Error("[ShooterSystem] The course has no chunk: the racers are not placed.");
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    ShooterController* controller = controllers[i];
    if (!controller) continue;
    if (_haptics) controller->SetHapticSink(_haptics);
    _shooters.push_back(Shooter{1, 0, controller});
    if (first) InitShooter(_shooters.back(), first->TeePosition(static_cast<int>(i)));
  }
}

void ShooterSystem::InitShooter(Shooter& shooter, Platform::Vector3 position) {
  ShooterController* controller = shooter.shooterController.Get();
  Map::ChunkBehaviour* chunk = Chunk(shooter.currentChunkIndex);
  if (!controller || !chunk) return;
  chunk->SetTarget();  // once per chunk: every racer aims at the same hole point
  controller->Init(position, chunk->ShooterTarget());
}

// The old routine is stopped first, so two never referee the same racers. Chunk indices and winner
// flags are kept: a new race from the first tee needs PlaceShooters again.
Platform::RoutineHandle ShooterSystem::StartFight() {
  _fight.Stop();
  _fight = StartRoutine(FightRoutine());
  return _fight;
}

Platform::Routine ShooterSystem::FightRoutine() {
  _currentPlayerBallCount = 0;
  _totalPlayerBallCount = 0;
  _raceIsOver = false;
  for (;;) {
    // Tested before the pass, so the frame of a finish still completes: other finishers count, and
    // the ranks are updated.
    if (_raceIsOver) {
      Platform::Log::Info(kRaceOverLine);
      for (Shooter& shooter : _shooters)
        if (auto* controller = shooter.shooterController.Get()) controller->Stop();
      HideAllCrowns();
      co_return;
    }
    // Every racer is looked at, also after one has finished: several may finish together.
    for (std::size_t i = 0; i < _shooters.size(); ++i) {
      Shooter& shooter = _shooters[i];
      const ShooterController* controller = shooter.shooterController.Get();
      if (!controller || shooter.currentChunkIndex >= ChunkCount() || !controller->AnyBallLanded()) continue;
      // Must precede SetShooterTarget, which, before the last hole, zeroes the player's ball count
      // and, through Init, clears the balls that TryPerfect reads.
      TryPerfect(*controller);
      SetShooterTarget(shooter, static_cast<int>(i));
    }
    SetPlayerPositionInRace();
    // A racer just moved on was cleared to take a ball by Init, so it can get one in this same
    // pass.
    for (std::size_t i = 0; i < _shooters.size(); ++i) {
      const ShooterController* controller = _shooters[i].shooterController.Get();
      if (controller && controller->CanGetBall()) SetPlayerBall(_shooters[i], static_cast<int>(i));
    }
    co_await Platform::NextFrame{};
  }
}

void ShooterSystem::TryPerfect(const ShooterController& controller) {
  if (!controller.IsPlayer()) return;
  if (controller.HasPerfectBall()) onPlayerPerfect.Invoke();
  // Counts balls handed, not struck: if the first ball drops while a second waits on the tee, this
  // reports 1.
  onPlayerShoot.Invoke(_currentPlayerBallCount - 1);
}

void ShooterSystem::SetShooterTarget(Shooter& shooter, int index) {
  ShooterController* controller = shooter.shooterController.Get();
  if (!controller) return;
  const int done = shooter.currentChunkIndex;
  shooter.currentChunkIndex = done + 1;
  const bool player = controller->IsPlayer();
  Map::ChunkBehaviour* holed = Chunk(done);
  // With three chunks, finishing chunk 2 makes the index 3 and ends the race; finishing chunk 0
  // makes it 1 and leads on to the next tee.
  if (shooter.currentChunkIndex >= ChunkCount()) {
    // The last hole: every racer's finish is shown.
    if (player) ++_totalPlayerBallCount;
    if (holed) holed->Hit();
    if (player) Haptic(HapticType::Success);
    SetWinner(shooter);
    return;
  }
  if (Map::ChunkBehaviour* next = Chunk(shooter.currentChunkIndex)) InitShooter(shooter, next->TeePosition(index));
  if (!player) return;  // an opponent moving on shows nothing
  _currentPlayerBallCount = 0;
  ++_totalPlayerBallCount;
  if (holed) holed->Hit();
  Haptic(HapticType::Success);
}

void ShooterSystem::SetWinner(Shooter& shooter) {
  _raceIsOver = true;
  if (auto* controller = shooter.shooterController.Get()) controller->SetIsWinner(true);
}

void ShooterSystem::SetPlayerBall(Shooter& shooter, int index) {
  ShooterController* controller = shooter.shooterController.Get();
  Ball::BallGenerator* generator = _ballGenerator.Get();
  Map::ChunkBehaviour* chunk = Chunk(shooter.currentChunkIndex);
  if (!controller || !chunk) return;  // finished, or the course is gone
  // A reload while the last ball still waits on the tee: that ball is the racer's next shot,
  // and a second one would be born inside it.
  if (controller->HasUnshotBall()) {
    // Clears the request so that it is not examined again every frame; the reload after the next
    // release renews it.
    controller->DeclineBall();
    return;
  }
  if (!generator) {
    Platform::Log::Error("[ShooterSystem] No ball generator: no ball is handed.");
    controller->DeclineBall();
    return;
  }
  const bool player = controller->IsPlayer();
  if (player) ++_currentPlayerBallCount;
  // The player's flag is read per ball, so a change shows on the next one. An opponent draws 0 to
  // 99 and gets the trail on 0 to 12.
  const bool special = player ? (_noAds ? _noAds() : Selvik::NoAds::NoAdsManager::IsNoAdsEnabled())
                              : Platform::Random::Range(0, 100) < kOpponentSpecialTrailChance;
  Ball::BallEntity* ball = generator->CreateBall(controller->Owner(), chunk->TeePosition(index));
  if (!ball) {
    Platform::Log::Error("[ShooterSystem] The racer \"" + controller->Owner()->Name() +
                         "\" has no CharacterAnimator: no ball is handed.");
    controller->DeclineBall();
    return;
  }
  ball->SetTrail(special);
  controller->GiveBall(ball);
}

// The index test keeps crowns off at the start, when everyone shares rank 1 on chunk 0.
bool ShooterSystem::CrownEligible(const Shooter& shooter) const {
  return shooter.CurrentRank == 1 && shooter.currentChunkIndex > 0;
}

void ShooterSystem::SetPlayerPositionInRace() {
  // Dense ranking by chunk, furthest first: ties share a rank, the next group takes the next one.
  int rank = 1;
  // Starts at the chunk count to include finished racers. With three chunks and racers on 2, 1, 2
  // and 0, the ranks are 1, 2, 1 and 3; index 3, where nobody stands, uses up no rank.
  for (int k = ChunkCount(); k >= 0; --k) {
    bool any = false;
    for (Shooter& shooter : _shooters) {
      if (shooter.currentChunkIndex != k) continue;
      shooter.CurrentRank = rank;
      any = true;
    }
    if (any) ++rank;
  }
  // Both answers mean eligible, not shown: in a tie for first between the player and an opponent
  // both are true and both crowns are hidden. Opponents tied ahead of the player all wear one.
  const bool playerCrown = PlayerHasCrown();
  const bool enemyCrown = AnyEnemyHasCrown();
  for (const Shooter& shooter : _shooters) {
    const ShooterController* controller = shooter.shooterController.Get();
    if (!controller) continue;
    Animations::CharacterAnimator* view = controller->CharacterAnimator();
    Platform::SceneObject* crown = view ? view->Crown() : nullptr;
    if (!crown) continue;
    // A shared first place between the player and an opponent crowns nobody.
    const bool show = CrownEligible(shooter) && (controller->IsPlayer() ? !enemyCrown : !playerCrown);
    if (crown->ActiveSelf() != show) crown->SetActive(show);
  }
}

bool ShooterSystem::PlayerHasCrown() const {
  for (const Shooter& shooter : _shooters) {
    const ShooterController* controller = shooter.shooterController.Get();
    if (controller && controller->IsPlayer() && CrownEligible(shooter)) return true;
  }
  return false;
}

bool ShooterSystem::AnyEnemyHasCrown() const {
  for (const Shooter& shooter : _shooters) {
    const ShooterController* controller = shooter.shooterController.Get();
    if (controller && !controller->IsPlayer() && CrownEligible(shooter)) return true;
  }
  return false;
}

void ShooterSystem::HideAllCrowns() {
  for (const Shooter& shooter : _shooters) {
    const ShooterController* controller = shooter.shooterController.Get();
    Animations::CharacterAnimator* view = controller ? controller->CharacterAnimator() : nullptr;
    if (Platform::SceneObject* crown = view ? view->Crown() : nullptr) crown->SetActive(false);
  }
}

bool ShooterSystem::DidPlayerWin() const {
  for (const Shooter& shooter : _shooters) {
    const ShooterController* controller = shooter.shooterController.Get();
    if (controller && controller->IsPlayer() && controller->IsWinner()) return true;
  }
  return false;
}

float ShooterSystem::GetPlayerRatio() const {
  if (_chunks.empty()) return 0;
  // Two holes completed out of five give 0.4; the guard above avoids dividing by zero.
  return static_cast<float>(_totalPlayerBallCount) / static_cast<float>(_chunks.size());
}

ShooterController* ShooterSystem::PlayerController() const {
  for (const Shooter& shooter : _shooters) {
    ShooterController* controller = shooter.shooterController.Get();
    if (controller && controller->IsPlayer()) return controller;
  }
  return nullptr;
}

// Ends nothing itself: the routine stops at its next pass. The count of completed holes is
// untouched, so GetPlayerRatio may stay below 1 after a win.
void ShooterSystem::InstantWin() {
  _raceIsOver = true;
  if (ShooterController* player = PlayerController()) player->SetIsWinner(true);
}

// No opponent is marked instead, so a race ended this way can have no winner at all.
void ShooterSystem::InstantLose() {
  _raceIsOver = true;
  if (ShooterController* player = PlayerController()) player->SetIsWinner(false);
}

void ShooterSystem::Haptic(HapticType type) const {
  if (_haptics)
    _haptics(type);
  else
    GameSettings::Trigger(type);
}

}  // namespace Parvenza
