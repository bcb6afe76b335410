#include "game/menus/GameMenuBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/runtime/MainThreadExecutor.h"
#include "game/menus/GameMenuLayout.h"
#include "game/skins/SkinItem.h"
#include "game/skins/SkinSystem.h"
#include "game/ui/Look.h"
#include "game/ui/ScreenTransition.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/game/support/UiProbe.h"
#include "tests/support/EngineFixture.h"

namespace {

using Parvenza::GameMode;
using Parvenza::Ui::GameMenuBehaviour;
using Platform::SceneObject;

class GameMenuTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Rewarded displays settle through the main-thread executor, as in the game scene.
    Selvik::Shell::MainThreadExecutor::initEngineThread(false);
    const UiProbe::Screen screen = UiProbe::PortraitScreen();
    canvas = screen.canvas;
    events = screen.events;
    menus = Parvenza::Ui::GameMenuLayout::Build(canvas, 5);
    GameMenuBehaviour::Neighbours neighbours;
    neighbours.isRewardedReady = [this] { return rewardedReady; };
    neighbours.openFreeAdSkinPopup = [this] { ++offers; };
    neighbours.openChestRoom = [this] { ++chestRooms; };
    neighbours.standings = [this] { return standings; };
    menus->SetNeighbours(neighbours);
    menus->Init();
    Step();
  }

  SceneObject* Find(const std::string& path) const {
    SceneObject* object = menus->Owner()->FindChild(path);
    EXPECT_NE(object, nullptr) << path;
    return object;
  }
  // A tap on the object's centre, as a player's finger; true when it reached a button.
  bool Tap(const std::string& path) {
    SceneObject* hit = events->Click(UiProbe::CentreOf(*Find(path)));
    if (hit && hit->Name() != path.substr(path.rfind('/') + 1)) ADD_FAILURE() << path << " tapped " << hit->Name();
    return hit != nullptr;
  }
  bool Shown(const std::string& path) const {
    SceneObject* screen = Find(path);
    return screen->ActiveInHierarchy() && Parvenza::Ui::Look::TransitionOf(screen)->Progress() == 1;
  }
  std::string State() const { return menus->References().mainAnimator->GetCurrentAnimatorStateInfo(0).name; }
  std::string Text(const std::string& path) const { return Find(path)->GetComponent<Platform::Text>()->GetText(); }
  void Settle() { StepFrames(30); }

  // Runs one routine of the menus to its end, tapping `tap` once the screen is up.
  void Run(Platform::Routine routine, const std::string& tap = "") {
    Platform::RoutineHandle handle = menus->StartRoutine(std::move(routine));
    Settle();
    if (!tap.empty()) {
      EXPECT_TRUE(Tap(tap)) << tap;
    }
    for (int i = 0; i < 600 && handle.IsRunning(); ++i) Step();
    EXPECT_FALSE(handle.IsRunning());
  }

  // The home screen, the lobby and the countdown, up to the race.
  void PlayToRace(int level, GameMode mode) {
    Run(menus->ShowHomescreen(level, false, mode), "HomeScreen/TapArea");
    Run(menus->WaitForTuto(false));
    Run(menus->WaitForCountdown(mode));
    Settle();
  }

  SceneObject* canvas = nullptr;
  Platform::EventSystem* events = nullptr;
  GameMenuBehaviour* menus = nullptr;
  bool rewardedReady = false;
  int offers = 0;
  int chestRooms = 0;
  std::vector<GameMenuBehaviour::Standing> standings;
};

TEST(GameMenuText, RaceNumberCountsFromOneInBlocksOfAHundred) {
  const struct {
    int level;
    const char* text;
  } cases[] = {{0, "RACE 1/100"}, {99, "RACE 100/100"}, {100, "RACE 101/200"}, {250, "RACE 251/300"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(GameMenuBehaviour::RaceNumberText(c.level), c.text);
  }
}

using GameMenuStart = EngineTest;

TEST_F(GameMenuStart, TheHomeScreenTakesNoTapBeforeTheGameShowsIt) {
  // The shop and world-cup buttons hang in the home screen: a tap there before the game's set-up
  // would open them over a catalogue that has no previews yet.
  const UiProbe::Screen screen = UiProbe::PortraitScreen();
  GameMenuBehaviour* menus = Parvenza::Ui::GameMenuLayout::Build(screen.canvas, 5);
  auto* button = Parvenza::Ui::Look::BigButton(menus->Owner()->FindChild("HomeScreen"), "ShopButton", "SHOP", -230);
  int clicks = 0;
  button->OnClick.Add([&] { ++clicks; });
  Step();
  screen.events->Click(UiProbe::CentreOf(*button->Owner()));
  EXPECT_EQ(clicks, 0);

  menus->Init();
  Platform::RoutineHandle home = menus->StartRoutine(menus->ShowHomescreen(0, false, GameMode::REGULAR));
  StepFrames(30);
  screen.events->Click(UiProbe::CentreOf(*button->Owner()));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(home.IsRunning());
}

TEST_F(GameMenuTest, ARaceGoesHomeTutorialCountdownRaceAndEndScreenByTaps) {
  EXPECT_EQ(State(), "Home");
  Run(menus->ShowHomescreen(5, true, GameMode::REGULAR), "HomeScreen/TapArea");
  EXPECT_EQ(Text("Header/RaceHeader/RaceNumber"), "RACE 6/100");
  // A tap after the screen was left reaches nothing: its input is off.
  EXPECT_FALSE(Tap("HomeScreen/TapArea"));

  Platform::RoutineHandle tuto = menus->StartRoutine(menus->WaitForTuto(true));
  Settle();
  EXPECT_EQ(State(), "Tuto");
  EXPECT_FLOAT_EQ(menus->References().tutoCanvas->Alpha(), 1.0f);
  {
    // The tip stays clear of the golfer, who stands in the middle of the screen (his head about a
    // third down): in the top of the screen, where the header has made room for it, below the
    // row of the counters and the settings button.
    const auto tip = Find("Tutorial/Tip")->GetComponent<Platform::RectTransform>()->GetWorldCorners();
    EXPECT_GT(tip[0].y, 1280 * 0.68f);
    EXPECT_LT(tip[1].y, 1280 - Parvenza::Ui::Look::kSafeTop - Parvenza::Ui::Look::kCounterSize.y);
    EXPECT_FALSE(Shown("Header"));
  }
  EXPECT_TRUE(Tap("HomeScreen/TapArea"));
  Step();
  EXPECT_FALSE(tuto.IsRunning());
  EXPECT_FLOAT_EQ(menus->References().tutoCanvas->Alpha(), 0.0f);
  EXPECT_TRUE(menus->IsCountingDown());

  // The countdown clip raises "Go" at its end; the numbers come from its events on the way.
  Platform::RoutineHandle countdown = menus->StartRoutine(menus->WaitForCountdown(GameMode::REGULAR));
  StepFrames(20);
  EXPECT_EQ(State(), "Countdown");
  EXPECT_EQ(Text("CountdownScreen/Count"), "3");
  StepFrames(70);
  EXPECT_EQ(Text("CountdownScreen/Count"), "2");
  EXPECT_TRUE(countdown.IsRunning());
  StepFrames(110);
  EXPECT_FALSE(countdown.IsRunning());
  StepFrames(30);
  EXPECT_EQ(State(), "Race");
  EXPECT_TRUE(Shown("RaceScreen"));
  EXPECT_FALSE(Shown("HomeScreen"));

  Run(menus->ShowEndGame(5, true, GameMode::REGULAR), "EndScreen/ContinueButtons/ContinueButton");
  EXPECT_EQ(menus->LastClickStatus(), GameMenuBehaviour::ClickStatus::NORMAL);
  EXPECT_EQ(Text("Header/RaceHeader/RaceNumber"), "RACE 6/100");
  Settle();
  EXPECT_EQ(State(), "Home");
  EXPECT_TRUE(Shown("HomeScreen"));
}

TEST_F(GameMenuTest, TheEndScreenTitleClearsTheHeaderAndItsGlowStaysBehindTheTitle) {
  PlayToRace(5, GameMode::REGULAR);
  Platform::RoutineHandle end = menus->StartRoutine(menus->ShowEndGame(5, true, GameMode::REGULAR));
  Settle();
  ASSERT_TRUE(Shown("EndScreen"));
  // The bar's lowest edge: its keys stand out of its own rectangle.
  float barBottom = 1e9f;
  for (auto* rect : Find("Header/ProgressBar")->GetComponentsInChildren<Platform::RectTransform>(true))
    barBottom = std::min(barBottom, rect->GetWorldCorners()[0].y);
  const auto won = Find("EndScreen/VictoryTitle")->GetComponent<Platform::RectTransform>()->GetWorldCorners();
  EXPECT_LT(won[1].y, barBottom) << "the title under the progress bar";
  // The defeat's title takes the same place.
  const auto lost = Find("EndScreen/DefeatTitle")->GetComponent<Platform::RectTransform>()->GetWorldCorners();
  EXPECT_FLOAT_EQ(lost[1].y, won[1].y);
  // The glow lights the title, not the whole scene.
  const auto glow = Find("EndScreen/VictoryFx")->GetComponent<Platform::RectTransform>()->GetWorldCorners();
  EXPECT_LT(glow[1].y - glow[0].y, 1280 / 4.0f);
  EXPECT_NEAR((glow[0].y + glow[1].y) / 2, (won[0].y + won[1].y) / 2, 4.0f);
  EXPECT_TRUE(Tap("EndScreen/ContinueButtons/ContinueButton"));
  for (int i = 0; i < 600 && end.IsRunning(); ++i) Step();
  EXPECT_FALSE(end.IsRunning());
}

TEST_F(GameMenuTest, LostRegularRaceWithoutAdOffersALockedReviveAndLosesTheRestOfTheGroup) {
  PlayToRace(5, GameMode::REGULAR);
  Platform::RoutineHandle end = menus->StartRoutine(menus->ShowEndGame(5, false, GameMode::REGULAR));
  Settle();
  const auto& refs = menus->References();
  EXPECT_EQ(State(), "Defeat");
  EXPECT_TRUE(refs.reviveBttnAnimator->GetBool(GameMenuBehaviour::LockedBool()));
  EXPECT_EQ(refs.tapToLabel->GetText(), "RESTART");
  EXPECT_EQ(Text("EndScreen/ContinueButtons/ContinueButton/Label"), "RESTART");
  const char* keys[] = {"idle_win", "lose", "lose", "lose"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(refs.progressionKeys[i]->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName(keys[i]));
  }
  // The chest race's and the world cup's buttons are there but take no tap.
  EXPECT_FALSE(refs.victoryBttns[0]->Interactable());
  EXPECT_FALSE(refs.victoryBttns[3]->Interactable());

  // No ads service: the revive shows nothing, leaves the screen and the race is not revived.
  EXPECT_TRUE(Tap("EndScreen/ReviveButtons/ReviveButton"));
  StepFrames(3);
  EXPECT_FALSE(end.IsRunning());
  EXPECT_EQ(menus->LastClickStatus(), GameMenuBehaviour::ClickStatus::REVIVE);
  EXPECT_EQ(menus->CurrentDefeatStatus(), GameMenuBehaviour::DefeatStatus::SKIP);
}

TEST_F(GameMenuTest, WonChestRaceOpensTheChestRoomForFree) {
  PlayToRace(3, GameMode::CHEST);
  Run(menus->ShowEndGame(3, true, GameMode::CHEST), "EndScreen/ChestButtons/OpenChestsButton");
  EXPECT_EQ(chestRooms, 1);
  EXPECT_EQ(menus->LastClickStatus(), GameMenuBehaviour::ClickStatus::CHEST);
  EXPECT_FALSE(Find("EndScreen/ChestButtons/ChestAdButton")->ActiveSelf());
  const auto& keys = menus->References().progressionKeys;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(keys[i]->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName("idle_win"));
  StepFrames(2);
  EXPECT_TRUE(keys[3]->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName("win") ||
              keys[3]->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName("idle_win"));
}

TEST_F(GameMenuTest, FreeSkinOfferWaitsThreeHomeScreensAndSkipsTheChestRaceAndTheOneAfter) {
  rewardedReady = true;
  auto* skins = SceneObject::Create("Skins")->AddComponent<Parvenza::Skins::SkinSystem>();
  skins->SetRewardedSkinItems({std::make_shared<Parvenza::Skins::SkinItem>(Parvenza::SkinType::CHARACTER, 7, "SKIN")});
  menus->SetSkinSystem(skins);
  struct Case {
    int level;
    bool offered;
  };
  // Never on the first three home screens; never on a chest race's (3, 7) nor the one after it
  // (4, 8); level 0 passes the test on the level before it (-1 % 4 is -1). Then every third.
  const std::vector<Case> run = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {7, false},
                                 {8, false}, {0, true},  {1, false}, {2, false}, {5, true}};
  int expected = 0;
  for (std::size_t i = 0; i < run.size(); ++i) {
    SCOPED_TRACE("home screen " + std::to_string(i + 1) + " at level " + std::to_string(run[i].level));
    PlayToRace(run[i].level, GameMode::REGULAR);
    if (run[i].offered) ++expected;
    EXPECT_EQ(offers, expected);
    Run(menus->ShowEndGame(run[i].level, true, GameMode::REGULAR), "EndScreen/ContinueButtons/ContinueButton");
  }
}

TEST_F(GameMenuTest, LeaderboardListsRacersFurthestFirstKeepingTheRefereesOrderOnTies) {
  standings = {{2, "BOB", false}, {4, "ME", true}, {2, "CLEO", false}, {4, "DAN", false}};
  Step();
  const auto& rows = menus->References().leaderboardEntries;
  const char* names[] = {"ME", "DAN", "BOB", "CLEO"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[i]->CharacterName(), names[i]);
  EXPECT_EQ(rows[0]->NameLabel()->GetColor(), Parvenza::Ui::Look::Palette::kCoin);
  EXPECT_EQ(rows[1]->NameLabel()->GetColor(), Parvenza::Ui::Look::Palette::kPaper);
  // More racers than rows: the leaders are listed, nothing is read past the rows.
  standings.resize(8, {0, "LATE", false});
  Step();
  EXPECT_EQ(rows[4]->CharacterName(), "LATE");
}

}  // namespace
