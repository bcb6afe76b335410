// The race on the game's own race scene: the shipped course, the player and four opponents with
// their swings, shot cycles and animators, the referee, the camera, real physics.
//
// BM_RaceFrame: one frame while every racer has a ball in flight (the benchmark's own rhythm
// shoots all five at once; the camera follows the player), median and p99, against the same scene's frame with time stopped
// (time scale 0: every pass but the fixed steps and physics) interleaved frame by frame.
// Targets: median 0.33 ms, p99 0.6 ms.
// BM_WholeRace: whole races at a fixed 60 Hz, the player swinging as the opponents do: the
// race's game time over the wall time it took (target: at least 500 times faster than real
// time), against the same number of frames of an empty scene run in the same process.
//
//   build/release/bench/bench_RaceBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/RaceRunner.h"
#include "bench/BenchScene.h"
#include "core/services/ServicesManager.h"
#include "game/presentation/CameraRigFactory.h"
#include "game/presentation/RacerFactory.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"

namespace {

using Clock = std::chrono::steady_clock;
using Parvenza::App::RaceScene;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesInFlight = 3000;

double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k), samples.end());
  return samples[k];
}

// A fresh game scene with the race's parts, on a manual clock.
struct RaceBenchScene {
  std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
  RaceScene race;

  explicit RaceBenchScene(std::uint64_t seed) {
    ClearScene();
    Platform::Engine::SetClock(clock);
    Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
    Platform::Random::Seed(seed);
    // A registry without services: the camera follows the player only once one is initialised.
    auto* registry = Platform::SceneObject::Create("ServicesManager")
                         ->AddComponent<Selvik::Services::ServicesManager>(
                             std::make_shared<Selvik::Services::ServicesManagerSettings>());
    for (int i = 0; i < 60 && !registry->IsInitialized(); ++i) TimedFrame();
    auto* player = Parvenza::RacerFactory::Spawn(Parvenza::RacerFactory::Kind::Player);
    race = Parvenza::App::BuildRaceScene(player, Parvenza::CameraRigFactory::Build(player->Owner()));
    race.SetAutopilot(true);
  }
  bool CameraReady() const {
    auto* registry = Selvik::Services::ServicesManager::Instance();
    return registry && registry->IsInitialized();
  }
  ~RaceBenchScene() { ClearScene(); }

  double TimedFrame() {
    clock->Advance(kFrame);
    const auto start = Clock::now();
    Platform::Engine::Step();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }

  // Every racer's ball is shot and still moving.
  bool AllInFlight() const {
    for (const auto* shooter : race.Shooters()) {
      bool flying = false;
      for (const auto* ball : shooter->CurrentBalls())
        if (ball->CurrentStatus() == Parvenza::Ball::BallEntity::Status::IN_AIR && ball->Body() &&
            ball->Body()->Velocity().Magnitude() > 0.05f)
          flying = true;
      if (!flying) return false;
    }
    return true;
  }
};

void BM_RaceFrame(benchmark::State& state) {
  std::vector<double> race, frozen;
  std::int64_t races = 0, holes = 0;
  bool cameraReady = false;
  for (auto _ : state) {
    RaceBenchScene scene(7);
    cameraReady = scene.CameraReady();
    race.clear();
    frozen.clear();
    // The swings, the referee and the animators run; the shots are the benchmark's, all five at
    // once every two seconds at powers that differ per racer, so the balls fly together.
    Parvenza::Input::InputSystem::Toggle(false);
    Platform::RoutineHandle fight;
    int frame = 0;
    while (static_cast<int>(race.size()) < kFramesInFlight && frame < 100 * kFramesInFlight) {
      if (!fight.IsRunning()) {
        if (!fight.IsEmpty()) {
          for (const auto& shooter : scene.race.referee->GetShooters()) holes += shooter.currentChunkIndex;
          Parvenza::App::EndRace(scene.race);
        }
        fight = Parvenza::App::BeginRace(scene.race, static_cast<int>(races % 5) + 1);
        Parvenza::Input::InputSystem::Toggle(false);
        ++races;
      }
      if (frame % 120 == 0) {
        int i = 0;
        for (auto* shooter : scene.race.Shooters()) shooter->Shoot(35.0f + 9.0f * static_cast<float>(i++));
      } else if (frame % 120 == 60) {
        for (auto* shooter : scene.race.Shooters()) shooter->CanAskForBall();
      }
      ++frame;
      const bool measured = scene.AllInFlight();
      const double us = scene.TimedFrame();
      if (!measured) continue;
      race.push_back(us);
      // The same scene with time stopped, interleaved.
      Platform::Time::SetTimeScale(0);
      frozen.push_back(scene.TimedFrame());
      Platform::Time::SetTimeScale(1);
    }
    for (const auto& shooter : scene.race.referee->GetShooters()) holes += shooter.currentChunkIndex;
  }
  if (!cameraReady) {
    state.SkipWithError("the service registry never initialised: the camera stood still");
    return;
  }
  if (race.size() < kFramesInFlight / 2) {
    state.SkipWithError("too few frames with five balls in flight");
    return;
  }
  if (holes == 0) {
    state.SkipWithError("no racer ever moved on: the referee did not run");
    return;
  }
  const double median = Percentile(race, 0.5), p99 = Percentile(race, 0.99);
  const double frozenMedian = Percentile(frozen, 0.5);
  state.counters["frames"] = static_cast<double>(race.size());
  state.counters["races"] = static_cast<double>(races);
  state.counters["median_us"] = median;
  state.counters["p99_us"] = p99;
  state.counters["frozen_median_us"] = frozenMedian;
  state.counters["ratio_to_frozen"] = frozenMedian > 0 ? median / frozenMedian : 0;
  state.counters["median_target_ratio"] = median / 330.0;
  state.counters["p99_target_ratio"] = p99 / 600.0;
}
BENCHMARK(BM_RaceFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WholeRace(benchmark::State& state) {
  constexpr int kRaces = 5;
  double gameSeconds = 0, wallSeconds = 0, emptyWall = 0;
  std::int64_t frames = 0;
  int winners = 0;
  for (auto _ : state) {
    for (int r = 0; r < kRaces; ++r) {
      std::int64_t raceFrames = 0;
      {
        RaceBenchScene scene(100 + static_cast<std::uint64_t>(r));
        auto* runner = Platform::SceneObject::Create("RaceRunner")->AddComponent<Parvenza::App::RaceRunner>();
        runner->Run(scene.race, 1, r + 1);
        const auto start = Clock::now();
        while (!runner->Done() && raceFrames < 60 * 60 * 20) {
          scene.clock->Advance(kFrame);
          Platform::Engine::Step();
          ++raceFrames;
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        for (const auto& result : runner->Results()) {
          gameSeconds += result.raceTime;
          if (!result.winners.empty() && !result.timedOut) ++winners;
        }
      }
      // The baseline: as many frames of an empty scene.
      ClearScene();
      auto clock = std::make_shared<Platform::ManualClock>();
      Platform::Engine::SetClock(clock);
      const auto start = Clock::now();
      for (std::int64_t f = 0; f < raceFrames; ++f) {
        clock->Advance(kFrame);
        Platform::Engine::Step();
      }
      emptyWall += std::chrono::duration<double>(Clock::now() - start).count();
      frames += raceFrames;
    }
  }
  if (winners != kRaces) {
    state.SkipWithError("a race ended without a winner");
    return;
  }
  state.counters["races"] = kRaces;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["game_s"] = gameSeconds;
  state.counters["wall_s"] = wallSeconds;
  state.counters["faster_than_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["target_ratio"] = wallSeconds > 0 ? gameSeconds / wallSeconds / 500.0 : 0;
  state.counters["ratio_to_empty_frames"] = emptyWall > 0 ? wallSeconds / emptyWall : 0;
}
BENCHMARK(BM_WholeRace)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
