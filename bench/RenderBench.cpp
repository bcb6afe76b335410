// A race frame rendered by the window at 720x1280 under Xvfb and Mesa's software OpenGL: 12 ground
// chunks, 5 racers of 8 meshes each in their own skins, 5 balls with trails in flight, a particle
// burst and a UI of about 30 elements. Measured per frame: the CPU cost of building and submitting
// it (the renderer's walk of the scene and the UI, the vertex buffers filled and handed to GL),
// and the frame's total (render and present, the software rasteriser included). The baseline is
// an empty frame (the sky alone) rendered in the same run, interleaved frame by frame. Reported:
// median and p99 of the build+submit cost, median totals of both sides and their ratio, draw calls
// and triangles per frame. Fails when the frame draws nothing, or passes 100 draw calls.
//
//   build/release/bench/bench_RenderBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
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

void BM_RaceFrame(benchmark::State& state) {
  if (!XvfbDisplay::Available()) {
    state.SkipWithError("Xvfb is not installed (Debian package xvfb)");
    return;
  }
  std::string error;
  if (!XvfbDisplay::StartShared(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine::ResetForTests();
  auto clock = std::make_shared<ManualClock>();
  Engine::SetClock(clock);
  WindowSettings settings;
  settings.width = 720;
  settings.height = 1280;
  settings.vsync = false;
  settings.frameLimit = 0;
  auto window = Window::Open(settings, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::unique_ptr<DemoScene> scene(BuildRaceScene());
  // The baseline's empty frame: the same window with every root of the scene switched off.
  std::vector<SceneObject*> roots = Engine::RootObjects();
  auto setScene = [&](bool on) {
    for (SceneObject* root : roots) root->SetActive(on);
  };
  for (int i = 0; i < 30; ++i) {  // warm: trails laid, glyphs in the atlas, buffers grown
    clock->Advance(1.0 / 60);
    window->RunFrame();
  }

  std::vector<double> cpu, total, emptyTotal;
  int drawCalls = 0, triangles = 0, maxDrawCalls = 0;
  for (auto _ : state) {
    clock->Advance(1.0 / 60);
    window->PumpEvents();
    Engine::Step();
    const auto start = Clock::now();
    window->Render();
    window->Present();
    const auto end = Clock::now();
    const FrameStats& stats = window->LastFrameStats();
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
    window->Render();
    window->Present();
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
  state.counters["draw_calls"] = drawCalls;
  state.counters["triangles"] = triangles;
  window.reset();
  Engine::ResetForTests();
}

BENCHMARK(BM_RaceFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
