// WorldCupScreen: builds the world cup into the game scene as the editor would: the manager and
// its content, the globe (a sphere with one patch per country, filmed into a texture by a camera
// of its own), the world-cup screen, the popup announcing it and the trophy-skin popup, every
// reference set and every button wired. Portrait layout on the 720 x 1280 reference canvas.
//
//   WorldCupScreen::Parts cup = WorldCupScreen::Build({.skinSystem = skins});
//   cup.manager->SetNeighbours({.clickWorldCup = [menus] { menus->ClickWorldCup(); }, ...});
//   cup.manager->Init(level);
//
// Object names (the tests click by them): "WorldCupScreen" with "PlayButton",
// "ChangeCountryButton", "InstantPlayButton", "CloseButton"; "WorldCupPopup" with "GoButton";
// "TropheeSkinPopup" with "ShopButton" and "CloseButton". Controllers and content come from
// resources/WorldCup; a missing file is logged and that part is left without animation.
#pragma once

#include "game/skins/SkinSystem.h"
#include "game/worldcup/PlanetController.h"
#include "game/worldcup/TropheeSkinPopup.h"
#include "game/worldcup/WorldCupContent.h"
#include "game/worldcup/WorldCupManager.h"
#include "game/worldcup/WorldCupPopup.h"
#include "platform/Animation.h"
#include "platform/SceneObject.h"
#include "platform/scene3d/Camera.h"
#include "platform/ui/Canvas.h"

namespace Parvenza::WorldCup {

class WorldCupScreen {
 public:
  // The globe stands far above the course, on a layer of its own that only its camera sees.
  static constexpr float kGlobeHeight = 400;
  static constexpr int kGlobeLayer = 9;
  static constexpr float kGlobeRadius = 1;
  // Degrees about x that bring the northern half towards the camera.
  static constexpr float kGlobeTilt = -28;
  static constexpr int kGlobeTextureSize = 512;
  // Over the home screen and the race UI; the popups over the screen.
  static constexpr int kScreenSortingOrder = 20;
  static constexpr int kPopupSortingOrder = 30;

  struct Options {
    Skins::SkinSystem* skinSystem = nullptr;
    const char* contentPath = WorldCupContent::kPath;
  };

  struct Parts {
    WorldCupManager* manager = nullptr;
    PlanetController* planet = nullptr;
    WorldCupPopup* popup = nullptr;
    Ui::TropheeSkinPopup* tropheePopup = nullptr;
    Platform::SceneObject* screen = nullptr;        // the world-cup screen's root
    Platform::SceneObject* popupRoot = nullptr;
    Platform::SceneObject* tropheeRoot = nullptr;
    Platform::Camera* globeCamera = nullptr;
  };

  static Parts Build(const Options& options);

  // A world-cup button for the home screen under `parent`, its animator ("locked", "under_level",
  // "available") handed to the manager; a click opens the world cup when it is unlocked.
  static Platform::SceneObject* BuildHomeButton(Platform::SceneObject* parent, WorldCupManager* manager);
};

}  // namespace Parvenza::WorldCup
