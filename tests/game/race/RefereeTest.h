// RefereeTest: a referee over a hand-made course of chunks (five tees each, one hole point, a
// hole whose effect can be watched) and racers built as the game builds them, each with its
// shot cycle. Shots and reloads are faked by calling the cycle directly; a hole is a ball whose
// landing state the test sets.
//
//   Course(3);
//   auto* player = Racer(true);
//   referee->PlaceShooters(chunks, {player});
//   referee->StartFight();
//   Hole(player, Status::LANDED);   // shoots the ball on the tee, holes it, runs one frame
#pragma once

#include <vector>

#include "game/course/ChunkBehaviour.h"
#include "game/course/HoleBehaviour.h"
#include "game/presentation/RacerFactory.h"
#include "game/race/BallGenerator.h"
#include "game/race/ShooterController.h"
#include "game/race/ShooterSystem.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "tests/game/presentation/PresentationTest.h"

class RefereeTest : public PresentationTest {
 protected:
  using Status = Parvenza::Ball::BallEntity::Status;
  using HapticType = Parvenza::ShooterController::HapticType;

  static constexpr int kTees = 5;
  static constexpr float kChunkLength = 20;

  void SetUp() override {
    PresentationTest::SetUp();
    Platform::Random::Seed(11);
    // Ground, so that balls rest where they are handed.
    auto* floor = Platform::SceneObject::Create("Floor");
    floor->SetTag(Parvenza::Ball::BallEntity::kGroundTag);
    floor->Transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<Platform::BoxCollider>(Platform::Vector3{200, 1, 400});
    generator = Platform::SceneObject::Create("BallGenerator")->AddComponent<Parvenza::Ball::BallGenerator>();
    referee = Platform::SceneObject::Create("Referee")->AddComponent<Parvenza::ShooterSystem>();
    referee->SetBallGenerator(generator);
    referee->SetHapticSink([this](HapticType type) { haptics.push_back(type); });
    referee->SetNoAdsQuery([this] { return noAds; });
    referee->onPlayerShoot.Add([this](int extra) { shots.push_back(extra); });
    referee->onPlayerPerfect.Add([this] { ++perfects; });
  }

  // n chunks one after the other along z, each with a hole whose effect lasts.
  void Course(int n) {
    for (int k = 0; k < n; ++k) {
      auto* object = Platform::SceneObject::Create("Chunk" + std::to_string(k));
      object->Transform().SetPosition({0, 0, kChunkLength * k});
      auto* chunk = object->AddComponent<Parvenza::Map::ChunkBehaviour>();
      for (int i = 0; i < kTees; ++i) {
        auto* tee = Platform::SceneObject::Create("Tee" + std::to_string(i), object);
        tee->Transform().SetLocalPosition({static_cast<float>(i - 2), 0.1f, 0});
        chunk->shooterSpawn.emplace_back(tee);
      }
      auto* point = Platform::SceneObject::Create("HolePoint", object);
      point->Transform().SetLocalPosition({0, 0, 8});
      chunk->holeSpawn.emplace_back(point);
      auto* hole = Platform::SceneObject::Create("Hole")->AddComponent<Parvenza::Map::HoleBehaviour>();
      auto* fx = Platform::SceneObject::Create("HoleFx", hole->Owner())->AddComponent<Platform::ParticleSystem>();
      fx->main.playOnAwake = false;
      fx->main.duration = 100;
      fx->main.loop = true;
      fx->Stop();
      hole->_onHitFx = fx;
      chunk->SetHole(hole);
      chunks.push_back(chunk);
    }
  }

  Parvenza::ShooterController* Racer(bool player) {
    using Kind = Parvenza::RacerFactory::Kind;
    auto* view = Parvenza::RacerFactory::Spawn(player ? Kind::Player : Kind::Opponent);
    return view->Owner()->AddComponent<Parvenza::ShooterController>(player);
  }

  bool HoleFxPlaying(int chunk) const {
    auto* hole = chunks[static_cast<std::size_t>(chunk)]->CurrentHole();
    return hole->_onHitFx->IsPlaying();
  }
  static bool Crowned(const Parvenza::ShooterController* racer) {
    return racer->CharacterAnimator()->Crown()->ActiveSelf();
  }
  int ChunkOf(const Parvenza::ShooterController* racer) const {
    for (const auto& shooter : referee->GetShooters())
      if (shooter.shooterController.Get() == racer) return shooter.currentChunkIndex;
    return -1;
  }

  // Shoots the racer's waiting ball.
  static Parvenza::Ball::BallEntity* ShootBall(Parvenza::ShooterController* racer, float force = 50) {
    Parvenza::Ball::BallEntity* ball = racer->CurrentBall();
    racer->Shoot(force);
    return ball;
  }
  // Shoots the racer's waiting ball, holes it as `status` says, without running a frame.
  static void Land(Parvenza::ShooterController* racer, Status status = Status::LANDED) {
    Parvenza::Ball::BallEntity* ball = ShootBall(racer);
    ASSERT_NE(ball, nullptr) << "the racer had a ball on the tee";
    ball->SetCurrentStatus(status);
  }
  void Hole(Parvenza::ShooterController* racer, Status status = Status::LANDED) {
    Land(racer, status);
    Step();
  }
  // A shot that misses, then the reload that hands the next ball.
  void Miss(Parvenza::ShooterController* racer) {
    ShootBall(racer);
    racer->CanAskForBall();
    Step();
  }

  Parvenza::Ball::BallGenerator* generator = nullptr;
  Parvenza::ShooterSystem* referee = nullptr;
  std::vector<Parvenza::Map::ChunkBehaviour*> chunks;
  std::vector<HapticType> haptics;
  std::vector<int> shots;
  int perfects = 0;
  bool noAds = false;
};
