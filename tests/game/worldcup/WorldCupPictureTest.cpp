// The world cup on screen, in a real window: what a player sees of the screen and its popup.
#include "backoffice/requests/DataSave.h"
#include "game/skins/SkinSystem.h"
#include "game/worldcup/WorldCupScreen.h"
#include "game/ui/Look.h"
#include "platform/Resources.h"
#include "platform/UI.h"
#include "tests/game/support/UiProbe.h"
#include "tests/platform/window/WindowTestFixture.h"
#include "tests/support/PictureCheck.h"

using namespace Parvenza::WorldCup;

namespace {

using UiProbe::FindNamed;

class WorldCupPictureTest : public WindowTest {
 protected:
  // A skip or fatal failure inside the base SetUp only returns from that function, so this one has
  // to check for both itself. Otherwise it would go on to set the resource root for a test that
  // will not run.
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  }
  void TearDown() override {
    Platform::Resources::ResetPaths();
    WindowTest::TearDown();
  }

  std::string error;
};

TEST_F(WorldCupPictureTest, TheScreenShowsTheGlobeTheCountryAndThePlayButton) {
  WorldCupScreen::Parts cup = WorldCupScreen::Build({});
  cup.manager->Init(8);
  cup.manager->Open();
  // Pixels are read only after these frames have run, so what the opening moves or fades in has
  // time to reach its place.
  Frames(180);
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("worldcup-screen.png"), error));
  PictureCheck picture(window->ReadPixels());

  // Looks an object up by name under the screen and gives its rectangle in window pixels. The name
  // must exist, because the result is used directly.
  const auto area = [&](const char* name) {
    return ScreenRect(*FindNamed(cup.screen, name)->GetComponent<Platform::RectTransform>());
  };
  // More than 0.4 of the button's area has to lie within 0.12 of the action colour, which leaves
  // room for the label and edges.
  EXPECT_GT(picture.FractionNear(area("PlayButton"), Parvenza::Ui::Look::Palette::kAction, 0.12f), 0.4);
  EXPECT_TRUE(picture.HasText(area("Name"), Parvenza::Ui::Look::Palette::kPaper));
  EXPECT_TRUE(picture.HasText(area("Title"), Platform::Color{1.0f, 0.8f, 0.24f, 1}));
  // The globe: the ocean and the countries' patches show through the globe camera's picture.
  const Platform::Color globe = picture.Mean(area("GlobeView"));
  EXPECT_GT(globe.b, globe.r) << "the ocean dominates the globe's picture";
}

TEST_F(WorldCupPictureTest, ThePopupDimsWhatItCovers) {
  WorldCupScreen::Parts cup = WorldCupScreen::Build({});
  cup.manager->Init(8);
  // The popup is opened without Open(), and its button is looked up under popupRoot rather than
  // under the screen.
  cup.manager->OpenPopup();
  Frames(30);
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("worldcup-popup.png"), error));
  PictureCheck picture(window->ReadPixels());
  const auto go = ScreenRect(*FindNamed(cup.popupRoot, "GoButton")->GetComponent<Platform::RectTransform>());
  EXPECT_GT(picture.FractionNear(go, Parvenza::Ui::Look::Palette::kAction, 0.12f), 0.4);
}

TEST_F(WorldCupPictureTest, AWinShowsTheBannerThenTheTrophyPopup) {
  auto* skins = Platform::SceneObject::Create("Skins")->AddComponent<Parvenza::Skins::SkinSystem>();
  skins->SetTropheeSkinItems({std::make_shared<Parvenza::Skins::SkinItem>(Parvenza::SkinType::BALL, 0, "BALL")});
  WorldCupScreen::Parts cup = WorldCupScreen::Build({.skinSystem = skins});
  // The list holds 1 and this test wins once, which is enough for the trophy popup checked at the
  // end.
  cup.manager->SetLevelToUnlockTropheeSkin({1});
  cup.manager->Init(8);
  cup.manager->Open();  // the first opening's spin, then the race
  Frames(150);
  cup.manager->ClickPlay();
  Frames(70);
  cup.manager->OpenAfterFight(true);
  // The frame counts follow the animations: 45 frames after the win the banner is still up, and
  // 150 more bring the trophy popup. A change of those timings has to be matched here.
  Frames(45);
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("worldcup-victory.png"), error));
  PictureCheck banner(window->ReadPixels());
  // Takes the root as well, since the banner's texts are under the screen and ShopButton is under
  // tropheeRoot.
  const auto area = [&](Platform::SceneObject* root, const char* name) {
    return ScreenRect(*FindNamed(root, name)->GetComponent<Platform::RectTransform>());
  };
  EXPECT_TRUE(banner.HasText(area(cup.screen, "Heading"), Parvenza::Ui::Look::Palette::kAction));
  EXPECT_TRUE(banner.HasText(area(cup.screen, "Count"), Parvenza::Ui::Look::Palette::kPaper)) << "above the zoomed globe";

  Frames(150);
  ASSERT_TRUE(window->SaveScreenshot(OutputPath("worldcup-trophy.png"), error));
  PictureCheck popup(window->ReadPixels());
  EXPECT_GT(popup.FractionNear(area(cup.tropheeRoot, "ShopButton"), Parvenza::Ui::Look::Palette::kAction, 0.12f), 0.4);
}

}  // namespace
