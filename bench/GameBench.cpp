// The whole game: a headless game of 40 races through every mode (wall time, peak resident
// memory, game time simulated per wall second), one frame on the home screen and one in the
// shop with every hidden panel of the scene in place, and the start-up to "services
// initialised" offline, outside the consent region. The game runs are the built executable, as
// a player starts it (a child per run: the service registry is once per process); the frames
// are measured on the game's own scene built in this process.
//
//   build/release/bench/bench_GameBench
//
// Baselines, interleaved: the game executable asked for its usage only (process start and
// exit) for the start-up; for the frames, the same frame with the screens' canvases switched
// off, so the ratio is the screens' share of a frame.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "bench/BenchScene.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The median of the samples (these machines are shared: a mean takes every stall in).
double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  const std::size_t mid = samples.size() / 2;
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(mid), samples.end());
  return samples[mid];
}

// The shipped resources with the outside services the game's services call aimed at names that
// never resolve, so every run is offline; the device outside the consent region (as shipped).
const fs::path& OfflineResources() {
  static const fs::path root = [] {
    fs::path folder = fs::temp_directory_path() / "parvenza-bench-resources";
    fs::remove_all(folder);
    fs::copy(PARVENZA_RESOURCES_DIR, folder, fs::copy_options::recursive);
    std::ofstream(folder / "Services" / "DeviceLocationSettings.json")
        << R"({"ipEchoUrl": "https://ip-echo.invalid", "geoIpUrl": "https://geo-ip.invalid"})";
    std::ofstream(folder / "Location" / "LocationSettings.json") << R"({"geolocationUrl": "https://geolocation.invalid"})";
    return folder;
  }();
  return root;
}

fs::path FreshDataFolder(const std::string& name) {
  fs::path folder = fs::temp_directory_path() / ("parvenza-bench-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

struct ChildRun {
  std::vector<std::string> lines;
  double wallSeconds = 0;
  double firstMatchSeconds = -1;  // wall seconds until a line matched `until`
  long peakRssKb = 0;
  int status = -1;
};

// The game executable with the arguments, its output read line by line; the wall time until a
// line containing `until` (when given) and until exit, and its peak resident memory.
ChildRun RunGame(const std::vector<std::string>& arguments, const std::string& until = {}) {
  ChildRun run;
  // Made here, before the fork: made in the child, every child (the timed ones too) would copy
  // the whole resources folder again before its exec, and the parent would never keep it.
  const std::string resources = OfflineResources().string();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return run;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    setenv("PARVENZA_RESOURCES", resources.c_str(), 1);
    unsetenv("DISPLAY");
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    static std::string program = PARVENZA_EXECUTABLE;
    argv.push_back(program.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::FILE* out = fdopen(fds[0], "r");
  char buffer[4096];
  while (out && std::fgets(buffer, sizeof buffer, out)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (run.firstMatchSeconds < 0 && !until.empty() && line.find(until) != std::string::npos)
      run.firstMatchSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.lines.push_back(std::move(line));
  }
  if (out) std::fclose(out);
  int raw = 0;
  rusage usage{};
  wait4(pid, &raw, 0, &usage);
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.peakRssKb = usage.ru_maxrss;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

void BM_HeadlessGame40Races(benchmark::State& state) {
  const std::regex summary(R"(summary: (\d+) races \(regular (\d+), chest (\d+), world cup (\d+)\), (\d+) won)");
  const std::regex stopped(R"(stopped after (\d+) frames)");
  double wall = 0, gameSeconds = 0, peakMb = 0, wins = 0, regular = 0, chest = 0, worldCup = 0, runs = 0;
  for (auto _ : state) {
    const fs::path data = FreshDataFolder("game40");
    const ChildRun run = RunGame({"--headless", "--races", "40", "--seed", "11", "--data-dir", data.string()});
    state.SetIterationTime(run.wallSeconds);
    std::smatch m;
    int races = 0;
    for (const std::string& line : run.lines) {
      if (std::regex_search(line, m, summary)) {
        races = std::stoi(m[1]);
        regular += std::stoi(m[2]);
        chest += std::stoi(m[3]);
        worldCup += std::stoi(m[4]);
        wins += std::stoi(m[5]);
      } else if (std::regex_search(line, m, stopped)) {
        gameSeconds += std::stod(m[1]) / 60.0;
      }
    }
    if (run.status != 0 || races != 40) {
      const std::string error = "the game did not play its 40 races (status " + std::to_string(run.status) + ", " +
                                std::to_string(races) + " races): " + (run.lines.empty() ? "" : run.lines.back());
      state.SkipWithError(error.c_str());
      return;
    }
    wall += run.wallSeconds;
    peakMb = std::max(peakMb, run.peakRssKb / 1024.0);
    ++runs;
  }
  state.counters["wall_s"] = wall / runs;
  state.counters["peak_rss_MB"] = peakMb;
  state.counters["game_s_per_wall_s"] = gameSeconds / wall;
  state.counters["wins"] = wins / runs;
  state.counters["regular_races"] = regular / runs;
  state.counters["chest_races"] = chest / runs;
  state.counters["world_cup_races"] = worldCup / runs;
}
BENCHMARK(BM_HeadlessGame40Races)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

void BM_StartupToServicesReady(benchmark::State& state) {
  double game = 0, baseline = 0;
  std::vector<double> games, baselines;
  int runs = 0;
  for (auto _ : state) {
    const fs::path data = FreshDataFolder("startup");
    const ChildRun run = RunGame({"--headless", "--frames", "30", "--data-dir", data.string()}, "services initialised");
    const ChildRun bare = RunGame({"--help"});
    if (run.status != 0 || run.firstMatchSeconds < 0 || bare.status != 0) {
      state.SkipWithError("the services were not initialised");
      return;
    }
    state.SetIterationTime(run.firstMatchSeconds);
    game += run.firstMatchSeconds;
    baseline += bare.wallSeconds;
    games.push_back(run.firstMatchSeconds);
    baselines.push_back(bare.wallSeconds);
    ++runs;
  }
  state.counters["startup_ms"] = 1000 * game / runs;
  state.counters["process_start_exit_ms"] = 1000 * baseline / runs;
  state.counters["ratio"] = game / baseline;
  state.counters["startup_median_ms"] = 1000 * Median(games);
  state.counters["process_median_ms"] = 1000 * Median(baselines);
  state.counters["median_ratio"] = Median(games) / Median(baselines);
}
BENCHMARK(BM_StartupToServicesReady)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// ---- Frames on the game's scene, built once in this process ----------------------------------

struct InProcessGame {
  std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>();
  Parvenza::App::GameScene scene;
  std::vector<Platform::SceneObject*> canvases;

  InProcessGame() {
    Platform::Resources::SetRoot(OfflineResources());
    const fs::path data = FreshDataFolder("frames");
    Platform::Resources::SetPersistentDataPath(data);
    Platform::Preferences::Open(data / "preferences.sqlite");
    Platform::Engine::SetClock(clock);
    Platform::Engine::SetRealClock(std::make_shared<Platform::SystemClock>());
    Platform::Engine::Start();
    scene = Parvenza::App::BuildGameScene();
    for (Platform::Canvas* canvas : Platform::FindObjectsOfType<Platform::Canvas>(true)) {
      const std::string& name = canvas->Owner()->Name();
      if (name == "MenusCanvas" || name == "ShopCanvas" || name == "ChestCanvas" || name == "SettingsCanvas")
        canvases.push_back(canvas->Owner());
    }
    // Up to the home screen: the services, the set-up, the first course.
    for (int i = 0; i < 600 && MenuState() != "Home"; ++i) Frame();
    for (int i = 0; i < 60; ++i) Frame();
  }
  void Frame() {
    clock->Advance(1.0 / 60.0);
    Platform::Engine::Step();
  }
  std::string MenuState() const {
    auto* menus = scene.menus.Get();
    auto* animator = menus ? menus->References().mainAnimator : nullptr;
    return animator ? animator->GetCurrentAnimatorStateInfo(0).name : std::string();
  }
  void ShowScreens(bool shown) {
    for (Platform::SceneObject* canvas : canvases) canvas->SetActive(shown);
  }
};

InProcessGame& Game() {
  static InProcessGame game;
  return game;
}

// One frame with the screens up against the same frame without them, in interleaved blocks:
// after each switch a few frames go untimed, so the cost of switching the canvases off and on
// (their disable and enable, the first layout after) is in neither figure.
void TimeFrames(benchmark::State& state, InProcessGame& game) {
  constexpr int kBlock = 50, kSettle = 5;
  double withScreens = 0, without = 0;
  long long withFrames = 0, withoutFrames = 0;
  std::vector<double> withSamples, withoutSamples;
  auto baselineBlock = [&] {
    game.ShowScreens(false);
    for (int i = 0; i < kSettle; ++i) game.Frame();
    for (int i = 0; i < kBlock; ++i) {
      const auto start = Clock::now();
      game.Frame();
      const double frame = std::chrono::duration<double>(Clock::now() - start).count();
      without += frame;
      withoutSamples.push_back(frame);
      ++withoutFrames;
    }
    game.ShowScreens(true);
    for (int i = 0; i < kSettle; ++i) game.Frame();
  };
  for (auto _ : state) {
    const auto start = Clock::now();
    game.Frame();
    const double frame = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(frame);
    withScreens += frame;
    withSamples.push_back(frame);
    if (++withFrames % kBlock == 0) {
      state.PauseTiming();
      baselineBlock();
      state.ResumeTiming();
    }
  }
  state.counters["frame_us"] = 1e6 * withScreens / static_cast<double>(withFrames);
  state.counters["without_screens_us"] = withoutFrames ? 1e6 * without / static_cast<double>(withoutFrames) : 0;
  state.counters["ratio"] = withoutFrames ? (withScreens / withFrames) / (without / withoutFrames) : 0;
  state.counters["frame_median_us"] = 1e6 * Median(withSamples);
  state.counters["without_median_us"] = 1e6 * Median(withoutSamples);
  state.counters["median_ratio"] = withoutSamples.empty() ? 0 : Median(withSamples) / Median(withoutSamples);
}

void BM_HomeScreenFrame(benchmark::State& state) {
  InProcessGame& game = Game();
  if (game.MenuState() != "Home") {
    state.SkipWithError("the home screen is not up");
    return;
  }
  TimeFrames(state, game);
  if (game.MenuState() != "Home") state.SkipWithError("the home screen left while it was timed");
}
BENCHMARK(BM_HomeScreenFrame)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_ShopFrame(benchmark::State& state) {
  InProcessGame& game = Game();
  Parvenza::Shop::ShopManager* shop = game.scene.shop.Get();
  if (!shop) {
    state.SkipWithError("no shop");
    return;
  }
  shop->OpenShop();
  for (int i = 0; i < 60; ++i) game.Frame();
  if (!shop->IsOpen()) {
    state.SkipWithError("the shop did not open");
    return;
  }
  TimeFrames(state, game);
  if (!shop->IsOpen()) state.SkipWithError("the shop closed while it was timed");
  shop->CloseShop();
}
BENCHMARK(BM_ShopFrame)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
