// ShopTest: the skins fixture with a shop built by ShopFactory on a screen-overlay canvas, an
// event system, a coin balance, and taps by control path through the pointer.
//
//   TEST_F(ShopTest, Example) {
//     Build({Character(0), Character(1)}, {}, {}, {Ball(0)});
//     coins->AddInstant(130);
//     shop->OpenShop();
//     Tap(Parvenza::Shop::ShopFactory::kCoinBttn);
//   }
#pragma once

#include <string>

#include "game/economy/CoinSystem.h"
#include "game/shop/FreeAdSkinPopup.h"
#include "game/shop/ShopFactory.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopManager.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "tests/game/skins/SkinsTest.h"
#include "tests/game/support/UiProbe.h"

class ShopTest : public SkinsTest {
 protected:
  using ShopFactory = Parvenza::Shop::ShopFactory;
  using ShopItem = Parvenza::Shop::ShopItem;
  using ShopManager = Parvenza::Shop::ShopManager;

  // The scene: catalogue, coins, canvas, event system, shop (and its popup), all initialised.
  void Build(SkinList coinSkins, SkinList rewarded, SkinList chest, SkinList trophee) {
    skins = &Catalogue(std::move(coinSkins), std::move(rewarded), std::move(chest), std::move(trophee));
    coins = Platform::SceneObject::Create("Coins")->AddComponent<Parvenza::Money::CoinSystem>();
    Platform::SceneObject::Create("Events")->AddComponent<Platform::EventSystem>();
    canvas = Platform::SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
    shop = ShopFactory::Build(canvas->Owner(), skins, coins);
    shop->SetHighlight({0.2f, 0.02f, 6});
    popup = ShopFactory::BuildFreeSkinPopup(canvas->Owner(), skins, shop);
    skins->Init();
    shop->Init();
    Step();
  }

  Platform::SceneObject* Control(const std::string& path) const {
    Platform::SceneObject* found = shop->Owner()->FindChild(path);
    if (!found) found = popup->Owner()->FindChild(path);
    if (!found) ADD_FAILURE() << "no control " << path;
    return found;
  }

  // A tap at the centre of the control, through Input and the event system, then one frame.
  void Tap(const std::string& path) { Tap(Control(path)); }
  void Tap(Platform::SceneObject* control) {
    ASSERT_NE(control, nullptr);
    const Platform::Vector2 centre = UiProbe::CentreOf(*control);
    Platform::Input::FeedPointerDown(0, centre);
    Platform::Input::FeedPointerUp(0, centre);
    Step();
  }

  ShopItem* Cell(SkinType type, int id) const { return shop->GetShopItem(type, id); }
  bool Interactable(const std::string& path) const {
    auto* button = Control(path)->GetComponent<Platform::Button>();
    return button && button->IsInteractable();
  }
  // Frames until the highlight is over (a few seconds of game time at most).
  void FinishHighlight() {
    for (int i = 0; i < 600 && shop->IsHighlighting(); ++i) Step();
  }

  Parvenza::Skins::SkinSystem* skins = nullptr;
  Parvenza::Money::CoinSystem* coins = nullptr;
  Platform::Canvas* canvas = nullptr;
  ShopManager* shop = nullptr;
  Parvenza::Ui::FreeAdSkinPopup* popup = nullptr;
};
