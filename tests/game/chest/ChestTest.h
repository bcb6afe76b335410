// ChestTest: the skins fixture with the chest room's screen on a canvas, the game's coin system,
// a shop that records what it is asked, and taps through the event system on objects named as
// the screen names them (paths below the room's content).
//
//   TEST_F(ChestTest, Example) {
//     ChestManager& room = Room();          // two locked chest skins, nine chests
//     room.Open();
//     ASSERT_TRUE(Tap("Chests/Chest0"));
//     EXPECT_EQ(room.CurrentKeyCount(), 2);
//   }
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/manager/AdsManager.h"
#include "backoffice/requests/DataSave.h"
#include "game/chest/ChestManager.h"
#include "game/chest/ChestRoomFactory.h"
#include "game/chest/ChestRoomSettings.h"
#include "game/economy/CoinSystem.h"
#include "platform/SdkMediation.h"
#include "platform/UI.h"
#include "tests/game/skins/SkinsTest.h"
#include "tests/game/support/UiProbe.h"

class ChestTest : public SkinsTest {
 protected:
  using ChestManager = Parvenza::Chest::ChestManager;
  using ChestBehaviour = Parvenza::Chest::ChestBehaviour;
  using ChestRoomSettings = Parvenza::Chest::ChestRoomSettings;

  struct ShopCall {
    std::string what;  // "new <TYPE> <id>" or "open <page> <category>"
  };

  void SetUp() override {
    SkinsTest::SetUp();
    BuildCanvas();
  }

  // A new run over the same store, with a new canvas for the room.
  void Restart() {
    SkinsTest::Restart();
    Platform::SdkMediation::ResetForTests();
    BuildCanvas();
  }

  void BuildCanvas() {
    canvasObject = Platform::SceneObject::Create("Canvas");
    canvasObject->AddComponent<Platform::Canvas>();
    canvasObject->AddComponent<Platform::CanvasScaler>();  // the 720 x 1280 reference on the device's screen
    events = Platform::SceneObject::Create("EventSystem")->AddComponent<Platform::EventSystem>();
  }

  static int Coins() { return Selvik::Shell::DataSave::Get(Parvenza::Money::CoinSystem::kDataKey, 0); }

  ChestManager::ShopLink ShopLink() {
    return {[this](const SkinItemPtr& skin) {
              shopCalls.push_back("new " + Parvenza::SkinTypeName(skin->skinType) + " " + std::to_string(skin->skinId));
            },
            [this](int page, int category) {
              shopCalls.push_back("open " + std::to_string(page) + " " + std::to_string(category));
            }};
  }

  // The catalogue (one chest character and one chest club unless told otherwise) and the room
  // over it, with these settings (the shipped ones by default).
  ChestManager& Room(SkinList chestSkins = {Character(5, "CHEST"), Club(6, "CHEST")},
                     std::shared_ptr<ChestRoomSettings> settings = nullptr) {
    skins = &Catalogue({Character(0), Club(0)}, {}, std::move(chestSkins), {Ball(0)});
    skins->Init();
    auto* coins = Platform::SceneObject::Create("CoinSystem")->AddComponent<Parvenza::Money::CoinSystem>();
    room = Parvenza::Chest::ChestRoomFactory::Build(canvasObject, skins, coins, ShopLink(), std::move(settings));
    Step();
    return *room;
  }

  // A registry with the ads service (its rewarded ad loads in the next frame) or without one.
  void StartAds(bool withAds = true) {
    if (withAds) {
      StartServices({Selvik::Services::Monetization::Ads::AdsManager::kFullName});
    } else {
      StartServices();
    }
    StepFrames(2);
  }

  Platform::SceneObject* Find(const std::string& path) const { return room->Owner()->FindChild("Content/" + path); }

  // A tap on the centre of the named object of the room, through the event system: true when
  // the tap reached that object.
  bool Tap(const std::string& path) {
    Platform::SceneObject* target = Find(path);
    if (!target) ADD_FAILURE() << "no object " << path;
    const bool hit = target && UiProbe::Tap(*events, target);
    Step();
    return hit;
  }

  ChestBehaviour* Chest(int index) const { return room->ChestBehaviours().at(index).Get(); }
  // The first chest still closed, or null.
  ChestBehaviour* ClosedChest() const {
    for (const auto& chest : room->ChestBehaviours())
      if (chest && !chest->clicked) return chest.Get();
    return nullptr;
  }
  std::string ChestPath(const ChestBehaviour* chest) const { return "Chests/" + chest->Owner()->Name(); }
  // Opens closed chests with taps until the keys run out; the shown values, in order.
  std::vector<std::string> SpendKeys() {
    std::vector<std::string> shown;
    while (room->CurrentKeyCount() > 0 && ClosedChest()) {
      ChestBehaviour* chest = ClosedChest();
      if (!Tap(ChestPath(chest))) break;
      shown.push_back(chest->SkinImg()->Owner()->ActiveSelf() ? "skin" : chest->CashValue()->GetText());
    }
    return shown;
  }

  // Opens every chest that can be opened, watching ads for keys (a bounded number of rounds);
  // the shown values, in order.
  std::vector<std::string> OpenEverything() {
    std::vector<std::string> shown;
    for (int round = 0; round < 12; ++round) {
      const std::vector<std::string> more = SpendKeys();
      shown.insert(shown.end(), more.begin(), more.end());
      if (!room->IsMoreKeysOffered()) break;
      room->ClickGetKeys();
      StepFrames(3);
    }
    return shown;
  }

  // Whether a panel group shows and takes input.
  static bool Shown(const Platform::SceneObject* object) {
    const auto* group = object ? object->GetComponent<Platform::PanelGroup>() : nullptr;
    return group && group->Alpha() == 1 && group->Interactable() && group->BlocksRaycasts();
  }
  bool CloseShown() const { return Shown(Find("Close")); }
  bool MoreKeysShown() const { return Shown(Find("MoreKeys")); }

  Platform::SceneObject* canvasObject = nullptr;
  Platform::EventSystem* events = nullptr;
  Parvenza::Skins::SkinSystem* skins = nullptr;
  ChestManager* room = nullptr;
  std::vector<std::string> shopCalls;
};
