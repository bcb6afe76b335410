#include "app/GameScene.h"

#include <exception>
#include <memory>
#include <string>

#include "backoffice/models/SharedDataVersionSaver.h"
#include "core/persistence/DataCache.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/tools/SelvikerChecker.h"
#include "game/chest/ChestRoomFactory.h"
#include "game/flow/RandomFlags.h"
#include "game/flow/RandomNames.h"
#include "game/glue/Abtest.h"
#include "game/glue/Analparvenza.h"
#include "game/glue/GameSettingsTemplate.h"
#include "game/glue/LocationManager.h"
#include "game/menus/GameMenuLayout.h"
#include "game/presentation/CameraRigFactory.h"
#include "game/presentation/PlayerAnimator.h"
#include "game/presentation/RacerFactory.h"
#include "game/race/RaceCheats.h"
#include "game/shop/ShopFactory.h"
#include "game/skins/SkinSystemFactory.h"
#include "game/ui/Layout.h"
#include "game/ui/Look.h"
#include "game/ui/MoneyCounter.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "services/consent/GDPRConfig.h"
#include "services/consent/GDPRPopUpTemplate.h"
#include "services/consent/SelvikGDPRPopUp.h"

namespace Parvenza::App {

using Selvik::Services::ServicesManager;
using Selvik::Services::ServicesManagerSettings;

namespace {

// Canvas sorting orders: the menus (with the settings on the home screen) under the shop and the
// chest room, which open over them; the world cup draws its own canvases above these
// (WorldCupScreen), the consent popup above all.
constexpr int kMenusOrder = 10;
constexpr int kShopOrder = 14;
constexpr int kChestOrder = 16;

// The referee's race to its end. A race still running after RaceRunner::kMaxRaceSeconds of game
// time is ended as a loss, so no seed can hold the loop on one race for ever.
Platform::Routine RunFight(Platform::Handle<ShooterSystem> referee) {
  if (!referee) co_return;
  const Platform::RoutineHandle fight = referee->StartFight();
  const double start = Platform::Time::Time();
  while (fight.IsRunning()) {
    if (referee && referee->RaceInProgress() && Platform::Time::Time() - start > RaceRunner::kMaxRaceSeconds) {
      Platform::Log::Error("[Game] The race has no winner after " +
                           std::to_string(static_cast<int>(RaceRunner::kMaxRaceSeconds)) + " s: ended as a loss.");
      referee->InstantLose();
    }
    co_await Platform::NextFrame{};
  }
}

// The menus' calls into the referee, the offer, the chest room and the world cup.
Ui::GameMenuBehaviour::Neighbours MenuNeighbours(const GameScene& scene) {
  Platform::Handle<ShooterSystem> referee = scene.race.referee;
  Platform::Handle<Ui::FreeAdSkinPopup> popup = scene.freeSkinPopup;
  Platform::Handle<Chest::ChestManager> room = scene.chestRoom;
  Platform::Handle<WorldCup::WorldCupManager> cup(scene.worldCup.manager);
  Ui::GameMenuBehaviour::Neighbours n;
  n.standings = [referee] {
    std::vector<Ui::GameMenuBehaviour::Standing> standings;
    if (!referee) return standings;
    for (const ShooterSystem::Shooter& shooter : referee->GetShooters()) {
      const ShooterController* controller = shooter.shooterController.Get();
      if (!controller) continue;
      const Animations::CharacterAnimator* view = controller->CharacterAnimator();
      standings.push_back({shooter.currentChunkIndex, view ? view->CharacterName() : std::string(), controller->IsPlayer()});
    }
    return standings;
  };
  n.openFreeAdSkinPopup = [popup] {
    if (popup) popup->Open();
  };
  n.openChestRoom = [room] {
    if (room) room->Open();
  };
  n.isAnyWorldLeft = [cup] { return cup && cup->IsAnyWorldLeft(); };
  n.currentCountryName = [cup] { return cup ? cup->GetCurrentWorldName() : std::string(); };
  n.currentCountryFlag = [cup]() -> std::shared_ptr<Platform::Sprite> { return cup ? cup->GetCurrentWorldFlag() : nullptr; };
  n.openWorldCupAfterFight = [cup](bool victory) {
    if (cup) cup->OpenAfterFight(victory);
  };
  return n;
}

// The routine's calls into the race, the camera, the skins, the shop and the world cup.
GameRoutine::Race RoutineRace(const GameScene& scene) {
  RaceScene race = scene.race;
  Platform::Handle<CameraController> camera = scene.camera;
  Platform::Handle<Skins::SkinSystem> skins = scene.skins;
  Platform::Handle<Shop::ShopManager> shop = scene.shop;
  Platform::Handle<WorldCup::WorldCupManager> cup(scene.worldCup.manager);
  Platform::Handle<Chest::ChestManager> room = scene.chestRoom;
  GameRoutine::Race r;
  r.initManagers = [skins, cup, shop, room](int level) {
    if (skins) skins->Init();
    if (cup) cup->Init(level);
    if (shop) shop->Init();
    // A chest-room visit a kill cut short is taken up over the first home screen.
    if (room && Chest::ChestManager::HasUnfinishedVisit() && !room->Resume())
      Platform::Log::Warning("[Game] The unfinished chest-room visit could not be taken up.");
  };
  r.buildCourse = [race, camera](int level, GameMode mode, bool revived) {
    Map::MapGenerator* map = race.map.Get();
    ShooterSystem* referee = race.referee.Get();
    if (!map || !referee) return;
    referee->PlaceShooters(map->InitChunks(level, mode, revived), race.Shooters());
    if (camera) camera->InitGame();
    Input::InputSystem::Init();
  };
  r.setWorldCupBiome = [race, cup] {
    if (race.map && cup) race.map->SetWorldCupBiome(cup->GetCurrentCountryColors());
  };
  r.setBigReward = [race, camera](GameMode mode) {
    if (camera) camera->FakeLoad();
    if (race.map) race.map->SetBigReward(mode);
  };
  r.startCooldown = [camera] {
    if (camera) camera->StartCooldown();
  };
  r.toggleInputs = [](bool on) { Input::InputSystem::Toggle(on); };
  r.startFight = [race] { return RunFight(race.referee); };
  r.didPlayerWin = [race] { return race.referee && race.referee->DidPlayerWin(); };
  r.isWinner = [race](int i) {
    if (i < 0 || i >= static_cast<int>(race.racers.size())) return false;
    const ShooterController* shooter = race.racers[static_cast<std::size_t>(i)].shooter.Get();
    return shooter && shooter->IsWinner();
  };
  r.completionRatio = [race] { return race.referee ? race.referee->GetPlayerRatio() : 0.0f; };
  r.cleanAllBalls = [race, camera] {
    if (race.balls) race.balls->CleanAllBalls();
    if (camera) camera->EndFight();
  };
  r.cleanMap = [race] {
    if (race.map) race.map->CleanMap();
  };
  r.toggleWorldCupMenuButton = [cup](bool show) {
    if (cup) cup->ToggleMenuBttn(show);
  };
  r.isWorldCupAvailable = [cup] { return cup && cup->IsAvailable(); };
  r.openWorldCupPopupAndUnlock = [cup] {
    if (!cup) return;
    cup->OpenPopup();
    cup->Unlock();
  };
  // The level progression is in the user-data store already, and a won country joins it; it goes
  // to the file now rather than at the frame's end, so a kill on the end screen keeps the result.
  r.onRaceResult = [cup](int, GameMode mode, bool won) {
    if (won && mode == GameMode::WORLD_CUP && cup) cup->RecordVictory();
    Platform::Preferences::Save();
  };
  return r;
}

}  // namespace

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
  // makes one preview rig per skin; the balls are the racers' ball skins. The game routine runs
  // its set-up with the other managers'.
  scene.skins = Parvenza::Skins::SkinSystemFactory::Build(scene.player.Get(), scene.race.Opponents());
  UseBallSkins(scene.race, scene.skins.Get());
  // On staff devices only: end the race now, unlock every skin.
  Parvenza::RaceCheats::RegisterConsoleCommands(scene.race.referee.Get(), scene.skins.Get());

  // Coins (earned in the chest room, spent in the shop) and keys.
  Platform::SceneObject* money = Platform::SceneObject::Create("Money");
  scene.coins = money->AddComponent<Money::CoinSystem>();
  scene.keys = money->AddComponent<Money::KeySystem>();

  // The screens: one event system for every canvas; the menus around each race.
  scene.events = Platform::SceneObject::Create("EventSystem")->AddComponent<Platform::EventSystem>();
  Platform::SceneObject* menusCanvas = Ui::Look::Canvas("MenusCanvas", kMenusOrder);
  scene.menus = Ui::GameMenuLayout::Build(menusCanvas, static_cast<int>(scene.race.racers.size()));
  Ui::GameMenuBehaviour* menus = scene.menus.Get();
  menus->SetSkinSystem(scene.skins.Get());
  menus->SetPlayerAnimator(dynamic_cast<Animations::PlayerAnimator*>(scene.player.Get()));
  std::vector<Animations::CharacterAnimator*> racers;
  for (const RaceRacer& racer : scene.race.racers)
    if (racer.view) racers.push_back(racer.view.Get());
  menus->SetCharacterAnimators(racers);
  if (auto* banner = menus->References().scoreBanner; banner && scene.race.referee) {
    Platform::Handle<Ui::PerfectModeAnimator> held(banner);
    scene.race.referee->onPlayerShoot.Add([held](int shots) {
      if (held) held->Shoot(shots);
    });
    scene.race.referee->onPlayerPerfect.Add([held] {
      if (held) held->Flash();
    });
  }

  // The shop and its free-skin offer.
  Platform::SceneObject* shopCanvas = Ui::Look::Canvas("ShopCanvas", kShopOrder);
  scene.shop = Shop::ShopFactory::Build(shopCanvas, scene.skins.Get(), scene.coins.Get());
  scene.freeSkinPopup = Shop::ShopFactory::BuildFreeSkinPopup(shopCanvas, scene.skins.Get(), scene.shop.Get());
  Platform::Handle<Shop::ShopManager> shop = scene.shop;
  auto addJustUnlockedSkin = [shop](const Skins::SkinItemPtr& skin) {
    if (shop) shop->AddJustUnlockedSkin(skin);
  };
  auto openShopAt = [shop](int page, int category) {
    if (shop) shop->OpenShopAt(page, category);
  };

  // The chest room, reached from the end screen of a chest race.
  Platform::SceneObject* chestCanvas = Ui::Look::Canvas("ChestCanvas", kChestOrder);
  scene.chestRoom = Chest::ChestRoomFactory::Build(chestCanvas, scene.skins.Get(), scene.coins.Get(),
                                                   {.addJustUnlockedSkin = addJustUnlockedSkin, .openShopAt = openShopAt});

  // The world cup: its screens, its home-screen button, and its trophies counted by the shop.
  scene.worldCup = WorldCup::WorldCupScreen::Build({.skinSystem = scene.skins.Get()});
  Platform::SceneObject* home = menus->Owner()->FindChild("HomeScreen");
  WorldCup::WorldCupManager* cup = scene.worldCup.manager;
  if (cup) {
    Platform::Handle<Ui::GameMenuBehaviour> heldMenus(menus);
    cup->SetNeighbours({.clickWorldCup =
                            [heldMenus] {
                              if (heldMenus) heldMenus->ClickWorldCup();
                            },
                        .addJustUnlockedSkin = addJustUnlockedSkin});
    scene.shop->SetWorldCupManager(cup);
  }
  if (auto* trophee = scene.worldCup.tropheePopup)
    trophee->SetOpenShopAt([openShopAt](int page, SkinType type) { openShopAt(page, static_cast<int>(type)); });
  if (home) {
    scene.worldCupButton = WorldCup::WorldCupScreen::BuildHomeButton(home, cup);
    // The shop's button mirrors the world cup's, on the left.
    Platform::Button* shopButton = Ui::Look::BigButton(home, "ShopButton", "SHOP", Ui::Look::kActionY + 170,
                                                       Ui::Look::Palette::kSecondary, {200, 112},
                                                       -(360 - Ui::Look::kMargin - 100));
    shopButton->OnClick.Add([shop] {
      if (shop) shop->OpenShop();
    });
    scene.shopButton = shopButton->Owner();
  }
  // The balances at the top of the home and end screens: coins on the left, keys in the centre
  // (the settings button takes the right corner).
  if (Platform::SceneObject* header = menus->Owner()->FindChild("Header")) {
    Ui::MoneyCounter::Build(header, "Coins", Ui::Look::Palette::kCoin, -1, scene.coins.Get());
    Ui::MoneyCounter::Build(header, "Keys", Ui::Look::Palette::kKey, 0, scene.keys.Get());
  }
  // The settings: a corner button of the home screen and its popup, over the home screen's
  // tap area (a panel made last draws and takes taps over the others).
  if (home) {
    Platform::SceneObject* panel = Platform::Instantiate(*Parvenza::GameSettingsTemplate::Build(), home);
    Ui::Layout::Fill(panel);
    scene.settings = panel->GetComponent<Parvenza::GameSettings>();
  }
  menus->SetNeighbours(MenuNeighbours(scene));

  // The loop: services, set-up, then race after race.
  Platform::SceneObject* loop = Platform::SceneObject::Create("GameRoutine");
  auto* names = loop->AddComponent<RandomNames>(RandomNames::Load());
  auto* flags = loop->AddComponent<RandomFlags>(RandomFlags::Load());
  auto* routine = loop->AddComponent<GameRoutine>();
  routine->SetMenus(menus);
  routine->SetRacers(racers);
  routine->SetPools(names, flags);
  routine->SetRace(RoutineRace(scene));
  scene.routine = routine;
  return scene;
}

}  // namespace Parvenza::App
