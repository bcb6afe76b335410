// One physics step with 5 balls in flight over a course of 12 chunks (a sloped ground, two
// obstacles and a hole trigger each), through the engine layer (Physics.h: transform sync,
// the step, poses written back, contact pairs diffed for the enter callbacks) against a bare
// Bullet world of the same bodies with the same settings (BareBulletWorld), stepped in the
// same run, interleaved step by step. Reported: the median and p99 of each side and their
// ratios.
//
//   build/release/bench/bench_PhysicsBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchScene.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/physics/BareBulletWorld.h"

namespace {

using namespace Platform;
using Clock = std::chrono::steady_clock;

constexpr int kChunks = 12;
constexpr int kBalls = 5;
constexpr int kBallLayer = 8;
constexpr float kChunkLength = 12;
constexpr float kSlope = 3;  // degrees, down towards +z
constexpr float kRadius = 0.1f;
constexpr int kStepsPerShot = 90;  // balls are shot again after this many steps
constexpr double kStep = 0.02;

struct Piece {
  Vector3 position;
  Quaternion rotation;
  Vector3 size;
  bool trigger;
};

// The course as boxes in world space, chunk after chunk along +z.
std::vector<Piece> Course() {
  std::vector<Piece> pieces;
  Quaternion slope = Quaternion::Euler(kSlope, 0, 0);
  for (int c = 0; c < kChunks; ++c) {
    float z = c * kChunkLength;
    float y = -std::tan(kSlope * kDegToRad) * z;
    pieces.push_back({Vector3{0, y, z} + slope * Vector3{0, -0.5f, 0}, slope, {8, 1, kChunkLength}, false});
    pieces.push_back({{-1.5f, y + 0.3f, z + 2}, slope, {0.6f, 0.6f, 0.6f}, false});
    pieces.push_back({{1.5f, y + 0.3f, z - 2}, slope, {0.6f, 0.6f, 0.6f}, false});
    pieces.push_back({{0, y, z + 4}, slope, {0.6f, 0.3f, 0.6f}, true});
  }
  return pieces;
}

Vector3 Tee(int ball) { return {-1.0f + 0.5f * ball, 0.2f, -4.0f + 0.3f * ball}; }
Vector3 Launch(int ball) { return {0.1f * (ball - 2), 3.0f + 0.2f * ball, 5.0f + 0.4f * ball}; }

// ---- the engine layer ----

struct LayerScene {
  std::vector<Rigidbody*> balls;
  int enters = 0;
  struct Counter : Component {
    int* enters = nullptr;
    void OnCollisionEnter(const Collision&) override { ++*enters; }
  };

  LayerScene() {
    ClearScene();
    Physics::IgnoreLayerCollision(kBallLayer, kBallLayer);
    std::vector<Piece> course = Course();
    // Chunks are roots with their pieces as children, as a generated course is.
    for (int c = 0; c < kChunks; ++c) {
      SceneObject* chunk = SceneObject::Create("Chunk");
      chunk->Transform().SetPosition({0, 0, c * kChunkLength});
      for (int k = 0; k < 4; ++k) {
        const Piece& p = course[c * 4 + k];
        SceneObject* o = SceneObject::Create("Piece", chunk);
        o->SetTag(p.trigger ? "Hole" : (k == 0 ? "Ground" : "Obstacles"));
        o->Transform().SetPosition(p.position);
        o->Transform().SetRotation(p.rotation);
        auto* box = o->AddComponent<BoxCollider>(p.size);
        box->SetIsTrigger(p.trigger);
      }
    }
    for (int b = 0; b < kBalls; ++b) {
      SceneObject* o = SceneObject::Create("Ball");
      o->SetLayer(kBallLayer);
      o->Transform().SetPosition(Tee(b));
      o->AddComponent<SphereCollider>(kRadius)->SetMaterial({0.6f, 0.3f, 0.05f});
      auto* body = o->AddComponent<Rigidbody>();
      body->SetMass(0.045f);
      body->SetDrag(0.1f);
      o->AddComponent<Counter>()->enters = &enters;
      balls.push_back(body);
    }
    Physics::Simulate(kStep);  // the world takes its bodies in
  }
  ~LayerScene() {
    ClearScene();
    Physics::IgnoreLayerCollision(kBallLayer, kBallLayer, false);
  }

  void Shoot() {
    for (int b = 0; b < kBalls; ++b) {
      balls[b]->SetPosition(Tee(b));
      balls[b]->SetVelocity(Launch(b));
      balls[b]->SetAngularVelocity({});
    }
  }
  void Step() { Physics::Simulate(kStep); }
  float Height(int b) const { return balls[b]->Position().y; }
};

// ---- the bare Bullet world ----

struct BareScene {
  std::unique_ptr<Detail::BareBulletWorld> world;
  BareScene() {
    std::vector<Detail::BareBulletWorld::Box> boxes;
    for (const Piece& p : Course()) boxes.push_back({p.position, p.rotation, p.size, p.trigger});
    std::vector<Detail::BareBulletWorld::Ball> balls;
    for (int b = 0; b < kBalls; ++b) {
      Detail::BareBulletWorld::Ball ball;
      ball.position = Tee(b);
      ball.radius = kRadius;
      ball.drag = 0.1f;
      balls.push_back(ball);
    }
    world = std::make_unique<Detail::BareBulletWorld>(boxes, balls, kStep);
  }
  void Shoot() {
    for (int b = 0; b < kBalls; ++b) world->Teleport(b, Tee(b), Launch(b));
  }
  void Step() { world->Step(); }
  float Height(int b) const { return world->BallPosition(b).y; }
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * (v.size() - 1))];
}

void BM_PhysicsStepAgainstBareBullet(benchmark::State& state) {
  LayerScene layer;
  BareScene bare;
  std::vector<double> layerTimes, bareTimes;
  int step = 0;
  for (auto _ : state) {
    if (step % kStepsPerShot == 0) {
      layer.Shoot();
      bare.Shoot();
    }
    // Alternate which side goes first, so neither always meets a warm cache.
    auto t0 = Clock::now();
    if (step % 2 == 0) layer.Step(); else bare.Step();
    auto t1 = Clock::now();
    if (step % 2 == 0) bare.Step(); else layer.Step();
    auto t2 = Clock::now();
    double first = std::chrono::duration<double, std::micro>(t1 - t0).count();
    double second = std::chrono::duration<double, std::micro>(t2 - t1).count();
    layerTimes.push_back(step % 2 == 0 ? first : second);
    bareTimes.push_back(step % 2 == 0 ? second : first);
    ++step;
    // Results checked: mid-flight the balls are up in the air on both sides, at the same height.
    if (step % kStepsPerShot == 20) {
      for (int b = 0; b < kBalls; ++b) {
        if (layer.Height(b) < 0.5f || std::fabs(layer.Height(b) - bare.Height(b)) > 0.05f) {
          state.SkipWithError("the two worlds disagree on a ball in flight");
          return;
        }
      }
    }
  }
  if (layer.enters == 0) state.SkipWithError("no collision was reported");
  double lm = Percentile(layerTimes, 0.5), bm = Percentile(bareTimes, 0.5);
  double l99 = Percentile(layerTimes, 0.99), b99 = Percentile(bareTimes, 0.99);
  state.counters["layer_median_us"] = lm;
  state.counters["bare_median_us"] = bm;
  state.counters["median_ratio"] = lm / bm;
  state.counters["layer_p99_us"] = l99;
  state.counters["bare_p99_us"] = b99;
  state.counters["p99_ratio"] = l99 / b99;
  state.counters["enters"] = layer.enters;
}
BENCHMARK(BM_PhysicsStepAgainstBareBullet)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
