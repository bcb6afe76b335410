/*
 * Plays the world cup screen as a player would, with a clock the tests can move and taps that go
 * through the event system. The fixture builds the screen, the home button and the popups, and
 * records calls to the race, the skin menu and the shop. A typical test puts its own countries in
 * place, writes the stored state it needs, calls Init so that the manager reads it, then steps
 * frames and checks both the screen and the stored values. The order matters: the status, the
 * current country and the trophies are worked out from what is stored when Init runs.
 */
#include <gmock/gmock.h>

#include <functional>
#include <set>

#include "ads/manager/AdsManager.h"
#include "game/skins/SkinSystem.h"
#include "game/worldcup/WorldCupScreen.h"
#include "platform/Engine.h"
#include "platform/Device.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SdkMediation.h"
#include "platform/UI.h"
#include "tests/game/support/UiProbe.h"
#include "tests/game/worldcup/WorldCupTest.h"

using namespace Parvenza::WorldCup;
using Platform::LogLevel;
using Selvik::Shell::DataSave;
using Status = WorldCupManager::Status;
using SkinType = Parvenza::SkinType;

using UiProbe::FindNamed;

// The world cup as the game scene builds it (shipped controllers and content), over countries
// made in code, with the menus and the shop faked.
class WorldCupScreenTest : public WorldCupTest {
 protected:
  static constexpr int kNow = 1704067200;  // the manual clock's UTC start, in seconds

  void SetUp() override {
    WorldCupTest::SetUp();
    // Set before the screen is built, because building it uses the shipped controllers and
    // content.
    Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
    // The size is fixed before any canvas exists, since taps are aimed at the centre of objects
    // laid out on this screen.
    Platform::Device::Settings().screenWidth = 720;
    Platform::Device::Settings().screenHeight = 1280;
    // Click sends its taps through the current event system, so one has to exist in the scene.
    Platform::SceneObject::Create("EventSystem")->AddComponent<Platform::EventSystem>();
    skins = Platform::SceneObject::Create("Skins")->AddComponent<Parvenza::Skins::SkinSystem>();
    cup = WorldCupScreen::Build({.skinSystem = skins});
    homeButton = WorldCupScreen::BuildHomeButton(Platform::SceneObject::Create("Home"), cup.manager);
    // These callbacks stand in for the rest of the game: race starts are counted and skins marked
    // as new are kept in order.
    cup.manager->SetNeighbours({.clickWorldCup = [this] { ++raceStarts; },
                                .addJustUnlockedSkin = [this](const Parvenza::Skins::SkinItemPtr& s) { marked.push_back(s); }});
    cup.tropheePopup->SetOpenShopAt([this](int page, SkinType type) {
      // Read at the moment the shop opens, because by the end of the test the world cup is closed
      // either way and the order could no longer be seen.
      shopOpenedWhileCupOpen = cup.manager->IsOpen();
      shopOpened = {page, static_cast<int>(type)};
    });
  }

  WorldCupManager& Manager() { return *cup.manager; }

  // n countries made in code in place of the shipped ones (the globe has a mesh for ids 0..15).
  std::vector<WorldItemPtr> UseCountries(int n) {
    // Replaces the list alone. The tests call Init afterwards when they need the current country
    // and status worked out for the new list.
    auto list = Countries(n);
    Manager().SetWorldCups(list);
    return list;
  }

  // Presses and releases the pointer at the centre of the named object, as a finger would;
  // true when that object's button took the click.
  bool Click(Platform::SceneObject* root, const std::string& name) {
    Platform::SceneObject* target = FindNamed(root, name);
    if (!target) {
      // A missing object fails the test instead of just returning false, so a misspelt name cannot
      // pass as a button that refused the click.
      ADD_FAILURE() << "no object " << name;
      return false;
    }
    return UiProbe::Tap(*Platform::EventSystem::Current(), target);
  }
  bool ClickScreen(const std::string& name) { return Click(cup.screen, name); }

  std::string ScreenState() { return cup.screen->GetComponent<Platform::Animator>()->GetCurrentAnimatorStateInfo(0).name; }
  // Reads the object's own active flag, not its opacity or its parents. A button on a closed
  // screen can therefore still count as shown.
  bool Shown(const std::string& name) { return FindNamed(cup.screen, name)->ActiveSelf(); }
  float ScreenAlpha() { return cup.screen->GetComponent<Platform::PanelGroup>()->Alpha(); }
  // Returns the shared material, so comparing two results compares which material is in use: equal
  // means both countries look the same, different means one is highlighted.
  std::shared_ptr<Platform::Material> MeshMaterial(int worldId) {
    auto* patch = FindNamed(cup.planet->Owner(), "Country" + std::to_string(worldId));
    return patch->GetComponent<Platform::MeshRenderer>()->SharedMaterial();
  }
  std::string Remaining() { return FindNamed(cup.screen, "Timer")->GetComponent<Platform::Text>()->GetText(); }
  // Turns seconds into frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a product
  // that lands just under a whole number does not lose one: 1.1 s gives 66 frames.
  void Pump(double seconds) { StepFrames(static_cast<int>(seconds * 60 + 0.5)); }

  // A registry with the ads service, a rewarded video ready and the next display rewarded.
  void StartAdsWithReward() {
    StartServices({Selvik::Services::Monetization::Ads::AdsManager::kFullName});
    Step();
    // Scripts one display: the reward comes at 0.5 s and the ad closes at 1 s. A test that wants a
    // second reward has to script it again.
    Platform::SdkMediation::ScriptRewardedShow(
        {Platform::SdkShowStep::Started(), Platform::SdkShowStep::Rewarded(0.5), Platform::SdkShowStep::Closed(1)});
  }

  Parvenza::Skins::SkinSystem* skins = nullptr;
  WorldCupScreen::Parts cup;
  Platform::SceneObject* homeButton = nullptr;
  int raceStarts = 0;
  std::vector<Parvenza::Skins::SkinItemPtr> marked;
  // The value -1 means that the shop has not been opened.
  std::pair<int, int> shopOpened{-1, -1};
  // Starts as true so that a test expecting false also proves that the shop callback ran.
  bool shopOpenedWhileCupOpen = true;
};

TEST_F(WorldCupScreenTest, StatusFollowsTheStoredStartOfTheLastRace) {
  struct Case {
    const char* name;
    std::int64_t start;  // relative to now; 0 stores no start
    std::vector<int> won;
    Status status;
    bool justAvailable;  // the cooldown and MAX branches leave it as the row before left it
    std::int64_t storedAfter;  // relative to now, or 0
  } cases[] = {
      {"fresh player", 0, {}, Status::AVAILABLE, true, 0},
      {"nothing running, one country won", 0, {0}, Status::AVAILABLE, false, 0},
      {"every country won", -10, {0, 1, 2}, Status::MAX, false, -10},
      {"one second short of eight hours", -28799, {0}, Status::COOLDOWN, false, -28799},
      {"clock set back", 5000, {0}, Status::COOLDOWN, false, 5000},
      {"eight hours exactly", -28800, {0}, Status::AVAILABLE, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto countries = UseCountries(3);
    for (const auto& country : countries) DataSave::Clear(country->UnlockedKey());
    for (int i : c.won) countries[i]->SetIsUnlocked(true);
    // A start of 0 is stored as it is and means that no race is running; other values are moved to
    // the clock's time.
    WorldCupManager::SetWorldCupTime(c.start == 0 ? 0 : kNow + c.start);
    Manager().Init(10);
    EXPECT_EQ(Manager().CurrentStatus(), c.status);
    EXPECT_EQ(Manager().JustAvailable(), c.justAvailable);
    // The stored start is wiped when the full eight hours have passed, and left alone in the
    // cooldown and MAX rows.
    EXPECT_EQ(WorldCupManager::WorldCupTime(), c.storedAfter == 0 ? 0 : kNow + c.storedAfter);
    EXPECT_EQ(Shown("Timer"), c.status == Status::COOLDOWN);
  }
}

TEST_F(WorldCupScreenTest, TimesAreSixtyFourBitSeconds) {
  // Past 2038 a 32-bit second count has wrapped: the cooldown must still run from the start.
  clock->Advance(static_cast<double>((std::int64_t{1} << 31) - kNow + 100));
  const std::int64_t now = WorldCupManager::GetTime();
  ASSERT_GT(now, std::int64_t{std::numeric_limits<std::int32_t>::max()});
  UseCountries(3);
  WorldCupManager::SetWorldCupTime(now - 60);
  Manager().Init(10);
  EXPECT_EQ(Manager().CurrentStatus(), Status::COOLDOWN);
  Step();
  // A start 60 s ago leaves 28800 - 60 = 28740 s, which is 7 hours and 59 minutes.
  EXPECT_EQ(Remaining(), "07:59:00");
}

TEST_F(WorldCupScreenTest, InitOpensThePopupFromLevelNineAndLocksTheHomeButtonBelowEight) {
  for (auto [level, popup, locked] : {std::tuple{7, false, true}, {8, false, false}, {9, true, false}}) {
    SCOPED_TRACE(level);
    // A popup opened by an earlier row would make the check below meaningless, so it is closed
    // first.
    cup.popup->Close();
    UseCountries(3);
    Manager().Init(level);
    EXPECT_EQ(cup.popup->IsOpen(), popup);
    auto* home = homeButton->GetComponent<Platform::Animator>();
    EXPECT_EQ(home->GetBool("locked"), locked);
    EXPECT_EQ(home->GetBool("under_level"), locked);
  }
  // A locked home button opens nothing; the game routine unlocks it at level 8.
  Manager().Init(7);
  // Calls the button's handler directly, without a tap, so the refusal has to come from the lock
  // itself and not from the button being out of reach.
  homeButton->GetComponent<Platform::Button>()->Click();
  EXPECT_FALSE(Manager().IsOpen());
  Manager().Unlock();
  EXPECT_FALSE(homeButton->GetComponent<Platform::Animator>()->GetBool("locked"));
  homeButton->GetComponent<Platform::Button>()->Click();
  EXPECT_TRUE(Manager().IsOpen());
  // During a world-cup race's home screen the routine locks it again.
  Manager().Close();
  Manager().ToggleMenuBttn(false);
  homeButton->GetComponent<Platform::Button>()->Click();
  EXPECT_FALSE(Manager().IsOpen());
}

TEST_F(WorldCupScreenTest, CurrentCountryIsTheStoredOneUnlessItWasWon) {
  auto countries = UseCountries(3);
  Manager().Init(10);
  EXPECT_EQ(Manager().LockedWorld()->worldId, 0) << "a fresh player starts on worldId 0";

  WorldCupManager::SetCurrentWorldId(2);
  Manager().Init(10);
  EXPECT_EQ(Manager().LockedWorld()->worldId, 2);

  // The stored country 2 is now won. Init falls back to the first one not won, but leaves the
  // stored id at 2, so the country on show and the stored id can differ.
  Win(countries, {2});
  Manager().Init(10);
  EXPECT_EQ(Manager().LockedWorld()->worldId, 0) << "the first country not won";
  EXPECT_EQ(WorldCupManager::CurrentWorldId(), 2) << "not rewritten";
  EXPECT_EQ(Manager().GetCurrentWorldName(), "C0");
  EXPECT_EQ(Manager().GetCurrentCountryColors().size(), 4u);

  Win(countries, {0, 1});
  Manager().Init(10);
  // With nothing left to win there is no current country. The getters must then return empty
  // values, as callers cannot count on a country being there.
  EXPECT_EQ(Manager().LockedWorld(), nullptr);
  EXPECT_TRUE(Manager().GetCurrentCountryColors().empty());
  EXPECT_EQ(Manager().GetCurrentWorldName(), "");
  EXPECT_EQ(Manager().GetCurrentWorldFlag(), nullptr);
}

TEST_F(WorldCupScreenTest, FirstOpeningSpinsToTheCountryThenPlayStartsOneRaceAndTheCooldown) {
  auto countries = UseCountries(3);
  WorldCupManager::SetCurrentWorldId(1);
  Manager().Init(10);
  ASSERT_TRUE(cup.popup->IsOpen());
  // Gives the popup time to appear before its button is tapped.
  Pump(0.5);
  ASSERT_TRUE(Click(cup.popupRoot, "GoButton"));
  EXPECT_FALSE(cup.popup->IsOpen());
  EXPECT_TRUE(Manager().IsOpen());
  EXPECT_EQ(ScreenAlpha(), 1);

  // The spin: the globe turns to the country and highlights it at the boom, 1.1 s in.
  Pump(0.5);
  EXPECT_EQ(ScreenState(), "Spin");
  EXPECT_EQ(MeshMaterial(1), MeshMaterial(0)) << "not highlighted before the boom";
  Pump(1.0);
  // A yaw of 10 degrees belongs to country 1 in these tests; country 2 has 20, so the angle also
  // tells which country the globe turned to.
  EXPECT_NEAR(cup.planet->Model()->Transform().LocalEulerAngles().y, 10.0f, 1e-3);
  EXPECT_NE(MeshMaterial(1), MeshMaterial(0)) << "the current country is highlighted";
  // By now 2.5 s have passed since opening, enough for the spin to give way to the resting state
  // in which the buttons are checked.
  Pump(1.0);
  EXPECT_EQ(ScreenState(), "Available");
  EXPECT_TRUE(Shown("PlayButton"));
  EXPECT_TRUE(Shown("ChangeCountryButton"));
  EXPECT_FALSE(Shown("InstantPlayButton"));
  EXPECT_EQ(FindNamed(cup.screen, "Count")->GetComponent<Platform::Text>()->GetText(), "0 / 3");
  EXPECT_EQ(FindNamed(cup.screen, "Name")->GetComponent<Platform::Text>()->GetText(), "C1");

  // Play: the cooldown starts now; a second tap within the second is ignored.
  ASSERT_TRUE(ClickScreen("PlayButton"));
  EXPECT_EQ(WorldCupManager::WorldCupTime(), WorldCupManager::GetTime());
  EXPECT_EQ(Manager().CurrentStatus(), Status::COOLDOWN);
  // This second request goes straight to the manager, past the button, so the manager itself has
  // to ignore it. The single race start below depends on that.
  Manager().ClickPlay();
  Pump(1.1);
  EXPECT_EQ(raceStarts, 1);
  EXPECT_FALSE(Manager().IsOpen());
  EXPECT_FALSE(ClickScreen("PlayButton")) << "a closing screen takes no clicks";
  Pump(0.3);  // its fade
  EXPECT_EQ(ScreenAlpha(), 0);
  EXPECT_EQ(ScreenState(), "Idle");
}

TEST_F(WorldCupScreenTest, CooldownCountsDownAndEndsOneSecondAfterZero) {
  UseCountries(3);
  WorldCupManager::SetWorldCupTime(kNow);
  Manager().Init(10);
  Manager().Open();
  Step();
  EXPECT_EQ(Remaining(), "08:00:00");
  EXPECT_TRUE(Shown("InstantPlayButton"));
  EXPECT_FALSE(Shown("PlayButton"));
  // One frame has already passed since the start, so this brings the elapsed time to 28800 s. The
  // next step goes a frame beyond, the text reads zero and the status still says cooldown.
  clock->Advance(28800 - 1.0 / 60);
  Step();
  EXPECT_EQ(Remaining(), "00:00:00");
  EXPECT_EQ(Manager().CurrentStatus(), Status::COOLDOWN);
  // A running countdown needs this extra second to end, whereas Init already reports AVAILABLE at
  // exactly 28800 s. Code that compares the two must not assume the same limit.
  clock->Advance(1);
  Step();
  EXPECT_EQ(Manager().CurrentStatus(), Status::AVAILABLE);
  EXPECT_TRUE(Shown("PlayButton"));
  EXPECT_FALSE(FindNamed(cup.screen, "Timer")->ActiveSelf());
  Pump(0.2);
  EXPECT_EQ(ScreenState(), "Spin") << "an open screen introduces the country again";
}

TEST_F(WorldCupScreenTest, AWonRaceMarksTheCountryDrawsAnotherAndEarnsTrophiesAtMilestones) {
  auto countries = UseCountries(4);
  std::vector<Parvenza::Skins::SkinItemPtr> balls;
  for (int id = 0; id < 3; ++id) balls.push_back(std::make_shared<Parvenza::Skins::SkinItem>(SkinType::BALL, id, "BALL"));
  skins->SetTropheeSkinItems(balls);
  Manager().SetLevelToUnlockTropheeSkin({1, 3, 9});
  Win(countries, {0, 1});
  WorldCupManager::SetCurrentWorldId(2);
  Manager().Init(10);
  // Two wins are past the milestone of 1 but short of 3, so Init hands out the first ball and no
  // other, and marks just that one as new.
  EXPECT_TRUE(balls[0]->IsUnlocked());
  EXPECT_FALSE(balls[1]->IsUnlocked());
  EXPECT_EQ(marked, (std::vector{balls[0]}));

  // The race for country 2 was started, then won.
  WorldCupManager::SetWorldCupTime(kNow);
  Manager().SetStatus();
  // The third win reaches the milestone of 3 and earns the second ball. Country 3 is the one left,
  // so the draw has a single possible result.
  Manager().OpenAfterFight(true);
  EXPECT_TRUE(countries[2]->IsUnlocked());
  EXPECT_TRUE(balls[1]->IsUnlocked());
  EXPECT_EQ(marked.back(), balls[1]);
  EXPECT_EQ(Manager().LockedWorld()->worldId, 3) << "the only country left";
  EXPECT_EQ(WorldCupManager::CurrentWorldId(), 3);
  // The banner names the country just won, although the current country has already moved on to
  // the next.
  EXPECT_EQ(FindNamed(cup.screen, "VictoryBanner")->FindChild("Name")->GetComponent<Platform::Text>()->GetText(), "C2");
  Pump(0.5);
  EXPECT_EQ(ScreenState(), "Win");
  // The trophy popup waits for the victory to finish, so it must still be closed half a second in.
  EXPECT_FALSE(cup.tropheePopup->IsOpen());
  Pump(2.5);
  // The end of the victory: cooling down, and the trophy popup presents the new ball.
  EXPECT_EQ(Manager().CurrentStatus(), Status::COOLDOWN);
  EXPECT_EQ(ScreenState(), "Cooldown");
  EXPECT_TRUE(cup.tropheePopup->IsOpen());
  EXPECT_EQ(cup.tropheeRoot->FindChild("Panel/Preview")->GetComponent<Platform::RawImage>()->Texture().index(), 1u);

  // Its shop button closes the world cup, then opens the shop on the balls.
  Pump(0.5);
  ASSERT_TRUE(Click(cup.tropheeRoot, "ShopButton"));
  // False shows both that the callback ran and that the world cup was closed before the shop
  // opened.
  EXPECT_FALSE(shopOpenedWhileCupOpen);
  EXPECT_EQ(shopOpened, (std::pair{0, static_cast<int>(SkinType::BALL)}));
  EXPECT_FALSE(cup.tropheePopup->IsOpen());
  EXPECT_FALSE(Manager().IsOpen());
}

TEST_F(WorldCupScreenTest, ALostRaceWinsNothingAndKeepsTheCooldownFromTheStart) {
  UseCountries(3);
  // Level 8 unlocks the world cup without opening the popup, which would otherwise come first.
  Manager().Init(8);
  Manager().Open();
  Pump(2.5);
  ASSERT_TRUE(ClickScreen("PlayButton"));
  const std::int64_t start = WorldCupManager::WorldCupTime();
  Pump(1.1);
  // Ten minutes pass during the race. Losing must not store a new start, so those minutes count
  // towards the eight hours.
  clock->Advance(600);  // the race
  Manager().OpenAfterFight(false);
  EXPECT_EQ(Manager().GetCupCount(), 0);
  EXPECT_EQ(Manager().CurrentStatus(), Status::COOLDOWN);
  EXPECT_EQ(WorldCupManager::WorldCupTime(), start) << "from the start of the race";
  EXPECT_TRUE(Shown("InstantPlayButton"));
}

TEST_F(WorldCupScreenTest, TheLastCountryHidesChangeCountryAndItsWinEndsTheWorldCup) {
  auto countries = UseCountries(3);
  Win(countries, {0, 1});
  Manager().Init(10);
  Manager().Open();
  Pump(2);
  EXPECT_TRUE(Shown("PlayButton"));
  // One country is left, so there is nothing to change to and the button is hidden while play
  // stays available.
  EXPECT_FALSE(Shown("ChangeCountryButton"));
  ASSERT_TRUE(ClickScreen("PlayButton"));
  Pump(1.1);
  Manager().OpenAfterFight(true);
  Pump(3);
  EXPECT_EQ(Manager().CurrentStatus(), Status::MAX);
  for (const char* button : {"PlayButton", "ChangeCountryButton", "InstantPlayButton"}) EXPECT_FALSE(Shown(button)) << button;
  EXPECT_EQ(ScreenState(), "Max");
  // There is no other country to draw, so the one just won remains in place until Init runs again
  // and finds none to show.
  EXPECT_EQ(Manager().LockedWorld()->worldId, 2) << "stays the current one until the next start";
}

TEST_F(WorldCupScreenTest, ChangeCountryNeverDrawsTheCountryOnShow) {
  // The stored current country was won: the screen shows the first one not won (1), and the
  // change must give the other (2), never 1 again.
  auto countries = UseCountries(3);
  Win(countries, {0});
  // A fixed seed makes the draws repeat from run to run. If the country on show could be drawn
  // with even odds, all 24 draws would miss it about once in 17 million runs.
  Platform::Random::Seed(7);
  for (int draw = 0; draw < 24; ++draw) {
    SCOPED_TRACE(draw);
    // The draw below stores country 2, so the stored id is put back to the won country 0 to start
    // each round from the same mismatch.
    WorldCupManager::SetCurrentWorldId(0);
    Manager().Init(10);
    ASSERT_EQ(Manager().LockedWorld()->worldId, 1);
    Manager().PickAnotherWorld();
    EXPECT_EQ(Manager().LockedWorld()->worldId, 2);
    EXPECT_EQ(WorldCupManager::CurrentWorldId(), 2);
  }
  // With nothing else to draw, the change does nothing.
  Win(countries, {2});
  // Countries 0 and 2 are won, so country 1 is both the one on show and the last one left.
  Manager().Init(10);
  Manager().PickAnotherWorld();
  EXPECT_EQ(Manager().LockedWorld()->worldId, 1);
}

TEST_F(WorldCupScreenTest, RewardedChangeAndInstantPlay) {
  // The service is started before the screen opens, so that the change button is found unlocked.
  StartAdsWithReward();
  UseCountries(3);
  Manager().Init(8);
  Manager().Open();
  Pump(2.5);
  EXPECT_FALSE(FindNamed(cup.screen, "ChangeCountryButton")->GetComponent<Platform::Animator>()->GetBool("locked"));
  ASSERT_TRUE(ClickScreen("ChangeCountryButton"));
  // The old name disappears as soon as the change is asked for and comes back with the new country
  // after the spin.
  EXPECT_EQ(FindNamed(cup.screen, "CountryName")->GetComponent<Platform::PanelGroup>()->Alpha(), 0);
  Pump(3.5);  // the ad, then the spin to the new country
  EXPECT_NE(Manager().LockedWorld()->worldId, 0);
  EXPECT_EQ(FindNamed(cup.screen, "CountryName")->GetComponent<Platform::PanelGroup>()->Alpha(), 1);

  // A race started, then the instant-play reward ends the cooldown.
  ASSERT_TRUE(ClickScreen("PlayButton"));
  Pump(1.1);
  Manager().Open();
  Pump(0.5);
  // The first scripted display was used up by the change of country, so instant play needs one of
  // its own.
  Platform::SdkMediation::ScriptRewardedShow(
      {Platform::SdkShowStep::Started(), Platform::SdkShowStep::Rewarded(0.5), Platform::SdkShowStep::Closed(1)});
  ASSERT_TRUE(ClickScreen("InstantPlayButton"));
  Pump(2);
  // A start of 0 is the stored form of "no race running", which is what makes the country
  // available again.
  EXPECT_EQ(WorldCupManager::WorldCupTime(), 0);
  EXPECT_EQ(Manager().CurrentStatus(), Status::AVAILABLE);
}

TEST_F(WorldCupScreenTest, AMissingAdsServiceReadsAsNoAdReady) {
  UseCountries(3);
  Manager().Init(8);
  Manager().Open();
  Pump(2);
  // The screen is filled all the same; the rewarded buttons are dimmed and take no clicks.
  EXPECT_EQ(FindNamed(cup.screen, "Name")->GetComponent<Platform::Text>()->GetText(), "C0");
  EXPECT_TRUE(FindNamed(cup.screen, "ChangeCountryButton")->GetComponent<Platform::Animator>()->GetBool("locked"));
  EXPECT_FALSE(ClickScreen("ChangeCountryButton"));
  // Both calls skip the dimmed buttons and reach the manager directly. Without an ad they must
  // leave the country alone and not hide its name, as a change that never finishes would leave the
  // name invisible.
  Manager().ClickChangeCountry();
  Manager().ClickInstantPlay();
  Pump(1);
  EXPECT_EQ(Manager().LockedWorld()->worldId, 0);
  EXPECT_EQ(FindNamed(cup.screen, "CountryName")->GetComponent<Platform::PanelGroup>()->Alpha(), 1);
}

TEST_F(WorldCupScreenTest, ListsOfDifferentSizesAreLoggedAndNeverReadOutOfRange) {
  auto countries = Countries(2);
  countries.push_back(std::make_shared<WorldItem>(40, "Far", 0));  // no globe mesh has id 40
  Manager().SetWorldCups(countries);
  std::vector<Parvenza::Skins::SkinItemPtr> balls;
  for (int id = 0; id < 3; ++id) balls.push_back(std::make_shared<Parvenza::Skins::SkinItem>(SkinType::BALL, id, "BALL"));
  skins->SetTropheeSkinItems(balls);
  // One milestone for three balls: a milestone of 0 is met without any win, so the first ball is
  // unlocked, while the last has no milestone and stays locked.
  Manager().SetLevelToUnlockTropheeSkin({0});
  WorldCupManager::SetCurrentWorldId(40);
  Manager().Init(10);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"Far\" (worldId 40) has no mesh on the globe"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "1 trophy milestones for 3 trophy skins"));
  EXPECT_TRUE(balls[0]->IsUnlocked());
  EXPECT_FALSE(balls[2]->IsUnlocked());
  Manager().Open();
  Pump(2);
  // The country without a mesh is now won as well, so setting up the globe has to cope with it.
  // The calls that follow have no check of their own; the test asks that they return with ids
  // outside the globe's range.
  countries[2]->SetIsUnlocked(true);
  Manager().SetupCountries();
  Manager().SelectCountry(40);
  Manager().SelectCountry(-1);
}

TEST_F(WorldCupScreenTest, BoomBeforeAnySpinDoesNothingAndARepeatedBoomRepeatsTheTurn) {
  UseCountries(3);
  Manager().Init(8);  // below the popup level, nothing spins
  const auto before = cup.planet->Model()->Transform().LocalRotation();
  // No spin has chosen a country yet, so there is nothing to turn to and the globe has to keep its
  // rotation.
  Manager().Boom();
  EXPECT_EQ(cup.planet->Model()->Transform().LocalRotation(), before);

  WorldCupManager::SetCurrentWorldId(2);
  Manager().Init(8);
  Manager().Open();  // the first opening spins
  Pump(2);
  EXPECT_NEAR(cup.planet->Model()->Transform().LocalEulerAngles().y, 20.0f, 1e-3);
  // Meant to turn the globe away first, so that the 20 degrees below come from the repeated boom
  // and not from the earlier spin.
  cup.planet->Show(0);
  Manager().Boom();
  EXPECT_NEAR(cup.planet->Model()->Transform().LocalEulerAngles().y, 20.0f, 1e-3);
}

TEST_F(WorldCupScreenTest, WonCountriesSurviveARestart) {
  auto countries = UseCountries(3);
  Manager().Init(10);
  WorldCupManager::SetWorldCupTime(kNow);
  Manager().SetStatus();
  Manager().OpenAfterFight(true);
  // The draw after the win has two candidates, so the id is noted before the memory is dropped and
  // compared after the restart.
  const int next = WorldCupManager::CurrentWorldId();
  ForgetMemory();
  // Init has to rebuild all of it from the store: the win, the drawn country and the cooldown that
  // began at the stored start.
  Manager().Init(10);
  EXPECT_EQ(Manager().GetCupCount(), 1);
  EXPECT_EQ(Manager().LockedWorld()->worldId, next);
  EXPECT_EQ(Manager().CurrentStatus(), Status::COOLDOWN);
}

TEST_F(WorldCupScreenTest, ClosedPopupsShowNothingAndTakeNoTapFromTheFirstFrame) {
  // Their closing fade must not play at start: it would flash them and let their buttons be tapped.
  for (int frame = 0; frame < 20; ++frame) {
    SCOPED_TRACE(frame);
    Step();
    for (Platform::SceneObject* popup : {cup.popupRoot, cup.tropheeRoot})
      EXPECT_LT(Platform::PanelGroup::EffectiveAlpha(popup), 0.01f) << popup->Name();
    // Tapping in each of these frames catches a button that is reachable for a moment, even if the
    // opacity check passes.
    EXPECT_FALSE(Click(cup.tropheeRoot, "ShopButton"));
    EXPECT_FALSE(Click(cup.popupRoot, "GoButton"));
  }
  EXPECT_EQ(shopOpened.first, -1);
}
