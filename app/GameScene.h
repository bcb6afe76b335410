// GameScene: builds the single game scene in plain code, so a reader sees what talks to what.
// The service registry comes first: its creation starts every service of the build.
#pragma once

#include "core/services/ServicesManager.h"

namespace Parvenza::App {

struct GameScene {
  Selvik::Services::ServicesManager* services = nullptr;
};

GameScene BuildGameScene();

}  // namespace Parvenza::App
