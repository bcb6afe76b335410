// ShopFactory: builds the shop panel and the free-skin popup as UI under a canvas laid out on
// the 720 x 1280 portrait reference: coin and trophy counters at the top, the showcase of the
// selected skin, the three category buttons, and per category a paged view of cells with each
// page's big action button in the lower third. Every control is named, so screens and tests
// reach it by path ("Shop/Pages/CoinBttn" ...).
//
//   Parvenza::Shop::ShopManager* shop = Parvenza::Shop::ShopFactory::Build(canvas, skins, coins);
//   shop->Init();   // at the game's set-up, after SkinSystem::Init
//   auto* popup = Parvenza::Shop::ShopFactory::BuildFreeSkinPopup(canvas, skins, shop);
//
// The panel starts hidden (group opacity 0, input off). Main thread only.
#pragma once

#include "platform/rendering/Color.h"

namespace Platform {
class SceneObject;
}
namespace Parvenza::Money {
class CoinSystem;
}
namespace Parvenza::Skins {
class SkinSystem;
}
namespace Parvenza::Ui {
class FreeAdSkinPopup;
}
namespace Parvenza::WorldCup {
class WorldCupManager;
}

namespace Parvenza::Shop {

class ShopManager;

class ShopFactory {
 public:
  ShopFactory() = delete;

  // Names of the controls (paths below the shop's root object "Shop").
  static constexpr const char* kRootName = "Shop";
  static constexpr const char* kCloseBttn = "TopBar/CloseBttn";
  static constexpr const char* kCoinBttn = "Tabs/CharactersTab/Buttons/CoinsPage/CoinBttn";
  static constexpr const char* kClubCoinBttn = "Tabs/ClubsTab/Buttons/CoinsPage/CoinBttn";
  static constexpr const char* kCharacterRewardedBttn = "Tabs/CharactersTab/Buttons/RewardedPage/RewardedBttn";
  static constexpr const char* kClubRewardedBttn = "Tabs/ClubsTab/Buttons/RewardedPage/RewardedBttn";
  // The category buttons: "Categories/Category0" (characters), 1 (clubs), 2 (balls).
  static constexpr const char* kCategoryPrefix = "Categories/Category";
  static constexpr const char* kPopupRootName = "FreeSkinPopup";

  // The shop under the canvas object, with its manager on the root; the skins, coins and world
  // cup are the scene's (the world cup may also be given later, before Init). Its own event
  // system is not made here: the scene has one.
  static ShopManager* Build(Platform::SceneObject* canvas, Skins::SkinSystem* skins, Money::CoinSystem* coins,
                            WorldCup::WorldCupManager* worldCup = nullptr);
  // The free-skin popup (hidden): an offer card with "Watch" and "No thanks".
  static Ui::FreeAdSkinPopup* BuildFreeSkinPopup(Platform::SceneObject* canvas, Skins::SkinSystem* skins,
                                                 ShopManager* shop);
};

}  // namespace Parvenza::Shop
