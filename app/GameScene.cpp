#include "app/GameScene.h"

#include <memory>

#include "core/persistence/DataCache.h"
#include "core/runtime/MainThreadExecutor.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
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
  return scene;
}

}  // namespace Parvenza::App
