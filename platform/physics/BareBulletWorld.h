// BareBulletWorld: the same kind of scene as Physics.h builds, made straight in Bullet with
// the settings the layer uses (static boxes, no-response triggers, swept spheres, layer masks,
// sleeping thresholds, damping) and nothing of the layer around it: no components, no
// transform sync, no contact diffing. Benchmarks step it beside the layer to measure what the
// layer costs. Not for game code.
#pragma once

#include <memory>
#include <vector>

#include "platform/Math.h"

namespace Platform::Detail {

class BareBulletWorld {
 public:
  struct Box {
    Vector3 position;
    Quaternion rotation;
    Vector3 size;  // full extents
    bool trigger = false;
    // Bullet multiplies the two sides' values; the layer combines its own way, so a
    // comparison gives the boxes 1 to let the balls' values through.
    float friction = 1;
    float bounciness = 1;
  };
  struct Ball {
    Vector3 position;
    float radius = 0.1f;
    float mass = 0.045f;
    float friction = 0.6f;
    float bounciness = 0.3f;
    float rollingFriction = 0.05f;  // as PhysicsMaterial: scaled by the radius
    float drag = 0;                 // as Rigidbody::Drag
  };

  BareBulletWorld(const std::vector<Box>& boxes, const std::vector<Ball>& balls, double step,
                  bool ballsIgnoreEachOther = true);
  ~BareBulletWorld();

  void Step();
  void Teleport(int ball, Vector3 position, Vector3 velocity);
  Vector3 BallPosition(int ball) const;

 private:
  struct Bullet;
  std::unique_ptr<Bullet> _bullet;
  double _step;
};

}  // namespace Platform::Detail
