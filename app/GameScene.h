// GameScene: builds the single game scene in plain code, so a reader sees what talks to what.
// The service registry comes first: its creation starts every service of the build. Then the
// race's parts (course, racers, balls, referee, camera), the skins, coins and keys, the screens
// (menus, shop, free-skin offer, chest room, world cup) and the game routine that runs them race
// after race. Every neighbour a part calls is filled here with the real component.
//
//   GameScene scene = BuildGameScene();
//   scene.race.SetAutopilot(true);     // a headless run: the player swings as the opponents do
//   ... Platform::Engine::Step() ...   // the routine waits for the services, then plays
#pragma once

#include "app/RaceRunner.h"
#include "core/services/ServicesManager.h"
#include "game/chest/ChestManager.h"
#include "game/economy/CoinSystem.h"
#include "game/economy/KeySystem.h"
#include "game/flow/GameRoutine.h"
#include "game/glue/GameSettings.h"
#include "game/menus/GameMenuBehaviour.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CharacterAnimator.h"
#include "game/shop/FreeAdSkinPopup.h"
#include "game/shop/ShopManager.h"
#include "game/skins/SkinSystem.h"
#include "game/worldcup/WorldCupManager.h"
#include "game/worldcup/WorldCupScreen.h"
#include "platform/Handle.h"
#include "platform/UI.h"

namespace Parvenza::App {

struct GameScene {
  Selvik::Services::ServicesManager* services = nullptr;
  // Scene objects: held by handle.
  Platform::Handle<Animations::CharacterAnimator> player;
  Platform::Handle<CameraController> camera;
  Platform::Handle<GameSettings> settings;
  Platform::Handle<Skins::SkinSystem> skins;
  Platform::Handle<Money::CoinSystem> coins;
  Platform::Handle<Money::KeySystem> keys;
  // The race: the course generator, the opponents, every racer's swing and shot cycle, the
  // balls and the referee.
  RaceScene race;
  // The screens and the loop.
  Platform::Handle<Platform::EventSystem> events;
  Platform::Handle<Ui::GameMenuBehaviour> menus;
  Platform::Handle<Shop::ShopManager> shop;
  Platform::Handle<Ui::FreeAdSkinPopup> freeSkinPopup;
  Platform::Handle<Chest::ChestManager> chestRoom;
  WorldCup::WorldCupScreen::Parts worldCup;
  Platform::Handle<Platform::SceneObject> worldCupButton;
  Platform::Handle<Platform::SceneObject> shopButton;
  Platform::Handle<GameRoutine> routine;
};

GameScene BuildGameScene();

}  // namespace Parvenza::App
