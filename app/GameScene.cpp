#include "app/GameScene.h"

#include <exception>
#include <memory>

#include "backoffice/models/SharedDataVersionSaver.h"
#include "core/persistence/DataCache.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/tools/SelvikerChecker.h"
#include "game/glue/Abtest.h"
#include "game/glue/Analparvenza.h"
#include "game/glue/GameSettingsTemplate.h"
#include "game/glue/LocationManager.h"
#include "game/presentation/CameraRigFactory.h"
#include "game/presentation/RacerFactory.h"
#include "game/race/RaceCheats.h"
#include "game/skins/SkinSystemFactory.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/UI.h"
#include "services/consent/GDPRConfig.h"
#include "services/consent/GDPRPopUpTemplate.h"
#include "services/consent/SelvikGDPRPopUp.h"

namespace Parvenza::App {

using Selvik::Services::ServicesManager;
using Selvik::Services::ServicesManagerSettings;

GameScene BuildGameScene() {
  GameScene scene;
  // The bridge from other threads exists from the first frame, before any service queues work.
  Selvik::Shell::MainThreadExecutor::initEngineThread(false);
  // The cache's load hook: from now on every loss of focus saves its key list and flushes the store.
  Selvik::Shell::DataCache::OnGameStart();
  // The staff check's load hook: a warning on an enforcing Android test build, nothing otherwise.
  Selvik::Tools::SelvikerChecker::OnGameStartStatic();
  // The version goes to the cross-game store, which is off (encrypted, not kept). Its encryption
  // needs the deployment's pass phrase; without one the game goes on and says so.
  try {
    Selvik::Services::ExternalServices::DevTools::SharedDataVersionSaver::OnGameStart();
  } catch (const std::exception& error) {
    Platform::Log::Warning(std::string("[Game] The version was not recorded in the shared data: ") + error.what());
  }

  // The consent popup that the first launch shows inside the consent region (templates are code).
  namespace GDPR = Selvik::Services::ExternalServices::GDPR;
  GDPR::GDPRConfig::Instance()->PopUpTemplate = GDPR::GDPRPopUpTemplate::Build();

  auto settings = Platform::Resources::Load<ServicesManagerSettings>(ServicesManagerSettings::kResourcePath);
  if (!settings) {
    Platform::Log::Error(std::string("[Game] Settings asset \"") + ServicesManagerSettings::kResourcePath +
                         "\" is missing: starting without services.");
    settings = std::make_shared<ServicesManagerSettings>();
  }
  auto* registryObject = Platform::SceneObject::Create("ServicesManager");
  scene.services = registryObject->AddComponent<ServicesManager>(settings);

  // The game's glue: its A/B tests, its analytics vocabulary, the location check (it starts at
  // once) and, on staff devices only, the console commands that change the location's answer.
  Parvenza::Abtest::Configure();
  Platform::SceneObject::Create("Game")->AddComponent<Parvenza::Analparvenza>();
  Parvenza::LocationManager::Instance();
  Parvenza::LocationManager::RegisterConsoleCommands();

  // The player's racer and the camera that follows it through the race loop's framings.
  scene.player = Parvenza::RacerFactory::Spawn(Parvenza::RacerFactory::Kind::Player);
  scene.camera = Parvenza::CameraRigFactory::Build(scene.player->Owner());

  // The race's parts: the course, four opponents, the swings, the balls and the referee.
  scene.race = BuildRaceScene(scene.player.Get(), scene.camera.Get());

  // The skin catalogue dresses the player in its saved skins and the opponents at random, and
  // makes one preview rig per skin; the balls are the racers' ball skins. Its set-up belongs to
  // the game routine's; until that routine exists the scene runs it here.
  scene.skins = Parvenza::Skins::SkinSystemFactory::Build(scene.player.Get(), scene.race.Opponents());
  scene.skins->Init();
  UseBallSkins(scene.race, scene.skins.Get());
  // On staff devices only: end the race now, unlock every skin.
  Parvenza::RaceCheats::RegisterConsoleCommands(scene.race.referee.Get(), scene.skins.Get());

  // The screen's UI: the canvas, its event system and the settings panel.
  auto* canvas = Platform::SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
  Platform::SceneObject::Create("EventSystem")->AddComponent<Platform::EventSystem>();
  Platform::SceneObject* panel = Platform::Instantiate(*Parvenza::GameSettingsTemplate::Build(), canvas->Owner());
  scene.settings = panel->GetComponent<Parvenza::GameSettings>();
  return scene;
}

}  // namespace Parvenza::App
