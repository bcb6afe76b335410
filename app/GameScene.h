// GameScene: builds the single game scene in plain code, so a reader sees what talks to what.
// The service registry comes first: its creation starts every service of the build.
#pragma once

#include "app/RaceRunner.h"
#include "core/services/ServicesManager.h"
#include "game/glue/GameSettings.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CharacterAnimator.h"
#include "game/skins/SkinSystem.h"
#include "platform/Handle.h"

namespace Parvenza::App {

struct GameScene {
  Selvik::Services::ServicesManager* services = nullptr;
  // The player's racer (the skin catalogue dresses it), the camera that follows it, and the
  // settings panel. Scene objects: held by handle.
  Platform::Handle<Animations::CharacterAnimator> player;
  Platform::Handle<CameraController> camera;
  Platform::Handle<GameSettings> settings;
  // The skin catalogue: the player's equipment and the preview rigs.
  Platform::Handle<Skins::SkinSystem> skins;
  // The race: the course generator, the opponents, every racer's swing and shot cycle, the
  // balls and the referee.
  RaceScene race;
};

GameScene BuildGameScene();

}  // namespace Parvenza::App
