/*
 * Drives the menu, game, popup and shop reporters through their static calls, then checks what the
 * recording providers Alpha, Amplitude and Beta received and what the preferences store holds.
 * StartRegistry comes before the first report, except in the last test, which reports without a
 * center first. Restart separates one simulated run from the next, and advancing the fake clock
 * supplies the durations that the reporters send. The bookkeeping tests depend on call order: a
 * game has to be started before it is ended, and stored counts are read back only after a report
 * has written them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/persistence/DataCache.h"
#include "platform/Device.h"
#include "platform/JsonNode.h"
#include "platform/Preferences.h"
#include "services/analytics/CommonEvents.h"
#include "services/analytics/HyperCasualGameEvents.h"
#include "services/analytics/PopupEvents.h"
#include "services/analytics/ShopEvents.h"
#include "tests/services/analytics/AnalyticsTest.h"

namespace {

using Platform::JsonNode;
using Platform::LogLevel;
using Selvik::Shell::DataCache;
using Strings = std::vector<std::string>;
using namespace Selvik::Services::ExternalServices::Analytics;

using StandardReportersTest = AnalyticsTest;

// The first element of the record stored under the key, as the preferences store holds it.
JsonNode StoredRecord(const std::string& key) {
  JsonNode stored = JsonNode::Parse(Platform::Preferences::GetString(key));
  return stored["data"][0];
}

// ---- CommonEvents --------------------------------------------------------------------------

TEST_F(StandardReportersTest, FirstMenuOfARunReportsReachabilityAndTheSessionCountThenOpensTheMenu) {
  StartRegistry();
  CommonEvents::OpenMenu("home");

  // The two lists differ on purpose: "session count" reaches Alpha but not Amplitude, while
  // reachability and the menu reach both.
  EXPECT_EQ(Provider("Alpha").EventKeys(), (Strings{"reachability", "session count", "open menu"}));
  EXPECT_EQ(Provider("Amplitude").EventKeys(), (Strings{"reachability", "open menu"}));
  EXPECT_EQ(Provider("Alpha").Last("reachability").parameters.at("status"), ParameterValue("ReachableViaLocalAreaNetwork"));
  EXPECT_FLOAT_EQ(Provider("Alpha").Last("session count").value, 1);
  EXPECT_EQ(Provider("Alpha").Last("session count").parameters.Keys(), (Strings{"occurence", "id"}));
  const ParameterMap& opened = Provider("Alpha").Last("open menu").parameters;
  EXPECT_EQ(opened.at("name"), ParameterValue("home"));
  EXPECT_EQ(opened.at("menu"), ParameterValue("home"));

  // The session count also goes out as a property. ASSERT rather than EXPECT, because back() on an
  // empty list is undefined.
  ASSERT_FALSE(Provider("Beta").properties.empty());
  EXPECT_EQ(Provider("Beta").properties.back().name, "session count");
  EXPECT_EQ(Provider("Beta").properties.back().value, ParameterValue(1));
  EXPECT_TRUE(Provider("Amplitude").properties.empty());

  EXPECT_EQ(StoredRecord("COMMON_EVENTS_CACHEKEY").ToString(), R"({"sessionCount":1})");
  // The lifetime sits beside "data" in the stored text, not inside the record, so it is read from
  // the whole document.
  EXPECT_EQ(JsonNode::Parse(Platform::Preferences::GetString("COMMON_EVENTS_CACHEKEY"))["lifetime"].AsInt(), -1);
}

TEST_F(StandardReportersTest, EachRunCountsOneSessionAndTheCountSurvivesLogout) {
  StartRegistry();
  CommonEvents::OpenMenu("home");
  CommonEvents::OpenMenu("shop");  // the same run: no second session
  EXPECT_EQ(StoredRecord("COMMON_EVENTS_CACHEKEY")["sessionCount"].AsInt(), 1);

  // Restarting on both sides of the logout keeps the runs apart. The expected 2 is the stored 1
  // plus this run's session, so it fails if logout clears the record.
  Restart();
  DataCache::RemoveAll();  // logout
  Restart();
  CommonEvents::OpenMenu("home");
  EXPECT_EQ(StoredRecord("COMMON_EVENTS_CACHEKEY")["sessionCount"].AsInt(), 2);
  EXPECT_FLOAT_EQ(Provider("Alpha").Last("session count").value, 2);
}

TEST_F(StandardReportersTest, OpeningAMenuClosesThePreviousOneWithTheSecondsItWasOpen) {
  AnalyticsCenter& center = StartRegistry();
  CommonEvents::OpenMenu("home");
  // Menu times come from this clock: "home" stays open for 3 seconds and "shop" for 1.5 before it
  // is opened again. Opening the same menu twice still closes it first, so two "close menu" events
  // are expected.
  clock->Advance(3);
  CommonEvents::OpenMenu("shop");
  clock->Advance(1.5);
  CommonEvents::OpenMenu("shop");

  EXPECT_EQ(Provider("Alpha").EventKeys(),
            (Strings{"reachability", "session count", "open menu", "close menu", "open menu", "close menu", "open menu"}));
  // Index 3 is the first "close menu", after reachability, session count and the first "open
  // menu"; index 5 is the second. Last() would find only the later one.
  const auto& closeHome = Provider("Alpha").events[3];
  EXPECT_FLOAT_EQ(closeHome.value, 3);
  EXPECT_EQ(closeHome.parameters.at("name"), ParameterValue("home"));
  EXPECT_EQ(closeHome.parameters.at("time"), ParameterValue(3.0f));
  EXPECT_EQ(closeHome.parameters.at("menu"), ParameterValue("home"));  // normalised before the switch
  EXPECT_EQ(Provider("Alpha").events[4].parameters.at("menu"), ParameterValue("shop"));
  EXPECT_FLOAT_EQ(Provider("Alpha").events[5].value, 1.5f);
  EXPECT_EQ(Provider("Alpha").events[5].parameters.at("name"), ParameterValue("shop"));
  EXPECT_EQ(center.lastOpenedMenuName, "shop");
}

TEST_F(StandardReportersTest, ReachabilityIsReportedByItsName) {
  const std::vector<std::pair<Platform::NetworkReachability, const char*>> cases = {
      {Platform::NetworkReachability::NotReachable, "NotReachable"},
      {Platform::NetworkReachability::ReachableViaCarrierDataNetwork, "ReachableViaCarrierDataNetwork"},
      {Platform::NetworkReachability::ReachableViaLocalAreaNetwork, "ReachableViaLocalAreaNetwork"},
  };
  StartRegistry();
  for (const auto& [reachability, name] : cases) {
    SCOPED_TRACE(name);
    // Reachability is reported with the first menu of a run, so each case needs a run of its own.
    // The device setting has to be in place before OpenMenu, which sends it.
    Restart();
    Platform::Device::Settings().reachability = reachability;
    CommonEvents::OpenMenu("home");
    EXPECT_EQ(Provider("Beta").Last("reachability").parameters.at("status"), ParameterValue(name));
  }
}

// ---- HyperCasualGameEvents -----------------------------------------------------------------

TEST_F(StandardReportersTest, FirstGameEverWonAtLevelZeroReachesTheStageAndStoresIt) {
  StartRegistry();
  HyperCasualGameEvents::StartGame("classic", 0, "pirate");
  clock->Advance(42);
  HyperCasualGameEvents::EndGameSuccess(120);

  const auto& alpha = Provider("Alpha");
  // The order is part of the check: the skin goes out before the start, and a win on a level not
  // cleared before sends both "game attempt" and "game reached" between the score and the time.
  EXPECT_EQ(alpha.EventKeys(), (Strings{"play skin", "start game", "end game", "game score", "game attempt",
                                        "game reached", "game time"}));
  EXPECT_EQ(Provider("Amplitude").EventKeys(), (Strings{"start game", "end game"}));

  EXPECT_EQ(alpha.Last("play skin").parameters.at("name"), ParameterValue("pirate"));
  const ParameterMap& started = alpha.Last("start game").parameters;
  // No "menu" key is expected here because no menu was opened before the game started.
  EXPECT_EQ(started.Keys(), (Strings{"skin name", "attempt", "retry", "occurence", "mode", "level", "id"}));
  EXPECT_EQ(started.at("skin name"), ParameterValue("pirate"));
  EXPECT_EQ(started.at("attempt"), ParameterValue(1));
  EXPECT_EQ(started.at("retry"), ParameterValue(0));
  EXPECT_EQ(started.at("mode"), ParameterValue("classic"));
  EXPECT_EQ(started.at("level"), ParameterValue(0));

  const ParameterMap& ended = alpha.Last("end game").parameters;
  EXPECT_EQ(ended.at("score"), ParameterValue(120.0f));
  EXPECT_EQ(ended.at("status"), ParameterValue("COMPLETE"));
  EXPECT_EQ(ended.at("death item"), ParameterValue("NONE"));
  // A win is sent as completion 100, with "NONE" as death item, though EndGameSuccess is given
  // only the score.
  EXPECT_EQ(ended.at("completion"), ParameterValue(100));
  EXPECT_EQ(ended.at("time"), ParameterValue(42.0f));
  EXPECT_EQ(alpha.Last("game score").parameters.at("score"), ParameterValue(120.0f));
  EXPECT_FLOAT_EQ(alpha.Last("game attempt").value, 1);
  EXPECT_FLOAT_EQ(alpha.Last("game reached").value, 1);
  EXPECT_FLOAT_EQ(alpha.Last("game time").value, 42);

  ASSERT_FALSE(Provider("Beta").properties.empty());
  EXPECT_EQ(Provider("Beta").properties.back().name, "game reached");
  // The property carries 0, matching the level just won, whereas the "game reached" event above
  // has the value 1.
  EXPECT_EQ(Provider("Beta").properties.back().value, ParameterValue(0));
  EXPECT_TRUE(Provider("Amplitude").properties.empty());

  // Retries are keyed by mode and level joined, "classic0", while the last cleared stage and the
  // attempts are keyed by mode alone. The attempt count is stored as 0 although the start reported
  // 1, because the win resets it.
  EXPECT_EQ(StoredRecord("HC_GAME_EVENTS_CACHEKEY").ToString(),
            R"({"numberOfRetries":{"classic0":0},"lastStageCleared":{"classic":0},"numberOfAttempt":{"classic":0}})");
}

TEST_F(StandardReportersTest, ReplayingAClearedLevelCountsARetryAndEndsWithGameRetry) {
  StartRegistry();
  HyperCasualGameEvents::StartGame("classic", 0);
  HyperCasualGameEvents::EndGameSuccess();
  // Level 0 has just been cleared, so this start counts as a retry: retry goes from 0 to 1 and
  // attempt stays at the 0 left by the win.
  HyperCasualGameEvents::StartGame("classic", 0);
  HyperCasualGameEvents::EndGameFailed("water", 40);

  const auto& alpha = Provider("Alpha");
  const ParameterMap& started = alpha.Last("start game").parameters;
  EXPECT_EQ(started.at("skin name"), ParameterValue("NONE"));
  EXPECT_EQ(started.at("attempt"), ParameterValue(0));
  EXPECT_EQ(started.at("retry"), ParameterValue(1));
  const ParameterMap& ended = alpha.Last("end game").parameters;
  EXPECT_EQ(ended.at("status"), ParameterValue("FAIL"));
  // EndGameFailed was given no score, and -1 is what is sent in its place.
  EXPECT_EQ(ended.at("score"), ParameterValue(-1.0f));
  EXPECT_EQ(ended.at("death item"), ParameterValue("water"));
  EXPECT_EQ(ended.at("completion"), ParameterValue(40));
  const Strings keys = alpha.EventKeys();
  // Only the last four keys belong to the second game. On a cleared level "game retry" takes the
  // place of "game attempt", and "game reached" is absent.
  EXPECT_EQ(Strings(keys.end() - 4, keys.end()), (Strings{"end game", "game score", "game retry", "game time"}));
  // Starting without a skin sends "NONE" as the skin name and must not send a "play skin" event.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "play skin"), 0);
}

TEST_F(StandardReportersTest, LossesOnAnUnclearedLevelRaiseTheAttemptCountUntilAWin) {
  StartRegistry();
  std::vector<float> attempts;
  // Two losses, then a win, all on level 1. Each start raises the attempt count, so the ends
  // report 1, 2 and 3; the win still reports its own attempt before the stored count returns to 0.
  for (int game = 0; game < 3; ++game) {
    HyperCasualGameEvents::StartGame("classic", 1);
    if (game < 2)
      HyperCasualGameEvents::EndGameFailed("bunker", 50);
    else
      HyperCasualGameEvents::EndGameSuccess(10);
    // Read after the end of the game, since "game attempt" is sent then and not at the start.
    attempts.push_back(Provider("Alpha").Last("game attempt").value);
  }
  EXPECT_EQ(attempts, (std::vector<float>{1, 2, 3}));
  const Strings keys = Provider("Alpha").EventKeys();
  // Three games were played but only the win reaches the stage, so a loss that sent this event
  // would raise the count.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "game reached"), 1);
  EXPECT_EQ(StoredRecord("HC_GAME_EVENTS_CACHEKEY")["numberOfAttempt"]["classic"].AsInt(), 0);
  EXPECT_EQ(StoredRecord("HC_GAME_EVENTS_CACHEKEY")["lastStageCleared"]["classic"].AsInt(), 1);
}

TEST_F(StandardReportersTest, EventsOfOneEndShareAMapSoLaterOnesCarryTheEarlierStandardKeysAsCustom) {
  AnalyticsCenter& center = StartRegistry();
  // Set directly so that the events carry a "menu" parameter without any menu event being sent
  // first.
  center.lastOpenedMenuName = "home";
  HyperCasualGameEvents::StartGame("classic", 0);
  HyperCasualGameEvents::EndGameSuccess();

  const ParameterMap& reached = Provider("Alpha").Last("game reached").parameters;
  const ParameterMap& time = Provider("Alpha").Last("game time").parameters;
  // Sending fills in standard keys such as "id" and "level". When the same map is sent again,
  // those already there move to a "custom " name before new ones are added, so each of these five
  // must appear in both later events.
  const Strings moved = {"custom occurence", "custom menu", "custom mode", "custom level", "custom id"};
  for (const std::string& key : moved) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(reached.contains(key));
    EXPECT_TRUE(time.contains(key));
  }
  // "game time" carries what "game reached" added, moved aside.
  EXPECT_EQ(time.at("custom id"), reached.at("id"));
  EXPECT_EQ(time.at("custom occurence"), ParameterValue(1));
}

TEST_F(StandardReportersTest, CustomParametersAreAddedWithoutReplacingTheReportersOwn) {
  StartRegistry();
  // "attempt" clashes with a parameter the reporter sets itself, so 99 is dropped and 1 is sent;
  // "weather" does not clash and passes through. The end below does the same with "status" and
  // "hole".
  HyperCasualGameEvents::StartGame("classic", 0, {{"attempt", 99}, {"weather", "rain"}});
  HyperCasualGameEvents::EndGame(COMPLETION_STATUS::FAIL, 5, "", 1, {{"status", "WON"}, {"hole", 3}});

  const ParameterMap& started = Provider("Alpha").Last("start game").parameters;
  EXPECT_EQ(started.at("attempt"), ParameterValue(1));
  EXPECT_EQ(started.at("weather"), ParameterValue("rain"));
  const ParameterMap& ended = Provider("Alpha").Last("end game").parameters;
  EXPECT_EQ(ended.at("status"), ParameterValue("FAIL"));
  EXPECT_EQ(ended.at("death item"), ParameterValue("NONE"));
  EXPECT_EQ(ended.at("completion"), ParameterValue(1));
  EXPECT_EQ(ended.at("hole"), ParameterValue(3));
}

TEST_F(StandardReportersTest, BookkeepingIsReloadedInTheNextRunAndMissingFieldsAreSkipped) {
  StartRegistry();
  HyperCasualGameEvents::StartGame("classic", 0);
  HyperCasualGameEvents::EndGameSuccess();
  Restart();
  HyperCasualGameEvents::StartGame("classic", 0);
  // A retry of 1 shows that the cleared stage was read back: without the record level 0 would be
  // new, and retry would be 0.
  EXPECT_EQ(Provider("Alpha").Last("start game").parameters.at("retry"), ParameterValue(1));

  Restart();
  // The record holds only the cleared stages, without retries or attempts. Level 2 is then a
  // cleared one and its retry count starts from nothing, giving 1; level 3 is beyond it and its
  // attempt count also becomes 1.
  JsonNode partial = JsonNode::Parse(R"({"lastStageCleared": {"classic": 2, "arcade": 0}})");
  DataCache::CacheJSONObject("HC_GAME_EVENTS_CACHEKEY", partial);
  // The record has to be planted before this restart, so that the next StartGame begins a run that
  // finds it.
  Restart();
  HyperCasualGameEvents::StartGame("classic", 2);
  EXPECT_EQ(Provider("Alpha").Last("start game").parameters.at("retry"), ParameterValue(1));
  HyperCasualGameEvents::StartGame("classic", 3);
  EXPECT_EQ(Provider("Alpha").Last("start game").parameters.at("attempt"), ParameterValue(1));
}

TEST_F(StandardReportersTest, BookkeepingIsRemovedAtLogout) {
  StartRegistry();
  HyperCasualGameEvents::StartGame("classic", 0);
  HyperCasualGameEvents::EndGameSuccess();
  CommonEvents::OpenMenu("home");
  // Proves that the key existed, as the check after the logout would otherwise pass even if
  // nothing had been stored.
  ASSERT_TRUE(Platform::Preferences::HasKey("HC_GAME_EVENTS_CACHEKEY"));

  // One call, two outcomes: the game record goes with the logout while the session count stays,
  // which is why a menu was opened above.
  DataCache::RemoveAll();
  EXPECT_FALSE(Platform::Preferences::HasKey("HC_GAME_EVENTS_CACHEKEY"));
  EXPECT_TRUE(Platform::Preferences::HasKey("COMMON_EVENTS_CACHEKEY"));
}

TEST_F(StandardReportersTest, EndGameWithoutAStartInTheRunIsLoggedAndSendsNothing) {
  StartRegistry();
  // There is no start to take a mode, level or time from, so the end leaves a warning and no
  // provider receives an event.
  HyperCasualGameEvents::EndGameSuccess();
  EXPECT_TRUE(Provider("Alpha").events.empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "EndGame without a StartGame in this run: nothing sent."));
}

// ---- PopupEvents and ShopEvents ------------------------------------------------------------

TEST_F(StandardReportersTest, PopupAndShopCallsSendTheirGameplayEvents) {
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* key;
    ParameterMap parameters;  // the reporter's own, after normalisation
  };
  const std::vector<Case> cases = {
      {"popup", [] { PopupEvents::ShowPopup("no ads", "shop"); }, "show popup", {{"name", "no ads"}, {"location", "shop"}}},
      {"rating", [] { PopupEvents::ShowRatingPopUp("end game"); }, "show popup", {{"name", "rating"}, {"location", "end game"}}},
      {"earned", [] { ShopEvents::ResourcesEarned("coins", 50, "currency", "chest"); }, "resources earned",
       {{"name", "coins"}, {"amount", 50.0f}, {"itemtype", "currency"}, {"itemid", "chest"}}},
      {"spent", [] { ShopEvents::ResourcesSpent("keys", 3, "currency", "room"); }, "resources spent",
       {{"name", "keys"}, {"amount", 3.0f}, {"itemtype", "currency"}, {"itemid", "room"}}},
      {"try buy", [] { ShopEvents::TryBuy("club 3"); }, "try buy", {{"item", "club 3"}}},
      {"buy", [] { ShopEvents::Bought("club 3"); }, "buy", {{"item", "club 3"}}},
      {"error buy", [] { ShopEvents::FailBuy("club 3", "coins"); }, "error buy", {{"item", "club 3"}, {"reason", "coins"}}},
      {"unlock skin", [] { ShopEvents::UnlockSkin("pirate"); }, "unlock", {{"type", "skin"}, {"name", "pirate"}}},
      {"unlock", [] { ShopEvents::Unlock("ball", "gold"); }, "unlock", {{"type", "ball"}, {"name", "gold"}}},
  };
  StartRegistry();
  // One registry serves all the cases and events pile up in the providers, so each case looks at
  // the last event only.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    for (const char* provider : {"Alpha", "Amplitude", "Beta"}) {
      const auto& event = Provider(provider).events.back();
      EXPECT_EQ(event.key, c.key) << provider;
      EXPECT_FLOAT_EQ(event.value, 1);
      // Rebuilt without "occurence" and "id", which the tables leave out. Copying into a new map
      // matters: a copied handle shares its map, so erasing through it would alter the recorded
      // event. Any other extra parameter still makes the comparison fail.
      ParameterMap own = ParameterMap::New();
      for (const auto& [key, value] : event.parameters)
        if (key != "occurence" && key != "id") own.insert_or_assign(key, value);
      EXPECT_EQ(own, c.parameters) << provider;
    }
  }
}

TEST_F(StandardReportersTest, WithoutARegisteredCenterReportersLogAndDropTheEvent) {
  // Called before StartRegistry on purpose, so both reporters find no center; each must log under
  // its own name and return without sending.
  ShopEvents::TryBuy("club 3");
  CommonEvents::OpenMenu("home");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[analytics]: ShopEvents: no AnalyticsCenter is registered; the event is dropped."));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "CommonEvents: no AnalyticsCenter is registered"));
  // Nothing was counted: the first menu once the center exists is the run's first use.
  StartRegistry();
  CommonEvents::OpenMenu("home");
  EXPECT_EQ(StoredRecord("COMMON_EVENTS_CACHEKEY")["sessionCount"].AsInt(), 1);
}

}  // namespace
