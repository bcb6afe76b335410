// parvenza: the game executable. Parses the command line, opens the player's data, builds the
// game scene and runs the frame loop until the frame budget is spent or the player quits. With a
// display (and without --headless) the game plays in a window at real time; otherwise frames
// advance a fixed 1/60 s as fast as the machine allows.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameScene.h"
#include "app/Options.h"
#include "core/services/ServicesManagerEvents.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/UrlOpener.h"
#include "platform/Window.h"

namespace {

using Parvenza::App::Options;

// The window, or nullptr for a headless run (asked for, no display, or no window to be had).
std::unique_ptr<Platform::Window> OpenWindow(const Options& options) {
  if (options.headless || !Platform::Window::DisplayAvailable()) return nullptr;
  Platform::WindowSettings settings;
  if (!options.screenshot.empty()) {
    // The reference canvas, frame by frame at a fixed step: the same picture on every run.
    settings.width = 720;
    settings.height = 1280;
    settings.resizable = false;
    settings.vsync = false;
    settings.frameLimit = 0;
  }
  std::string error;
  auto window = Platform::Window::Open(settings, error);
  if (!window) std::fprintf(stderr, "parvenza: no window (%s), running headless\n", error.c_str());
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!Parvenza::App::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "parvenza: %s\n%s", error.c_str(), Parvenza::App::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(Parvenza::App::Usage().c_str(), stdout);
    return 0;
  }
  if (!options.screenshot.empty() && (options.headless || !Platform::Window::DisplayAvailable())) {
    std::fputs("parvenza: --screenshot needs a display (DISPLAY) and no --headless\n", stderr);
    return 2;
  }
  std::unique_ptr<Platform::Window> window = OpenWindow(options);
  if (!options.screenshot.empty() && !window) return 1;
  const bool headless = !window;
  const bool fixedStep = headless || !options.screenshot.empty();
  // A windowed game runs until the player quits; a headless run and a screenshot have a budget.
  // --races runs until the last race ends (--frames, when given, still caps it).
  const long long frames = options.frames.value_or(
      options.races ? -1
      : headless    ? Parvenza::App::kDefaultHeadlessFrames
                    : (options.screenshot.empty() ? -1 : Parvenza::App::kDefaultScreenshotFrames));
  // A windowed run hands the pages the game opens (privacy, store) to the desktop; a headless
  // one only records them.
  if (!headless) Platform::UrlOpener::Install(Platform::UrlOpener::OpenWithDesktop);

  if (!options.dataDir.empty()) Platform::Resources::SetPersistentDataPath(options.dataDir);
  const std::filesystem::path dataDir = Platform::Resources::PersistentDataPath();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (!Platform::Preferences::Open(dataDir / "preferences.sqlite"))
    std::fprintf(stderr, "parvenza: the player's data in %s could not be opened; playing without saving\n",
                 dataDir.string().c_str());

  const std::uint64_t seed = options.seed ? (Platform::Random::Seed(*options.seed), *options.seed)
                                          : Platform::Random::SeedFromEntropy();
  std::printf("parvenza: seed %llu, data in %s\n", static_cast<unsigned long long>(seed), dataDir.string().c_str());

  std::shared_ptr<Platform::ManualClock> manualClock;
  if (fixedStep) {
    manualClock = std::make_shared<Platform::ManualClock>();
    Platform::Engine::SetClock(manualClock);
    // Frames advance a fixed 1/60 s as fast as the machine allows; real time stays the wall's, so
    // time-outs of outside requests keep their meaning.
    Platform::Engine::SetRealClock(std::make_shared<Platform::SystemClock>());
  }
  Platform::Engine::InstallSignalHandlers();
  Platform::Engine::Start();

  long long frame = 0;
  Selvik::Services::ServicesManagerEvents::AddOnServicesInitialized({nullptr, "parvenza"}, [&frame] {
    std::printf("parvenza: services initialised at frame %lld\n", frame);
  });
  Parvenza::App::GameScene scene = Parvenza::App::BuildGameScene();
  Platform::Handle<Parvenza::App::RaceRunner> runner;
  if (options.races) {
    scene.race.SetAutopilot(true);
    runner = Platform::SceneObject::Create("RaceRunner")->AddComponent<Parvenza::App::RaceRunner>();
    runner->Run(scene.race, *options.races, 0, [](const Parvenza::App::RaceResult& result) {
      std::printf("parvenza: %s\n", Parvenza::App::FormatResult(result).c_str());
      std::fflush(stdout);
    });
  }

  for (; (frames < 0 || frame < frames) && !Platform::Engine::QuitRequested() && !(runner && runner->Done());
       ++frame) {
    if (manualClock) manualClock->Advance(1.0 / 60.0);
    if (window)
      window->RunFrame();  // the window's events, the frame, its picture, vsync or the limiter
    else
      Platform::Engine::Step();
  }
  int status = 0;
  if (window && !options.screenshot.empty()) {
    std::string error;
    if (window->SaveScreenshot(options.screenshot, error)) {
      std::printf("parvenza: screenshot of frame %lld in %s\n", frame, options.screenshot.c_str());
    } else {
      std::fprintf(stderr, "parvenza: the screenshot was not written: %s\n", error.c_str());
      status = 1;
    }
  }
  // Quitting raises focus loss and quit, so every service flushes what it keeps (a closed window
  // has done so already).
  Platform::Engine::Quit();
  window.reset();
  Platform::Preferences::Close();
  std::printf("parvenza: stopped after %lld frames (services %s)\n", frame,
              scene.services && scene.services->IsInitialized() ? "initialised" : "not initialised");
  return status;
}
