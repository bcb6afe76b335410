/*
 * Tests the loop that plays race after race, and the rules and random pools it draws on. The rules
 * and pools are called directly. The loop runs over real menus, driven by taps, with a race made
 * of callbacks that record what they are asked. StartLoop must come before PlayRace, since it
 * creates the routine; PlayRace then fixes the outcome, taps its way through and waits for the
 * count of races to rise. Levels count from 0 and go in groups of four.
 */
#include "game/flow/GameRoutine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "backoffice/requests/DataSave.h"
#include "core/runtime/MainThreadExecutor.h"
#include "game/flow/RandomFlags.h"
#include "game/flow/RandomNames.h"
#include "game/menus/GameMenuBehaviour.h"
#include "game/menus/GameMenuLayout.h"
#include "game/ui/Look.h"
#include "platform/Device.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/rendering/Sprite.h"
#include "platform/rendering/Texture2D.h"
#include "platform/UI.h"
#include "tests/game/glue/GameServicesTest.h"
#include "tests/game/support/UiProbe.h"

namespace {

using Parvenza::GameMode;
using Parvenza::GameRoutine;
using Parvenza::Ui::GameMenuBehaviour;
using Platform::SceneObject;
using DefeatStatus = GameMenuBehaviour::DefeatStatus;

// A chest race is a level that leaves 3 when divided by 4: 103 is 25 x 4 + 3, while 100 leaves 0.
TEST(GameRoutineRules, TheFourthRaceOfEachGroupIsAChestRace) {
  for (int level : {0, 1, 2, 4, 5, 6, 8, 100}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(GameRoutine::ModeForLevel(level), GameMode::REGULAR);
  }
  for (int level : {3, 7, 11, 103}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(GameRoutine::ModeForLevel(level), GameMode::CHEST);
  }
}

// A win adds one. A skipped defeat goes back to the first level of the group, so 5, 6 and 7 all
// give 4, and 3 gives 0. A revive keeps the level and sets the flag. A world cup race leaves the
// level alone, won or lost.
TEST(GameRoutineRules, LevelAfterARace) {
  const struct {
    int level;
    GameMode mode;
    bool won;
    DefeatStatus status;
    int next;
    bool revived;
  } cases[] = {
      {0, GameMode::REGULAR, true, DefeatStatus::SKIP, 1, false},
      {3, GameMode::CHEST, true, DefeatStatus::SKIP, 4, false},
      {5, GameMode::REGULAR, false, DefeatStatus::SKIP, 4, false},
      {6, GameMode::REGULAR, false, DefeatStatus::SKIP, 4, false},
      {7, GameMode::CHEST, false, DefeatStatus::SKIP, 4, false},
      {4, GameMode::REGULAR, false, DefeatStatus::SKIP, 4, false},
      {3, GameMode::CHEST, false, DefeatStatus::SKIP, 0, false},
      {6, GameMode::REGULAR, false, DefeatStatus::REVIVE, 6, true},
      {9, GameMode::WORLD_CUP, true, DefeatStatus::SKIP, 9, false},
      {9, GameMode::WORLD_CUP, false, DefeatStatus::SKIP, 9, false},
      {9, GameMode::WORLD_CUP, false, DefeatStatus::REVIVE, 9, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.won ? " won" : " lost"));
    // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
    // fails.
    bool revived = !c.revived;
    EXPECT_EQ(GameRoutine::LevelAfterRace(c.level, c.mode, c.won, c.status, &revived), c.next);
    EXPECT_EQ(revived, c.revived);
  }
}

TEST(RandomPools, DealEveryShippedNameAndFlagOnceBeforeAnyRepeats) {
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  const std::vector<std::string> names = Parvenza::RandomNames::Load();
  const auto flags = Parvenza::RandomFlags::Load();
  ASSERT_GE(names.size(), 8u);
  ASSERT_GE(flags.size(), 4u);
  Parvenza::RandomNames namePool(names);
  Parvenza::RandomFlags flagPool(flags);
  std::set<std::string> dealtNames;
  std::set<const Platform::Sprite*> dealtFlags;
  // As many draws as there are names: a repeat before the pool runs out would leave the set
  // smaller than the list. This also needs the list itself to be free of duplicates.
  for (std::size_t i = 0; i < names.size(); ++i) dealtNames.insert(namePool.GetRand());
  // Flags are told apart by address, which works because `flags` keeps the sprites alive
  // throughout.
  for (std::size_t i = 0; i < flags.size(); ++i) dealtFlags.insert(flagPool.GetRand().get());
  EXPECT_EQ(dealtNames.size(), names.size());
  EXPECT_EQ(dealtFlags.size(), flags.size());
  // Empty pools deal nothing rather than failing.
  EXPECT_EQ(Parvenza::RandomNames().GetRand(), "");
  EXPECT_EQ(Parvenza::RandomFlags().GetRand(), nullptr);
}

// Each flag is its stripes: rows from the top down, or columns from the hoist for a vertical one.
TEST(RandomPools, AFlagIsDrawnInItsStripes) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "parvenza-random-flags-test";
  std::filesystem::create_directories(root / "Names");
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before Load reads it.
  std::ofstream(root / "Names" / "RandomFlags.json") << R"({"flags": [
      {"name": "Rows", "vertical": false, "stripes": [[1, 0, 0], [0, 1, 0]]},
      {"name": "Columns", "vertical": true, "stripes": [[0, 0, 1], [1, 1, 1], [2, -1, 0]]}]})";
  Platform::Resources::SetRoot(root);
  const auto flags = Parvenza::RandomFlags::Load();
  // The resource root is shared by the whole program, so it is put back before the first assertion
  // that could leave the test early.
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  std::filesystem::remove_all(root);
  ASSERT_EQ(flags.size(), 2u);
  using Parvenza::RandomFlags;
  const Platform::Texture2D& rows = *flags[0]->Texture();
  const Platform::Texture2D& columns = *flags[1]->Texture();
  const Platform::Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  // Pixel rows count from the bottom: the first stripe is the top one.
  EXPECT_EQ(rows.GetPixel32(0, RandomFlags::kHeight - 1), red);
  // Two stripes meet at half the height. The row at kHeight / 2 is the lowest of the upper stripe,
  // and the one below it already belongs to the second.
  EXPECT_EQ(rows.GetPixel32(RandomFlags::kWidth - 1, RandomFlags::kHeight / 2), red);
  EXPECT_EQ(rows.GetPixel32(RandomFlags::kWidth - 1, RandomFlags::kHeight / 2 - 1), green);
  EXPECT_EQ(rows.GetPixel32(0, 0), green);
  EXPECT_EQ(columns.GetPixel32(0, 0), blue);
  // With three columns, half the width falls inside the middle one.
  EXPECT_EQ(columns.GetPixel32(RandomFlags::kWidth / 2, RandomFlags::kHeight - 1), white);
  // Channels outside 0..1 are clamped.
  EXPECT_EQ(columns.GetPixel32(RandomFlags::kWidth - 1, 0), red);
}

// Drives a GameRoutine from outside, as a player would, and keeps what the loop asked of the race
// in counters and lists for the tests to compare.
class GameRoutineTest : public GameServicesTest {
 protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
    Selvik::Shell::MainThreadExecutor::initEngineThread(false);
    const UiProbe::Screen screen = UiProbe::PortraitScreen();
    canvas = screen.canvas;
    events = screen.events;
    menus = Parvenza::Ui::GameMenuLayout::Build(canvas, 5);
  }

  // The loop over a stand-in race that ends as `won` says, two frames after it starts.
  void StartLoop() {
    StartServices();
    routine = SceneObject::Create("Game")->AddComponent<GameRoutine>();
    routine->SetMenus(menus);
    GameRoutine::Race race;
    race.buildCourse = [this](int level, GameMode mode, bool revived) { built.push_back({level, mode, revived}); };
    race.startFight = [this]() -> Platform::Routine { return Fight(this); };
    race.didPlayerWin = [this] { return won; };
    race.cleanMap = [this] { ++cleaned; };
    // Records just the level, which is the one to play next: winning level 0 adds a 1.
    race.onRaceResult = [this](int level, GameMode, bool) { results.push_back(level); };
    routine->SetRace(race);
    routine->SetDelayBeforeVictoryAnim(0.1f);
  }
  // A static function given the fixture as a parameter, because a coroutine keeps its parameters
  // in its own frame. The captures of a lambda coroutine would be gone once the lambda was.
  static Platform::Routine Fight(GameRoutineTest* test) {
    ++test->fights;
    co_await Platform::NextFrame{};
    co_await Platform::NextFrame{};
  }

  SceneObject* Find(const std::string& path) const { return menus->Owner()->FindChild(path); }
  // Answers false for a button that is missing, hidden or not interactable, without failing the
  // test, so that TapWhenReady can try again on the next frame.
  bool Tap(const std::string& path) {
    SceneObject* object = Find(path);
    if (!object || !object->ActiveInHierarchy()) return false;
    auto* button = object->GetComponent<Platform::Button>();
    if (!button || !button->IsInteractable()) return false;
    return UiProbe::Tap(*events, object);
  }
  // Pumps frames until the button takes a tap.
  void TapWhenReady(const std::string& path) {
    for (int i = 0; i < 1200; ++i) {
      if (Tap(path)) return;
      Step();
    }
    // FAIL leaves only this function. PlayRace carries on, and its own check of the race count
    // then fails too.
    FAIL() << path << " never took a tap";
  }
  // One race: tap to start (and through the tutorial), the countdown, the race, then `endButton`.
  void PlayRace(bool win, const std::string& endButton) {
    // Set before the first tap, since the race asks for it through didPlayerWin when it ends.
    won = win;
    const int before = routine->RacesPlayed();
    TapWhenReady("HomeScreen/TapArea");
    // Until the tutorial has been shown the first tap does not start the race, so a second one is
    // needed after two frames.
    if (!routine->TutoShown()) {
      StepFrames(2);
      TapWhenReady("HomeScreen/TapArea");
    }
    TapWhenReady(endButton);
    // The count rises some frames after the last tap. The limit of 600 turns a loop that hangs
    // into a failed assertion.
    for (int i = 0; i < 600 && routine->RacesPlayed() == before; ++i) Step();
    ASSERT_EQ(routine->RacesPlayed(), before + 1);
  }

  struct Built {
    int level;
    GameMode mode;
    bool revived;
  };

  SceneObject* canvas = nullptr;
  Platform::EventSystem* events = nullptr;
  GameMenuBehaviour* menus = nullptr;
  GameRoutine* routine = nullptr;
  bool won = true;
  int fights = 0;
  int cleaned = 0;
  std::vector<Built> built;
  std::vector<int> results;
};

TEST_F(GameRoutineTest, WaitsForTheRegistryThenPlaysRacesInGroupsOfFourWithAChestRace) {
  routine = SceneObject::Create("Game")->AddComponent<GameRoutine>();
  routine->SetMenus(menus);
  StepFrames(10);
  EXPECT_FALSE(menus->IsInitialized()) << "nothing starts before the services";
  // The first routine must go before StartLoop makes another, or two loops would run over the same
  // menus. The Step gives the destruction a frame to happen.
  Platform::Destroy(routine->Owner());
  Step();

  StartLoop();
  // Race 3 is the chest race, and its end screen is left by another button than the first three.
  for (int race = 0; race < 4; ++race) PlayRace(true, race == 3 ? "EndScreen/ChestButtons/OpenChestsButton"
                                                                 : "EndScreen/ContinueButtons/ContinueButton");
  EXPECT_EQ(GameRoutine::CurrentLevel(), 4);
  // The default of -1 is no possible level, so a level that was never saved shows up.
  EXPECT_EQ(Selvik::Shell::DataSave::Get(GameRoutine::kLevelKey, -1), 4);
  // At least four, because the loop may already have built the course of the next race.
  ASSERT_GE(built.size(), 4u);
  const GameMode modes[] = {GameMode::REGULAR, GameMode::REGULAR, GameMode::REGULAR, GameMode::CHEST};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(built[i].level, i);
    EXPECT_EQ(built[i].mode, modes[i]);
  }
  EXPECT_EQ(fights, 4);
  EXPECT_EQ(cleaned, 4);
  // Each win was saved as soon as it was known, before its end screen.
  EXPECT_EQ(results, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(GameRoutineTest, ALossGoesBackToTheGroupsFirstRaceAndAReviveReplaysTheCourse) {
  // The third race of the group 4 to 7, so going back to its start gives 4 and cannot be confused
  // with repeating the level.
  GameRoutine::SetCurrentLevel(6);
  StartLoop();
  // No ads service: the revive is not granted, so the loss counts.
  PlayRace(false, "EndScreen/ReviveButtons/ReviveButton");
  EXPECT_EQ(GameRoutine::CurrentLevel(), 4);
  EXPECT_FALSE(routine->Revived());
  EXPECT_EQ(cleaned, 1);
  PlayRace(false, "EndScreen/ContinueButtons/ContinueButton");
  // Level 4 is already the first of its group, so a second loss leaves it there.
  EXPECT_EQ(GameRoutine::CurrentLevel(), 4);
  EXPECT_EQ(cleaned, 2);
  EXPECT_TRUE(routine->TutoShown());
}

// A run stepped faster than real time (the headless game's fixed step) keeps the wall clock as
// real time: the pause before the racers' reactions counts the game's frames, or a frozen (or
// slow) wall would hold the end screen back, and a faster machine would play other frames.
TEST_F(GameRoutineTest, ThePauseBeforeTheReactionsCountsGameTimeNotTheWall) {
  // Nothing moves this clock forward, so a pause measured in real time would never end and
  // PlayRace would run out of frames.
  Platform::Engine::SetRealClock(std::make_shared<Platform::ManualClock>());
  StartLoop();
  PlayRace(true, "EndScreen/ContinueButtons/ContinueButton");
  EXPECT_EQ(GameRoutine::CurrentLevel(), 1);
}

}  // namespace
