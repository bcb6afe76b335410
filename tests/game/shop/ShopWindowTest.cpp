// The shop as the window draws it: the shipped catalogue on the 720 x 1280 reference canvas.
#include <gtest/gtest.h>

#include "game/economy/CoinSystem.h"
#include "game/shop/ShopFactory.h"
#include "game/shop/ShopManager.h"
#include "game/skins/SkinSystem.h"
#include "game/skins/SkinSystemFactory.h"
#include "game/ui/Look.h"
#include "platform/Resources.h"
#include "platform/UI.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/PictureCheck.h"

namespace {

using Parvenza::Shop::ShopFactory;

class ShopWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!window) return;
    Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
    Platform::SceneObject::Create("Events")->AddComponent<Platform::EventSystem>();
    skins = Parvenza::Skins::SkinSystemFactory::Build(nullptr, {});
    coins = Platform::SceneObject::Create("Coins")->AddComponent<Parvenza::Money::CoinSystem>();
    Platform::SceneObject* canvas = Parvenza::Ui::Look::Canvas("ShopCanvas", 20);
    shop = ShopFactory::Build(canvas, skins, coins);
    skins->Init();
    shop->Init();
  }

  Parvenza::Skins::SkinSystem* skins = nullptr;
  Parvenza::Money::CoinSystem* coins = nullptr;
  Parvenza::Shop::ShopManager* shop = nullptr;
};

}  // namespace

TEST_F(ShopWindowTest, TheShopShowsOnlyTheCurrentPageAndItsButton) {
  coins->AddInstant(500);
  shop->OpenShop();
  Frames(30);
  std::string error;
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("shop.png"), error)) << error;
  PictureCheck picture(window->ReadPixels());

  // The coin page's buy button, in the action colour, in the lower third.
  auto* buy = shop->Owner()->FindChild(ShopFactory::kCoinBttn)->GetComponent<Platform::RectTransform>();
  const auto c = buy->GetWorldCorners();
  const Platform::Rect buyArea{c[0].x + 60, c[0].y + 20, c[2].x - c[0].x - 120, c[2].y - c[0].y - 40};
  EXPECT_LT(buyArea.y + buyArea.height, 1280 / 3.0f + 40);
  EXPECT_GT(picture.FractionNear(buyArea, Parvenza::Ui::Look::Palette::kAction, 0.15f), 0.3);

  // The rewarded page hangs beside the view, clipped: none of its button's colour shows.
  EXPECT_LT(picture.FractionNear({0, 0, 720, 1280}, Parvenza::Ui::Look::Palette::kSecondary, 0.05f), 0.002);
}
