/*
 * Checks how the A/B testing component settles a player's group: by a weighted draw, from the
 * stored choice, by forcing old players into one, or from the settings of a finished test.
 * AddTest() hands a configuration to the component, GetGroup() resolves it, and the effects are
 * read from the stored data, the events received by the provider "Alpha", the user segment and the
 * captured log. A second run needs Restart() and then StartRun(), followed by AddTest() again
 * because the configurations lived in the component of the first run. What was stored outlives
 * that restart, which is how the tests tell a remembered group from a new draw.
 */
#include "services/abtesting/ABTesting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backoffice/requests/UserDataInfos.h"
#include "core/persistence/DataCache.h"
#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "services/abtesting/ABTestingSymbols.h"
#include "tests/services/PlayerServicesTest.h"

namespace {

using Platform::LogLevel;
using Selvik::Shell::DataCache;
using Selvik::ZTK::ABTesting::ABTesting;
using Selvik::ZTK::ABTesting::ABTestingConfig;
using Group = ABTestingConfig::Group;

class ABTestingTest : public PlayerServicesTest {
 protected:
  // The base fixture comes first, as it prepares the store and the log capture that the services
  // use. The fixed seed makes the draws the same in every run of the tests.
  void SetUp() override {
    PlayerServicesTest::SetUp();
    Platform::Random::Seed(7);
    StartRun();
  }
  // Restart() calls this as its last step. The pointer ab is stale from then on, until StartRun()
  // fetches the new component.
  void RestartServices() override { ABTesting::ResetForTests(); }

  // The services and the A/B component of a run (none configured yet).
  void StartRun() {
    // The analytics center has to be there before a group is drawn, since a draw reports an event.
    StartServices();
    ab = ABTesting::Instance();
  }

  // Set options through the returned reference before adding another test: a list that grows may
  // move its entries and leave the reference dangling.
  ABTestingConfig& AddTest(ABTestingConfig config) {
    ab->ABTestingConfigs.push_back(std::move(config));
    return ab->ABTestingConfigs.back();
  }
  static ABTestingConfig Leaderboard() { return {"Leaderboard", {{"nothing", 1}, {"ui only", 1}}}; }

  // The first run recorded its first version; this is a later one.
  void BecomeOldPlayer() {
    // Asking for the instance is enough to record the first version; the restart keeps that
    // record, so the next run finds a player who is not new.
    Selvik::Shell::UserDataInfos::Instance();
    Restart();
    StartRun();
  }

  // Gives an empty string when no group is stored.
  static std::string Stored(const std::string& test) { return ABTesting::GetABGroupDataCache(test); }

  ABTesting* ab = nullptr;
};

TEST_F(ABTestingTest, FirstCallDrawsStoresAndReportsOnceAndLaterCallsReadTheStoredGroup) {
  AddTest(Leaderboard());
  std::optional<std::string> group = ab->GetGroup("Leaderboard");
  ASSERT_TRUE(group);
  EXPECT_EQ(Stored("Leaderboard"), *group);
  // The center lower-cases a name holding capitals; it stays three words.
  EXPECT_EQ(Events(), std::vector<std::string>{"ab leaderboard " + ABTesting::Formatter(*group)});
  EXPECT_EQ(Provider("Alpha").events[0].value, 1.f);
  EXPECT_EQ(ABTesting::CurrentUserSegment(), "abLeaderboard" + ABTesting::Formatter(*group));

  std::vector<std::string> segments;
  // The listener is lost with the rest of the run at Restart(), so it is added once per run. It
  // writes into a vector of the test itself, which spans both runs.
  auto listen = [&] { ABTesting::OnUserSegment.Add([&](const std::string& segment) { segments.push_back(segment); }); };
  listen();
  EXPECT_EQ(ab->GetGroup("Leaderboard"), group);
  // Still the single event of the draw: reading a stored group reports nothing.
  EXPECT_EQ(Events().size(), 1u);
  Restart();
  StartRun();
  AddTest(Leaderboard());
  listen();  // the mediation bridge of the new run
  EXPECT_EQ(ab->GetGroup("Leaderboard"), group);
  EXPECT_TRUE(Events().empty());  // the second run sends nothing
  // Every read of a running test sets the segment again.
  EXPECT_EQ(segments, std::vector<std::string>(2, "abLeaderboard" + ABTesting::Formatter(*group)));
  // Three lines for the draw and the two later reads. The listener heard two of them, as it was
  // added after the draw.
  EXPECT_EQ(capture.Count(LogLevel::Info, "[abtesting]: Send IronSourceSegment abLeaderboard"), 3);
}

TEST_F(ABTestingTest, WeightsOneAndThreeGiveTheSecondGroupThreeTicketsInFour) {
  AddTest({"Odds", {{"one", 1}, {"three", 3}}});
  int three = 0;
  // The bounds below belong to this number: 400 x 3 / 4 = 300 expected, with a standard deviation
  // of √(400 x 0.75 x 0.25), about 8.7. Another number of draws needs other bounds.
  constexpr int kDraws = 400;
  for (int i = 0; i < kDraws; ++i) {
    ab->SetMyGroup("Odds", "no such group");  // forgets the stored group
    three += ab->GetGroup("Odds") == "three";
  }
  // Seeded, so the count is the same every run; 300 expected, 3.5 standard deviations either side.
  EXPECT_GT(three, 270);
  EXPECT_LT(three, 330);
}

TEST_F(ABTestingTest, TheSameSeedDealsTheSameGroups) {
  AddTest({"Colors", {{"red", 1}, {"green", 1}, {"blue", 1}, {"gold", 1}}});
  auto deal = [&] {
    // Seeding inside the lambda starts both deals at the same point of the random sequence; seeded
    // once outside, the second deal would continue where the first ended.
    Platform::Random::Seed(1234);
    std::vector<std::string> groups;
    for (int i = 0; i < 20; ++i) {
      // Drops the group of the round before; otherwise the rounds after the first would read the
      // stored group and draw nothing.
      ab->SetMyGroup("Colors", "");
      groups.push_back(ab->GetGroup("Colors").value_or("none"));
    }
    return groups;
  };
  EXPECT_EQ(deal(), deal());
}

TEST_F(ABTestingTest, BadWeightsAreLoggedConfigurationErrorsThatAnswerNoGroup) {
  struct Case {
    std::vector<Group> groups;
    const char* error;
  };
  // The weights 2 and -1 add up to 1, so a check of the sum alone would let them pass; the
  // negative one has to be found by itself.
  const std::vector<Case> cases = {
      {{}, "[abtesting]: You need to add groups in your AB test : Broken"},
      {{{"a", 0}, {"b", 0}}, "[abtesting]: You need to add groups in your AB test : Broken"},
      {{{"a", 2}, {"b", -1}},
       "[abtesting]: Group \"b\" has the negative probability -1 in AB test Broken; probabilities are 0 or more."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ab->ABTestingConfigs = {{"Broken", c.groups}};
    // Clears the lines of the case before, since the errors are compared as a whole list.
    capture.Clear();
    EXPECT_EQ(ab->GetGroup("Broken"), std::nullopt);
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{c.error});
    // A failed draw must leave nothing stored, or the mended test further down would answer from
    // the store instead of drawing.
    EXPECT_EQ(Stored("Broken"), "");
    EXPECT_TRUE(Events().empty());
  }
  // Mended by the designer: the next call draws.
  ab->ABTestingConfigs = {{"Broken", {{"a", 0}, {"b", 5}}}};
  // All the weight is on "b", so the draw has one possible outcome whatever the seed.
  EXPECT_EQ(ab->GetGroup("Broken"), "b");
}

TEST_F(ABTestingTest, HugeWeightsDrawWithoutBuildingATicketList) {
  // Two weights at the largest 32-bit int add up to 4294967294, more than an int holds, so the
  // total needs a wider type. A group of weight 0 must not come up even then.
  AddTest({"Huge", {{"a", 2147483647}, {"b", 2147483647}, {"c", 0}}});
  std::optional<std::string> group = ab->GetGroup("Huge");
  ASSERT_TRUE(group);
  EXPECT_NE(*group, "c");
}

TEST_F(ABTestingTest, OldPlayerForcedIntoTheSecondGroupIsStoredAndReportedLikeADraw) {
  BecomeOldPlayer();
  ABTestingConfig& test = AddTest(Leaderboard());
  test.forceGroupToOldUser = true;
  // Positions count from 1, so 2 is the second group, at index 1 of the list.
  test.indexOldUserGroup = 2;
  EXPECT_EQ(ab->GetGroup("Leaderboard"), "ui only");
  EXPECT_EQ(Stored("Leaderboard"), "ui only");
  // The event loses the capitals and the blank, while the segment below keeps the capital of the
  // test's name.
  EXPECT_EQ(Events(), std::vector<std::string>{"ab leaderboard uionly"});
  EXPECT_EQ(ABTesting::CurrentUserSegment(), "abLeaderboarduionly");
}

TEST_F(ABTestingTest, NewPlayerIsDrawnEvenWhenOldPlayersAreForced) {
  // With weight 0 on "ui only" a draw can give just "nothing", while forcing would give "ui only",
  // so the answer shows which way was taken.
  ABTestingConfig& test = AddTest({"Leaderboard", {{"nothing", 1}, {"ui only", 0}}});
  test.forceGroupToOldUser = true;
  test.indexOldUserGroup = 2;
  EXPECT_EQ(ab->GetGroup("Leaderboard"), "nothing");
}

TEST_F(ABTestingTest, OldPlayerForcingBeyondTheListIsALoggedErrorWithNoGroup) {
  BecomeOldPlayer();
  ABTestingConfig& test = AddTest(Leaderboard());
  test.forceGroupToOldUser = true;
  // One past the two groups. The message names the index counted from 0, hence 2 for position 3.
  test.indexOldUserGroup = 3;
  EXPECT_EQ(ab->GetGroup("Leaderboard"), std::nullopt);
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{"[abtesting]: Group index 2 does not exist in AB test Leaderboard"});
  EXPECT_EQ(Stored("Leaderboard"), "");
  EXPECT_TRUE(Events().empty());
}

TEST_F(ABTestingTest, OldPlayerForcingWithoutAPositionAnswersNoneAndTriesAgainNextTime) {
  BecomeOldPlayer();
  ABTestingConfig& test = AddTest(Leaderboard());
  test.forceGroupToOldUser = true;
  // Position 0 means that no group was selected. It answers none and stores nothing, so the
  // position set below takes effect at the next call.
  test.indexOldUserGroup = 0;
  EXPECT_EQ(ab->GetGroup("Leaderboard"), std::nullopt);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: Check if the probabilities are well informed for AB test Leaderboard"));
  test.indexOldUserGroup = 1;
  EXPECT_EQ(ab->GetGroup("Leaderboard"), "nothing");
}

TEST_F(ABTestingTest, FinishedTestSendsEverybodyToTheKeptGroupOrWarnsOfAPositionBeyondTheList) {
  ABTestingConfig& test = AddTest(Leaderboard());
  // The values are, in order: the test is finished, the position of the kept group counted from 1,
  // and whether players keep their own groups.
  test.finishedConfig = {true, 2, false};
  EXPECT_EQ(ab->GetGroup("Leaderboard"), "ui only");  // the last group
  EXPECT_EQ(Stored("Leaderboard"), "ui only");
  // A finished test stores the kept group but sends no event and sets no segment.
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(ABTesting::CurrentUserSegment(), "");

  // "ui only" is still stored from the call above, yet the answer is none: the kept position
  // decides here, not the store.
  test.finishedConfig.indexKeepedGroup = 3;
  EXPECT_EQ(ab->GetGroup("Leaderboard"), std::nullopt);
  EXPECT_EQ(capture.Texts(LogLevel::Warning),
            std::vector<std::string>{"[abtesting]: Group index 2 does not exist in AB testing Leaderboard"});

  test.finishedConfig.indexKeepedGroup = 0;
  EXPECT_EQ(ab->GetGroup("Leaderboard"), std::nullopt);
  // The smallest int, written as a difference because 2147483648 does not fit an int. Taking 1 off
  // it to get an index would overflow, so the range has to be checked first.
  test.finishedConfig.indexKeepedGroup = -2147483647 - 1;  // no overflow
  EXPECT_EQ(ab->GetGroup("Leaderboard"), std::nullopt);
}

TEST_F(ABTestingTest, FinishedTestThatKeepsGroupsAnswersTheOldGroupOrNone) {
  ABTestingConfig& test = AddTest(Leaderboard());
  // With the last value true the position is not used, and 0 is fine there: a player keeps the
  // stored group, and one without a group is not drawn.
  test.finishedConfig = {true, 0, true};
  EXPECT_EQ(ab->GetGroup("Leaderboard"), std::nullopt);  // never had one
  EXPECT_EQ(Stored("Leaderboard"), "");
  ab->SetMyGroup("Leaderboard", "nothing");
  EXPECT_EQ(ab->GetGroup("Leaderboard"), "nothing");
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(ABTesting::CurrentUserSegment(), "");
}

TEST_F(ABTestingTest, NamesKeepTheirBlanksInStorageAndLoseThemInTheEventAndSegment) {
  AddTest({"Big_test-one", {{"ui only", 1}}});
  EXPECT_EQ(ab->GetGroup("Big_test-one"), "ui only");
  // The key is the prefix and the test's name unchanged, and the group sits in a small object
  // under "value".
  EXPECT_EQ(DataCache::GetJSONObject("AB_GROUP_Big_test-one").ToString(), R"({"value":"ui only"})");
  EXPECT_EQ(Events(), std::vector<std::string>{"ab bigtestone uionly"});  // three words after normalisation
  // The segment drops the underscore, the dash and the blank but keeps the capital: "Big_test-one"
  // and "ui only" give "Bigtestone" and "uionly".
  EXPECT_EQ(ABTesting::CurrentUserSegment(), "abBigtestoneuionly");
}

TEST_F(ABTestingTest, UnknownTestIsAnsweredNoneWithAnInfoLine) {
  AddTest(Leaderboard());
  EXPECT_EQ(ab->GetGroup("leaderboard"), std::nullopt);  // names match exactly
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[abtesting]: No AB test with name : leaderboard"));
  // Setting a group matches names as exactly as reading does, and answers none for an unknown
  // test.
  EXPECT_EQ(ab->SetMyGroup("leaderboard", "nothing"), std::nullopt);
}

TEST_F(ABTestingTest, SetMyGroupStoresAKnownGroupAndForgetsOnUnknownOne) {
  AddTest(Leaderboard());
  // The answer is the configured group itself, with its weight, and not just its name.
  std::optional<Group> chosen = ab->SetMyGroup("Leaderboard", "ui only");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->groupName, "ui only");
  EXPECT_EQ(Stored("Leaderboard"), "ui only");
  EXPECT_EQ(ab->SetMyGroup("Leaderboard", "everything"), std::nullopt);
  // An unknown group removes the key altogether instead of storing an empty value.
  EXPECT_FALSE(DataCache::HasDataKey("AB_GROUP_Leaderboard"));
  EXPECT_TRUE(Events().empty());
}

TEST_F(ABTestingTest, StoredGroupIsAForeverRecordRemovedAtLogout) {
  AddTest(Leaderboard());
  ab->SetMyGroup("Leaderboard", "nothing");
  // Reads the raw preference to see the record that DataCache wraps round the value; a lifetime of
  // -1 marks one that does not expire.
  Platform::JsonNode stored = Platform::JsonNode::Parse(Platform::Preferences::GetString("AB_GROUP_Leaderboard"));
  EXPECT_EQ(stored["lifetime"].AsLong(), -1);
  // The quotes are part of the search, so a longer key that merely contains this name does not
  // pass for it.
  EXPECT_NE(Platform::Preferences::GetString(DataCache::KEY_FOR_KEYS).find("\"AB_GROUP_Leaderboard\""), std::string::npos);
  DataCache::RemoveAll();
  EXPECT_EQ(Stored("Leaderboard"), "");
}

TEST_F(ABTestingTest, GroupKeysAreLettersThenOther) {
  // Index 25 is the last with a letter of its own. From 26 on the key is "OTHER", and a negative
  // index counts as 0.
  const std::vector<std::pair<int, std::string>> cases = {{0, "A"}, {1, "B"}, {25, "Z"}, {26, "OTHER"}, {-3, "A"}};
  for (const auto& [index, key] : cases) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ABTestingConfig::GetGroupKey(index), key);
    // A group made from an index and a weight takes its name from the same rule.
    EXPECT_EQ(Group(index, 5).groupName, key);
  }
}

TEST_F(ABTestingTest, StartWarnsOfOptionsWithoutTheirGroup) {
  ABTestingConfig& forced = AddTest({"Forced", {{"a", 1}}});
  forced.forceGroupToOldUser = true;
  ABTestingConfig& finished = AddTest({"Finished", {{"a", 1}}});
  finished.finishedConfig.isABTestFinished = true;
  ABTestingConfig& fine = AddTest({"Fine", {{"a", 1}}});
  // Finished without a kept position, but the players keep their groups, so an option is selected
  // and no warning is due.
  fine.finishedConfig = {true, 0, true};
  // The check runs when the component starts, in this step, so the three tests have to be added
  // before it.
  Step();
  // The whole list is compared: the warnings come in the order of the tests, and "Fine" adds none.
  EXPECT_EQ(capture.Texts(LogLevel::Warning),
            (std::vector<std::string>{"[ABTesting] You need to select a group for the old users for AB test : Forced",
                                      "[ABTesting] You need to select an option when AB Test is finished, for ab test : Finished"}));
}

TEST_F(ABTestingTest, SegmentWithoutAGroupIsAWarning) {
  // Without a group there is nothing to build a segment from: the call warns and the segment stays
  // empty.
  ABTesting::SetIronSourceSegment("Leaderboard", std::nullopt);
  EXPECT_EQ(capture.Texts(LogLevel::Warning),
            std::vector<std::string>{"[abtesting]: Check if the probabilities are well informed for AB test Leaderboard"});
  EXPECT_EQ(ABTesting::CurrentUserSegment(), "");
}

TEST_F(ABTestingTest, DesignerDataReadsFromJson) {
  ABTestingConfig config = ABTestingConfig::FromJson(Platform::JsonNode::Parse(R"({
    "ABTestName": "Leaderboard",
    "groups": [{"groupName": "nothing", "probability": 1}, {"groupName": "ui only", "probability": 3}],
    "forceGroupToOldUser": true, "indexOldUserGroup": 2,
    "finishedConfig": {"isABTestFinished": true, "indexKeepedGroup": 1, "keepTheirGroups": false}})"));
  EXPECT_EQ(config.ABTestName, "Leaderboard");
  ASSERT_EQ(config.groups.size(), 2u);
  EXPECT_EQ(config.groups[1].groupName, "ui only");
  EXPECT_EQ(config.groups[1].probability, 3);
  EXPECT_TRUE(config.forceGroupToOldUser);
  EXPECT_EQ(config.indexOldUserGroup, 2);
  EXPECT_TRUE(config.finishedConfig.isABTestFinished);
  EXPECT_EQ(config.finishedConfig.indexKeepedGroup, 1);
  // An array where an object is expected reads as a configuration without groups instead of
  // failing.
  EXPECT_EQ(ABTestingConfig::FromJson(Platform::JsonNode::Parse("[1]")).groups.size(), 0u);
}

TEST(ABTestingSymbols, NameTheBuildFlag) {
  EXPECT_EQ(Selvik::ZTK::ABTesting::ABTestingSymbols().GetEngineFlagName(), "ZTK_AB_TESTING");
}

}  // namespace
