// BallGenerator: makes the racers' balls and takes them out of play. A ball is a copy of the
// ball template of the racer, as the template source gives it (the ball skin of the racer's
// CharacterAnimator::BallId once a skin catalogue is plugged in); without a source, or when the
// source has no template for the racer, it is the default ball built from BallConfig.
//
//   generator->SetTemplateSource([&](const Animations::CharacterAnimator& racer) {
//     return catalogue.BallTemplate(racer.BallId());   // nullptr: the default ball
//   });
//   BallEntity* ball = generator->CreateBall(racerObject, tee);
//   generator->CleanAllBalls();   // the race is over
//
// During a race it removes every ball that has fallen below BallConfig::killHeight (missed
// shots off the course, holed balls dropping through the cup), so nothing falls for ever, and
// every shot ball that has lain at rest out of the hole for kRestSeconds (a miss that stopped on
// the course or on a ledge): a long race never piles up its misses.
// Balls live on BallConfig::kBallLayer, which ignores itself. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/race/BallConfig.h"
#include "game/race/BallEntity.h"
#include "platform/Engine.h"
#include "platform/Handle.h"

namespace Parvenza::Animations {
class CharacterAnimator;
}

namespace Parvenza::Ball {

class BallGenerator : public Platform::Component {
 public:
  // Game seconds a shot ball lies still (below kRestSpeed, m/s) before it is taken out of play.
  static constexpr double kRestSeconds = 2.0;
  static constexpr float kRestSpeed = 0.05f;

  // The ball template of a racer (not a copy), or nullptr for the default ball.
  using TemplateSource = std::function<const Platform::SceneObject*(const Animations::CharacterAnimator&)>;

  BallGenerator() = default;
  BallGenerator(const BallGenerator&) = default;

  void SetConfig(std::shared_ptr<const BallConfig> config);
  const BallConfig& Config();
  std::shared_ptr<const BallConfig> ConfigPtr() {
    Config();
    return _config;
  }
  void SetTemplateSource(TemplateSource source) { _templateSource = std::move(source); }

  // A new IDLE ball for the racer at `position`; nullptr when the racer has no
  // CharacterAnimator (on itself or below).
  BallEntity* CreateBall(Platform::SceneObject* character, Platform::Vector3 position);
  // Destroys every ball made since the last clean-up that still exists.
  void CleanAllBalls();
  // The balls made since the last clean-up that still exist.
  std::vector<BallEntity*> Balls() const;

  // The default ball's template, built from the config on first use.
  const Platform::SceneObject& DefaultTemplate();
  // Builds a ball template from a shape (also for skins that keep the default figure).
  static Platform::SceneObject* BuildTemplate(const BallConfig::BallShape& shape,
                                              std::shared_ptr<const BallConfig> config);
  // Makes a template with a body (a ball skin's) a race ball: its BallEntity with the shot and
  // ground-dust effects; the trails are the caller's to set. A template that has a BallEntity
  // already keeps it.
  static BallEntity* MakeRaceBall(Platform::SceneObject* root, std::shared_ptr<const BallConfig> config);

  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<const BallConfig> _config;
  TemplateSource _templateSource;
  Platform::Handle<Platform::SceneObject> _defaultTemplate;
  struct Made {
    Platform::Handle<BallEntity> ball;
    double restSince = -1;  // game time it came to rest after its shot; -1: moving or unshot
  };
  std::vector<Made> _allBalls;
};

}  // namespace Parvenza::Ball
