// ShooterController: one racer's shot cycle. It holds the racer's target (the hole point of its
// chunk), the balls it was handed on the current chunk and the ball waiting on the tee, and
// launches that ball when the racer's swing strikes. The referee (ShooterSystem) hands the balls
// and moves the racer on.
//
//   controller->BindInput(inputController);          // strikes shoot, reloads ask for a ball
//   controller->Init(tee, chunk->ShooterTarget());   // placed on a chunk: may take a ball
//   controller->GiveBall(ball);                      // the referee's hand-out
//   if (controller->AnyBallLanded()) ...             // read by the referee every frame
//
// A ball waiting unshot on the tee blocks the next hand-out (HasUnshotBall), and moving the
// racer on drops the reloads its swing still had pending, so two balls never share a tee.
// Balls are held by handle: one destroyed elsewhere (fallen off the course) is simply gone.
// Main thread, once a frame.
#pragma once

#include <functional>
#include <vector>

#include "game/glue/GameSettings.h"
#include "game/race/BallEntity.h"
#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Routines.h"

namespace Parvenza::Animations {
class CharacterAnimator;
}
namespace Parvenza::Input {
class InputController;
}

namespace Parvenza {

class ShooterController : public Platform::Component {
 public:
  using HapticType = GameSettings::FeedbackHapticType;
  // Where the haptics go; empty: GameSettings::Trigger (the player's switch applies).
  using HapticSink = std::function<void(HapticType)>;

  ShooterController() = default;
  explicit ShooterController(bool isPlayer) : _isPlayer(isPlayer) {}
  ShooterController(const ShooterController& other)
      : Platform::Component(other),
        _isPlayer(other._isPlayer), _characterAnimator(other._characterAnimator), _haptics(other._haptics) {}
  ~ShooterController() override;

  bool IsPlayer() const { return _isPlayer; }
  void SetIsPlayer(bool isPlayer) { _isPlayer = isPlayer; }
  bool IsWaitingForTarget() const { return _isWaitingForTarget; }
  bool CanGetBall() const { return _canGetBall; }
  bool IsWinner() const { return _isWinner; }
  void SetIsWinner(bool winner) { _isWinner = winner; }

  // The racer's view (crown, ball skin); found on the racer when not set.
  Animations::CharacterAnimator* CharacterAnimator() const;
  void SetCharacterAnimator(Animations::CharacterAnimator* animator) { _characterAnimator = animator; }
  // The swing of this racer: its strikes call Shoot, its reloads CanAskForBall. A second call
  // replaces the first binding.
  void BindInput(Input::InputController* input);
  void SetHapticSink(HapticSink sink) { _haptics = std::move(sink); }

  // Placed on a chunk: stops the previous cycle (its balls cleaned, its pending reloads
  // dropped), moves the racer to `position`, aims at `target` and may take a ball.
  void Init(Platform::Vector3 position, Platform::SceneObject* target);
  // Cleans the balls and stops the shot cycle.
  void Stop();
  // Destroys the balls of this chunk that are out of play (holed, or still unshot on the tee)
  // and forgets them all; balls still rolling stay until the race's clean-up.
  void CleanBalls();
  void GiveBall(Ball::BallEntity* ball);
  bool AnyBallLanded() const;
  bool HasPerfectBall() const;
  // The handed ball still waits on the tee, unshot.
  bool HasUnshotBall() const;
  void CanAskForBall() { _canGetBall = true; }
  // The referee saw a reload while the racer still had its ball: nothing to hand.
  void DeclineBall() { _canGetBall = false; }
  // Launches the waiting ball at the target with ratio force / 100; nothing without a ball.
  void Shoot(float force);

  Platform::SceneObject* CurrentTarget() const { return _currentTarget.Get(); }
  Ball::BallEntity* CurrentBall() const { return _currentBall.Get(); }
  // The balls handed on the current chunk that still exist.
  std::vector<Ball::BallEntity*> CurrentBalls() const;
  // The shot cycle waits for a ball to be handed (false: it waits for the shot).
  bool WaitingForBall() const { return _waitingForBall; }
  bool CycleRunning() const { return _mainRoutine.IsRunning(); }
  // Balls handed to this racer since it was created (race statistics).
  int BallsGiven() const { return _ballsGiven; }

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  Platform::Routine MainShootRoutine();
  void Haptic(HapticType type) const;
  void Unbind();

  bool _isPlayer = false;
  bool _isWaitingForTarget = false;
  bool _canGetBall = false;
  bool _isWinner = false;
  bool _shot = false;
  bool _waitingForBall = true;
  int _ballsGiven = 0;
  Platform::Handle<Animations::CharacterAnimator> _characterAnimator;
  Platform::Handle<Input::InputController> _input;
  Platform::EventToken _shootToken = 0;
  Platform::EventToken _reloadToken = 0;
  HapticSink _haptics;
  std::vector<Platform::Handle<Ball::BallEntity>> _currentBalls;
  Platform::RoutineHandle _mainRoutine;
  Platform::Handle<Platform::SceneObject> _currentTarget;
  Platform::Handle<Ball::BallEntity> _currentBall;
};

}  // namespace Parvenza
