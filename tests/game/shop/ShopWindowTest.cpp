// The shop as the window draws it: the shipped catalogue on the 720 x 1280 reference canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

TEST_F(ShopWindowTest, TheShopCoversTheScreenBehindItAndCentresItsGrid) {
  // A screen under the shop in a colour the shop never uses.
  constexpr Platform::Color kBehind{1, 0, 1, 1};
  Platform::SceneObject* under = Parvenza::Ui::Look::Canvas("Under", 0);
  Parvenza::Ui::Look::Panel(under, "Home", {720, 1280}, {0, 0}, kBehind);
  shop->OpenShop();
  Frames(30);
  PictureCheck picture(window->ReadPixels());
  // Neither that screen nor that screen dimmed shows through.
  const Platform::Color backdrop = Parvenza::Ui::Look::Palette::kBackdrop;
  const float a = backdrop.a;
  const Platform::Color dimmed{kBehind.r * (1 - a) + backdrop.r * a, kBehind.g * (1 - a) + backdrop.g * a,
                               kBehind.b * (1 - a) + backdrop.b * a, 1};
  for (const Platform::Color& colour : {kBehind, dimmed})
    EXPECT_LT(picture.FractionNear({0, 0, 720, 1280}, colour, 0.1f), 0.001);

  // Every full row of cells stands in the middle of its page.
  int grids = 0;
  std::vector<Platform::SceneObject*> stack{shop->Owner()};
  while (!stack.empty()) {
    Platform::SceneObject* object = stack.back();
    stack.pop_back();
    for (Platform::SceneObject* child : object->Children()) stack.push_back(child);
    if (object->Name() != "Grid") continue;
    ++grids;
    SCOPED_TRACE(object->Parent()->Name());
    if (object->Children().size() < 4) continue;
    float left = 1e9f, right = -1e9f;
    for (Platform::SceneObject* cell : object->Children()) {
      const auto corners = cell->GetComponent<Platform::RectTransform>()->GetWorldCorners();
      left = std::min(left, corners[0].x);
      right = std::max(right, corners[2].x);
    }
    const auto page = object->Parent()->GetComponent<Platform::RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(left - page[0].x, page[2].x - right, 2.0f);
  }
  EXPECT_GT(grids, 0);
}
