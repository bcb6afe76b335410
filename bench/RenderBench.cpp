// A race frame rendered by the window at 720x1280 under Xvfb and Mesa's software OpenGL: 12 ground
// chunks, 5 racers of 8 meshes each in their own skins, 5 balls with trails in flight, a particle
// burst and a UI of about 30 elements. Measured per frame: the CPU cost of building and submitting
// it (the renderer's walk of the scene and the UI, the vertex buffers filled and handed to GL),
// and the frame's total (render and present, the software rasteriser included). The baseline is
// an empty frame (the sky alone) rendered in the same run, interleaved frame by frame. Reported:
// median and p99 of the build+submit cost, median totals of both sides and their ratio, draw calls
// and triangles per frame. Fails when the frame draws nothing, or passes 100 draw calls.
// BM_RaceFrame draws the tests' demo race; BM_GameRaceFrame the game's own race scene.
//
//   build/release/bench/bench_RenderBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/RaceRunner.h"
#include "bench/BenchScene.h"
#include "core/services/ServicesManager.h"
#include "game/presentation/CameraRigFactory.h"
#include "game/presentation/RacerFactory.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Rendering.h"
#include "platform/UI.h"
#include "platform/Window.h"
#include "tests/support/DemoScene.h"
#include "tests/support/XvfbDisplay.h"

namespace {

using namespace Platform;
using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
  return samples[index];
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The 720x1280 window on the shared Xvfb display, on a fresh engine and the given clock; null
// (the benchmark skipped with the reason) when there is none.
std::unique_ptr<Window> OpenWindow(benchmark::State& state, const std::shared_ptr<ManualClock>& clock) {
  if (!XvfbDisplay::Available()) {
    state.SkipWithError("Xvfb is not installed (Debian package xvfb)");
    return nullptr;
  }
  std::string error;
  if (!XvfbDisplay::StartShared(error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  ClearScene();
  Platform::Engine::SetClock(clock);
  WindowSettings settings;
  settings.width = 720;
  settings.height = 1280;
  settings.vsync = false;
  settings.frameLimit = 0;
  auto window = Window::Open(settings, error);
  if (!window) state.SkipWithError(error.c_str());
  return window;
}

// Times the rendering of the scene standing now, frame after frame as it plays on, against the
// empty frame (every root switched off) interleaved.
void MeasureFrames(benchmark::State& state, Window& window, ManualClock& clock) {
  std::vector<SceneObject*> roots = Platform::Engine::RootObjects();
  auto setScene = [&](bool on) {
    for (SceneObject* root : roots) root->SetActive(on);
  };
  for (int i = 0; i < 30; ++i) {  // warm: trails laid, glyphs in the atlas, buffers grown
    clock.Advance(1.0 / 60);
    window.RunFrame();
  }

  std::vector<double> cpu, total, emptyTotal;
  int drawCalls = 0, triangles = 0, maxDrawCalls = 0;
  for (auto _ : state) {
    clock.Advance(1.0 / 60);
    window.PumpEvents();
    Platform::Engine::Step();
    const auto start = Clock::now();
    window.Render();
    window.Present();
    const auto end = Clock::now();
    const FrameStats& stats = window.LastFrameStats();
    cpu.push_back(stats.buildMilliseconds + stats.submitMilliseconds);
    total.push_back(Milliseconds(end - start));
    drawCalls = stats.drawCalls;
    triangles = stats.triangles;
    maxDrawCalls = std::max(maxDrawCalls, drawCalls);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());

    // The baseline, interleaved: the empty frame.
    state.PauseTiming();
    setScene(false);
    const auto emptyStart = Clock::now();
    window.Render();
    window.Present();
    emptyTotal.push_back(Milliseconds(Clock::now() - emptyStart));
    setScene(true);
    state.ResumeTiming();
  }
  if (triangles < 2000 || drawCalls < 3) state.SkipWithError("the race frame drew next to nothing");
  if (maxDrawCalls > 100) state.SkipWithError("more than 100 draw calls in a race frame");
  state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
  state.counters["total_median_ms"] = Percentile(total, 0.5);
  state.counters["empty_total_median_ms"] = Percentile(emptyTotal, 0.5);
  state.counters["total_vs_empty"] = Percentile(total, 0.5) / std::max(Percentile(emptyTotal, 0.5), 1e-9);
  state.counters["draw_calls"] = maxDrawCalls;
  state.counters["triangles"] = triangles;
}

void BM_RaceFrame(benchmark::State& state) {
  auto clock = std::make_shared<ManualClock>();
  auto window = OpenWindow(state, clock);
  if (!window) return;
  std::unique_ptr<DemoScene> scene(BuildRaceScene());
  MeasureFrames(state, *window, *clock);
  window.reset();
  ClearScene();
}

// The game's own race: the shipped course of the level with its obstacles and flags, the player
// and four opponents in their skins with name labels, swinging, balls with trails, dust, the
// camera following the player.
void BM_GameRaceFrame(benchmark::State& state) {
  auto clock = std::make_shared<ManualClock>();
  auto window = OpenWindow(state, clock);
  if (!window) return;
  Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  Random::Seed(3);
  auto* registry = SceneObject::Create("ServicesManager")
                       ->AddComponent<Selvik::Services::ServicesManager>(
                           std::make_shared<Selvik::Services::ServicesManagerSettings>());
  for (int i = 0; i < 60 && !registry->IsInitialized(); ++i) {
    clock->Advance(1.0 / 60);
    Platform::Engine::Step();
  }
  auto* player = Parvenza::RacerFactory::Spawn(Parvenza::RacerFactory::Kind::Player);
  Parvenza::App::RaceScene race =
      Parvenza::App::BuildRaceScene(player, Parvenza::CameraRigFactory::Build(player->Owner()));
  race.SetAutopilot(true);
  for (int i = 0; i < 240; ++i) {  // four seconds in: every racer has swung, balls are in flight
    clock->Advance(1.0 / 60);
    window->RunFrame();
  }
  MeasureFrames(state, *window, *clock);
  window.reset();
  ClearScene();
}

BENCHMARK(BM_RaceFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameRaceFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
