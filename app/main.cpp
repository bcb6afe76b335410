// parvenza: the game executable. Parses the command line, opens the player's data, builds the
// game scene and runs the frame loop until the frame budget is spent or the player quits.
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

namespace {

using Parvenza::App::Options;

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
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
  // There is no window layer yet: every run is headless.
  const bool headless = true;
  if (!options.headless && HasDisplay())
    std::fputs("parvenza: no window yet, running headless\n", stdout);
  const long long frames = options.frames.value_or(Parvenza::App::kDefaultHeadlessFrames);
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
  if (headless) {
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

  for (; frame < frames && !Platform::Engine::QuitRequested(); ++frame) {
    if (manualClock) manualClock->Advance(1.0 / 60.0);
    Platform::Engine::Step();
  }
  // Quitting raises focus loss and quit, so every service flushes what it keeps.
  Platform::Engine::Quit();
  Platform::Preferences::Close();
  std::printf("parvenza: stopped after %lld frames (services %s)\n", frame,
              scene.services && scene.services->IsInitialized() ? "initialised" : "not initialised");
  return 0;
}
