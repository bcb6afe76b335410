/*
 * Keeps one racer's balls in step with its swing. The referee calls Init for a chunk and GiveBall
 * when the racer may take one; a strike reaches Shoot, which launches that ball, and a reload sets
 * _canGetBall so that the referee hands the next. _currentBall is the ball on the tee, while
 * _currentBalls also keeps those already launched, because they may still drop in the hole. The
 * routine only follows this cycle and launches nothing.
 */
#include "game/race/ShooterController.h"

#include "game/presentation/CharacterAnimator.h"
#include "game/race/InputController.h"
#include "platform/TypeRegistry.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(ShooterController, "Parvenza.ShooterController");

using Ball::BallEntity;
using Status = BallEntity::Status;

ShooterController::~ShooterController() { Unbind(); }

// The fallback searches the children at each call and stores nothing, so setting the view spares
// the per-frame crown update that search.
Animations::CharacterAnimator* ShooterController::CharacterAnimator() const {
  if (auto* view = _characterAnimator.Get()) return view;
  return Owner() ? Owner()->GetComponentInChildren<Animations::CharacterAnimator>(true) : nullptr;
}

void ShooterController::Unbind() {
  if (auto* input = _input.Get()) {
    input->OnShoot.Remove(_shootToken);
    input->OnReload.Remove(_reloadToken);
  }
  _input = nullptr;
}

void ShooterController::BindInput(Input::InputController* input) {
  Unbind();
  if (!input) return;
  _input = input;
  // The handlers hold the controller by handle: a racer destroyed before its swing is ignored.
  Platform::Handle<ShooterController> self(this);
  _shootToken = input->OnShoot.Add([self](float force) {
    if (self) self->Shoot(force);
  });
  _reloadToken = input->OnReload.Add([self] {
    if (self) self->CanAskForBall();
  });
}

void ShooterController::Init(Platform::Vector3 position, Platform::SceneObject* target) {
  Stop();
  // A reload still pending from the previous chunk would hand a second ball on this tee.
  if (auto* input = _input.Get()) input->CancelPendingReloads();
  Transform().SetPosition(position);
  _isWinner = false;
  _isWaitingForTarget = false;
  _currentTarget = target;
  _currentBall = nullptr;
  _shot = false;
  _canGetBall = true;
  // Started last: the cycle must see the fresh flags, as a _shot left from a strike on the
  // previous chunk would end its wait for the first shot here.
  _mainRoutine = StartRoutine(MainShootRoutine());
}

void ShooterController::Stop() {
  CleanBalls();
  _mainRoutine.Stop();
  _mainRoutine = {};
}

void ShooterController::CleanBalls() {
  for (const auto& held : _currentBalls) {
    BallEntity* ball = held.Get();
    if (!ball) continue;
    // Holed balls drop through the cup with their colliders off, and an unshot ball would stay
    // on a tee nobody uses any more. Balls still in play are the race clean-up's.
    const Status status = ball->CurrentStatus();
    if (status == Status::LANDED || status == Status::LANDED_PERFECT || status == Status::IDLE)
      Platform::Destroy(ball->Owner());
  }
  // Balls still rolling are forgotten too, so one that drops into the old hole later cannot move
  // the racer on again.
  _currentBalls.clear();
  _currentBall = nullptr;
}

// The racer may not take another ball until its next reload or Init; a null ball changes nothing.
void ShooterController::GiveBall(BallEntity* ball) {
  if (!ball) return;
  _currentBalls.emplace_back(ball);
  _currentBall = ball;
  _canGetBall = false;
  ++_ballsGiven;
}

bool ShooterController::AnyBallLanded() const {
  for (const auto& ball : _currentBalls)
    if (ball && ball->IsHoled()) return true;
  return false;
}

bool ShooterController::HasPerfectBall() const {
  for (const auto& ball : _currentBalls)
    if (ball && ball->CurrentStatus() == Status::LANDED_PERFECT) return true;
  return false;
}

bool ShooterController::HasUnshotBall() const {
  const BallEntity* ball = _currentBall.Get();
  return ball && ball->CurrentStatus() == Status::IDLE;
}

void ShooterController::Shoot(float force) {
  BallEntity* ball = _currentBall.Get();
  if (!ball) return;  // a swing without a ball: the animation alone
  _shot = true;
  const Platform::SceneObject* target = _currentTarget.Get();
  // A force of 75 gives a ratio of 0.75. If the target is gone, the ball is sent to its own
  // position.
  ball->GoTo(target ? target->Transform().Position() : ball->Transform().Position(), force / 100.0f);
  // Frees the tee for the next hand-out; the ball stays in _currentBalls for the landing checks.
  _currentBall = nullptr;
  if (_isPlayer) Haptic(HapticType::ImpactMedium);
}

std::vector<BallEntity*> ShooterController::CurrentBalls() const {
  std::vector<BallEntity*> balls;
  for (const auto& ball : _currentBalls)
    if (ball) balls.push_back(ball.Get());
  return balls;
}

void ShooterController::Haptic(HapticType type) const {
  if (_haptics)
    _haptics(type);
  else
    GameSettings::Trigger(type);
}

Platform::Routine ShooterController::MainShootRoutine() {
  for (;;) {
    _waitingForBall = true;
    while (!(_currentBall && _currentBall->CurrentStatus() == Status::IDLE)) co_await Platform::NextFrame{};
    _waitingForBall = false;
    while (!_shot) co_await Platform::NextFrame{};
    _shot = false;
  }
}

// A clone copies no swing binding, balls or target, so the view is the one reference to remap; the
// clone needs its own BindInput and Init.
void ShooterController::RemapReferences(const Platform::CloneMap& map) { map.Remap(_characterAnimator); }

}  // namespace Parvenza
