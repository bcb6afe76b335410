// parvenza: the game executable. Parses the command line, opens the player's data, builds the
// game scene and runs the frame loop until the frame budget is spent or the player quits. With a
// display (and without --headless) the game plays in a window at real time, by the mouse;
// otherwise frames advance a fixed 1/60 s as fast as the machine allows and the headless player
// taps the screens (with --races, until that many races are played).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameScene.h"
#include "app/HeadlessPlayer.h"
#include "app/Options.h"
#include "app/SavedState.h"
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
  // Line by line even into a pipe: a reader (scripts, the start-up benchmark) sees each progress
  // line when it happens, not at exit.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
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
    // The calendar starts at the wall's date, so cooldowns saved by one run mean the same to the next.
    manualClock = std::make_shared<Platform::ManualClock>(Platform::SystemClock().UtcMilliseconds());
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
  if (options.level) Parvenza::GameRoutine::SetCurrentLevel(*options.level);
  Parvenza::App::GameScene scene = Parvenza::App::BuildGameScene();
  if (options.coins && scene.coins) scene.coins->AddInstant(*options.coins);
  if (options.keys && scene.keys) scene.keys->AddInstant(*options.keys);
  if (options.coins || options.keys) Platform::Preferences::Save();
  const Parvenza::App::SavedState loaded = Parvenza::App::ReadSavedState(scene.skins.Get(), scene.worldCup.manager);
  std::printf("parvenza: level %d, coins %d, keys %d, skins unlocked %zu\n", loaded.level, loaded.coins, loaded.keys,
              loaded.skins.size());
  // Without a window, or when races are asked for, the headless player taps the screens.
  Platform::Handle<Parvenza::App::HeadlessPlayer> player;
  if (headless || options.races || !options.taps.empty()) {
    player = Platform::SceneObject::Create("HeadlessPlayer")
                 ->AddComponent<Parvenza::App::HeadlessPlayer>(scene, options.races.value_or(Parvenza::App::kMaxRaces),
                                                               seed);
    player->SetOnRace([](const Parvenza::App::RaceLine& line) {
      std::printf("parvenza: %s\n", Parvenza::App::FormatRaceLine(line).c_str());
      std::fflush(stdout);
    });
    if (!options.taps.empty()) {
      player->SetScript(options.taps);
      player->SetOnScriptTap([&frame](const std::string& name) {
        std::printf("parvenza: tapped %s at frame %lld\n", name.c_str(), frame);
        std::fflush(stdout);
      });
    }
  } else {
    scene.race.SetAutopilot(false);
  }
  if (options.reportSaves) {
    std::printf("loaded %s\n", Parvenza::App::FormatSavedState(loaded).c_str());
    // At the end of each frame, before its group commit: what this frame's commit will hold, so
    // whatever a kill leaves in the store has been printed first.
    Platform::Engine::AddEndOfFrameHook([&scene, &frame, &player, last = Parvenza::App::FormatSavedState(loaded), lastScreen = std::string()]() mutable {
      // The screen the player is on, when it changes ("screen Victory, mode world cup").
      if (player) {
        std::string screen = player->TopScreen();
        if (screen != lastScreen) std::printf("screen %lld %s\n", frame, screen.c_str());
        lastScreen = std::move(screen);
      }
      std::string now = Parvenza::App::FormatSavedState(
          Parvenza::App::ReadSavedState(scene.skins.Get(), scene.worldCup.manager));
      if (now != last) {
        std::printf("saved %lld %s\n", frame, now.c_str());
        last = std::move(now);
      } else if (frame % 10 == 0) {
        std::printf("frame %lld\n", frame);
      }
      std::fflush(stdout);
    });
  }

  // With scripted taps the budget counts from the last tap, so a picture shows the same moment
  // whenever the services came up.
  int status = 0;
  long long counted = 0;
  for (; (frames < 0 || counted < frames) && !Platform::Engine::QuitRequested() && !(player && player->Done());
       ++frame) {
    if (manualClock) manualClock->Advance(1.0 / 60.0);
    if (window)
      window->RunFrame();  // the window's events, the frame, its picture, vsync or the limiter
    else
      Platform::Engine::Step();
    if (!player || !player->Scripted() || player->ScriptDone()) ++counted;
    if (player && player->ScriptStuck()) {
      std::fprintf(stderr, "parvenza: no button \"%s\" could be tapped in %d s of play\n", player->NextTap().c_str(),
                   static_cast<int>(Parvenza::App::HeadlessPlayer::kScriptPatience));
      status = 1;
      ++frame;
      break;
    }
  }
  if (player && options.races && !player->Done() && frames >= 0 && counted >= frames)
    std::printf("parvenza: the frame budget ran out with the races unfinished; %s\n", player->Where().c_str());
  if (player && options.races)
    std::printf("parvenza: %s\n", Parvenza::App::FormatSummary(player->Summary()).c_str());
  if (window && !options.screenshot.empty() && status == 0) {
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
