/*
 * Follows an event from SendEvent to the providers: harmonised keys, reserved keys moved aside,
 * standard parameters added, the occurrence counter in the preferences, refusals, waits and log
 * lines. The center first checks the event, then edits the caller's own map, and gives each
 * provider a copy once that provider is ready or the application quits. A send can wait twice, for
 * the center's Init (checked every 0.2 s) and for a provider (every 0.05 s), so the timing tests
 * step to just before and just after a check.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/EventParametersKeys.h"
#include "tests/services/analytics/AnalyticsTest.h"

namespace {

using Platform::LogLevel;
using Platform::Preferences;
using Strings = std::vector<std::string>;
using namespace Selvik::Services::ExternalServices::Analytics;

using EventRoutingTest = AnalyticsTest;

// The keys of a received map, in map order.
Strings KeysOf(const ParameterMap& parameters) { return parameters.Keys(); }

TEST_F(EventRoutingTest, ParameterKeysAreHarmonisedAndReservedKeysMovedAside) {
  struct Case {
    const char* name;
    ParameterMap given;
    Strings keysBeforeStandard;  // the caller's keys after normalisation, in order
    ParameterMap expectedValues;
  };
  // Two cases traced: "Level" is lower-cased to "level", which is reserved, and so becomes "custom
  // level". With both "Level" = 1 and "level" = 2, the renamed entry lands on the other and
  // replaces 2 with 1; the single entry left is then moved aside, giving "custom level" = 1.
  const std::vector<Case> cases = {
      {"underscores and capitals", {{"Player_Name", "ace"}}, {"player name"}, {{"player name", "ace"}}},
      {"plain keys stay", {{"skin name", "pirate"}}, {"skin name"}, {{"skin name", "pirate"}}},
      {"a capital then a reserved key", {{"Level", 4}}, {"custom level"}, {{"custom level", 4}}},
      {"the caller's own id", {{"id", "X1"}}, {"custom id"}, {{"custom id", "X1"}}},
      {"each reserved key",
       {{"menu", "a"}, {"mode", "b"}, {"occurence", 9}},
       {"custom menu", "custom mode", "custom occurence"},
       {{"custom menu", "a"}, {"custom mode", "b"}, {"custom occurence", 9}}},
      // Underscores go before the reserved check, so this key is no longer reserved.
      {"device id with underscores", {{"selvik_device_id", "D"}}, {"selvik device id"}, {{"selvik device id", "D"}}},
      {"a null value is removed", {{"gone", nullptr}, {"kept", true}}, {"kept"}, {{"kept", true}}},
      {"capitals outside A to Z alone stay", {{"Été", 1}}, {"Été"}, {{"Été", 1}}},
      {"an ASCII capital lower-cases the rest too", {{"Été_Score", 1}}, {"été score"}, {{"été score", 1}}},
      {"capitals of every script are lowered", {{"Best_Ա_Ǆ_𐐀_ΟΔΟΣ", 1}}, {"best ա ǆ 𐐨 οδος"}, {{"best ա ǆ 𐐨 οδος", 1}}},
      {"a renamed key replaces the entry it lands on",
       {{"player name", "old"}, {"Player_Name", "new"}},
       {"player name"},
       {{"player name", "new"}}},
      {"two spellings of a reserved key", {{"Level", 1}, {"level", 2}}, {"custom level"}, {{"custom level", 1}}},
  };

  AnalyticsCenter& center = StartRegistry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The send edits the map it is given, so the result is read back from this variable rather
    // than from a provider.
    ParameterMap parameters = c.given;
    center.SendEvent("probe", {"Beta"}, 1, parameters);

    Strings keys = KeysOf(parameters);
    ASSERT_GE(keys.size(), c.keysBeforeStandard.size());
    // Cuts off the standard keys appended behind the caller's. The ASSERT above matters, as resize
    // would otherwise pad a short list with empty strings.
    keys.resize(c.keysBeforeStandard.size());
    EXPECT_EQ(keys, c.keysBeforeStandard);
    for (const auto& [key, value] : c.expectedValues) EXPECT_EQ(parameters.at(key), value) << key;
  }
}

TEST_F(EventRoutingTest, EventKeyIsHarmonisedAndSpellingsShareOneCounterInThePreferencesStore) {
  AnalyticsCenter& center = StartRegistry();
  // The send harmonises its own copy of the key; the last check shows that the caller's string
  // keeps its spelling.
  const std::string caller = "Level_Up";
  center.SendEvent(caller, {"Beta"});
  center.SendEvent("LEVEL UP", {"Beta"});
  center.SendEvent("level up", {"Beta"});

  EXPECT_EQ(Provider("Beta").EventKeys(), (Strings{"level up", "level up", "level up"}));
  EXPECT_EQ(Provider("Beta").events[2].parameters.at("occurence"), ParameterValue(3));
  // The store key is the prefix plus the harmonised name, which is why three spellings add up to
  // 3.
  EXPECT_EQ(Preferences::GetInt("event_occurence_level up"), 3);
  EXPECT_FALSE(Preferences::HasKey("event_occurence_Level_Up"));
  EXPECT_EQ(caller, "Level_Up");
}

TEST_F(EventRoutingTest, AnEventWithoutParametersGetsTheStandardOnesThatAreSet) {
  AnalyticsCenter& center = StartRegistry();
  center.SendEvent("tap", {"Beta"});
  EXPECT_EQ(KeysOf(Provider("Beta").Last("tap").parameters), (Strings{"occurence", "id"}));

  center.lastOpenedMenuName = "shop";
  center.lastModeNameStarted = "classic";
  // 0 is a real level and must be sent; -1 is the value that means none.
  center.lastLevelStarted = 0;
  center.SendEvent("tap", {"Beta"});
  const ParameterMap& received = Provider("Beta").Last("tap").parameters;
  EXPECT_EQ(KeysOf(received), (Strings{"occurence", "menu", "mode", "level", "id"}));
  EXPECT_EQ(received.at("occurence"), ParameterValue(2));
  EXPECT_EQ(received.at("menu"), ParameterValue("shop"));
  EXPECT_EQ(received.at("mode"), ParameterValue("classic"));
  EXPECT_EQ(received.at("level"), ParameterValue(0));
}

TEST_F(EventRoutingTest, EventIdIsTheUnixSecondsAndARandomUuidInLowerCaseHex) {
  AnalyticsCenter& center = StartRegistry();
  center.SendEvent("tap", {"Beta"});
  center.SendEvent("tap", {"Beta"});

  // The test clock's seconds, then 32 hex digits without dashes: 12, the version digit 4, 3 more,
  // a variant digit from 8 to b, and 15.
  const std::regex form("1704067200_[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
  const auto* first = Provider("Beta").events[0].parameters.at("id").If<std::string>();
  const auto* second = Provider("Beta").events[1].parameters.at("id").If<std::string>();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(std::regex_match(*first, form)) << *first;
  // Both ids carry the same second, so the difference comes from the random part.
  EXPECT_NE(*first, *second);
}

TEST_F(EventRoutingTest, TheCallersMapIsEditedAndASecondSendMovesTheFirstSendsStandardKeys) {
  AnalyticsCenter& center = StartRegistry();
  center.lastOpenedMenuName = "home";
  center.lastLevelStarted = 2;
  ParameterMap shared = ParameterMap::New();

  center.SendEvent("first", {"Beta"}, 1, shared);
  EXPECT_EQ(KeysOf(shared), (Strings{"occurence", "menu", "level", "id"}));

  center.SendEvent("second", {"Beta"}, 1, shared);
  // The first send's standard keys now look like the caller's own. Being reserved, they are
  // renamed with "custom" in front, and a fresh set is appended after them: eight keys from an
  // empty map.
  EXPECT_EQ(KeysOf(shared), (Strings{"custom occurence", "custom menu", "custom level", "custom id", "occurence",
                                     "menu", "level", "id"}));
  EXPECT_EQ(Provider("Beta").Last("second").parameters, shared);
  // Each provider has its own copy: the caller's later changes do not reach a delivered event.
  shared.insert_or_assign("late", 1);
  EXPECT_FALSE(Provider("Beta").Last("second").parameters.contains("late"));
}

TEST_F(EventRoutingTest, SixtyFourParametersAreSentAndSixtyFiveAreRefused) {
  AnalyticsCenter& center = StartRegistry();
  // Both sides of the limit, with a separate key for each so that the counters do not mix.
  for (int count : {64, 65}) {
    SCOPED_TRACE(count);
    ParameterMap parameters = ParameterMap::New();
    for (int i = 0; i < count; ++i) parameters.insert_or_assign("p" + std::to_string(i), i);
    const std::string key = "many " + std::to_string(count);
    auto sent = center.SendEventAsync(key, {"Beta"}, 1, parameters);

    const bool accepted = count <= 64;
    EXPECT_EQ(sent.IsResolved(), accepted);
    EXPECT_EQ(sent.IsRejected(), !accepted);
    const auto& events = Provider("Beta").events;
    EXPECT_EQ(!events.empty() && events.back().key == key, accepted);
    // The refusal comes before the counter is advanced, so no entry appears for "many 65".
    EXPECT_EQ(Preferences::HasKey("event_occurence_" + key), accepted);
    // 64 plus "occurence" and "id" makes 66: the limit applies to the caller's parameters, before
    // the standard ones are added.
    EXPECT_EQ(parameters.size(), accepted ? 64u + 2 : 65u);  // a refused map is left as it was
  }
  EXPECT_TRUE(capture.Contains(
      LogLevel::Error, "[analytics]: Event 'many 65' was not sent: the event holds 65 parameters, at most 64 can be sent."));
}

TEST_F(EventRoutingTest, AnEmptyEventKeyIsRefused) {
  AnalyticsCenter& center = StartRegistry();
  auto sent = center.SendEventAsync("", {"Beta"});
  EXPECT_TRUE(sent.IsRejected());
  EXPECT_TRUE(Provider("Beta").events.empty());
  // A counter for the empty name would be stored under the bare prefix; none may be created.
  EXPECT_FALSE(Preferences::HasKey("event_occurence_"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Event '' was not sent: the event has no name."));
}

TEST_F(EventRoutingTest, WithoutProvidersBothWarningsAreLoggedAndTheCounterStillAdvances) {
  AnalyticsCenter& center = StartRegistry();
  // Unlike a user property, an event with an empty list does not fall back to the gameplay
  // providers.
  center.SendEvent("lonely", {});

  EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                               "[analytics]: No providers defined for event with key 'lonely', not sending anything!"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: Event lonely couldn't be sent because no provider was given."));
  EXPECT_EQ(Preferences::GetInt("event_occurence_lonely"), 1);
  for (const char* name : {"Alpha", "Beta", "Gamma"}) EXPECT_TRUE(Provider(name).events.empty()) << name;
}

TEST_F(EventRoutingTest, NamesThatNoProviderAnswersToAreSkippedSilently) {
  AnalyticsCenter& center = StartRegistry();
  // Drops the lines logged during the start, so the zero counts below concern this send alone.
  capture.Clear();
  center.SendEvent("tap", {"Ghost", "Nobody", "Beta"});
  EXPECT_EQ(Provider("Beta").EventKeys(), Strings{"tap"});
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(EventRoutingTest, AnEventSentBeforeInitArrivesAtTheNextCheckAndItsIdCarriesThatTime) {
  auto center = MakeCenter();
  center->SendGamePlayEvent("early", 2, {{"name", "x"}});
  auto handle = center->SendEventAsync("early handle", {"Beta"});
  Step(0.2);  // checked: not initialised; the next check is at 0.4 s

  // Init happens at 0.2 s, just after a check. At 0.3 s both sends still wait; the check at 0.4 s
  // lets them go.
  center->Init();
  Step(0.1);
  EXPECT_TRUE(Provider("Beta").events.empty());
  EXPECT_TRUE(handle.IsPending());
  clock->Advance(30);  // the id is taken when the event goes on, not at the call
  Step(0.1);
  EXPECT_TRUE(handle.IsResolved());
  ASSERT_EQ(Provider("Beta").EventKeys(), (Strings{"early", "early handle"}));
  EXPECT_FLOAT_EQ(Provider("Beta").events[0].value, 2);
  const std::string id = *Provider("Beta").events[0].parameters.at("id").If<std::string>();
  // 1704067200 plus the 30 s added while the event was waiting.
  EXPECT_EQ(id.substr(0, 11), "1704067230_");
  EXPECT_EQ(Provider("Alpha").EventKeys(), Strings{"early"});
}

TEST_F(EventRoutingTest, ANotReadyProviderGetsTheMapAsItIsWhenItBecomesReadyAndDoesNotHoldUpOthers) {
  BehaviourOf("Beta").readyAfterInit = false;
  AnalyticsCenter& center = StartRegistry();
  ParameterMap parameters = {{"score", 10}};
  center.SendEvent("end", {"Beta", "Alpha"}, 1, parameters);
  EXPECT_EQ(Provider("Alpha").EventKeys(), Strings{"end"});
  EXPECT_TRUE(Provider("Beta").events.empty());

  // Alpha already has its copy with 10. Beta's copy is made when its wait ends, so it gets 11.
  parameters.insert_or_assign("score", 11);
  Provider("Beta").ready = true;
  Step(0.03);
  EXPECT_TRUE(Provider("Beta").events.empty());
  Step(0.03);

  ASSERT_EQ(Provider("Beta").EventKeys(), Strings{"end"});
  EXPECT_EQ(Provider("Beta").events[0].parameters.at("score"), ParameterValue(11));
  EXPECT_EQ(Provider("Alpha").events[0].parameters.at("score"), ParameterValue(10));
}

TEST_F(EventRoutingTest, AProviderThatNeverBecomesReadyKeepsItsSendPendingUntilTheApplicationQuits) {
  AnalyticsCenter& center = StartRegistry();
  // Orphan has no template, so its Init is not called and it stays not ready.
  center.SendEvent("held", {"Orphan"});
  StepFrames(20, 0.5);
  EXPECT_TRUE(Provider("Orphan").events.empty());

  Platform::Engine::Quit();
  // Quitting ends the wait at its next check, and the event is handed over although the provider
  // is still not ready.
  Step(0.05);
  EXPECT_EQ(Provider("Orphan").EventKeys(), Strings{"held"});
  // Once quitting, a send goes to a not-ready provider at once.
  center.SendEvent("late", {"Orphan"});
  EXPECT_EQ(Provider("Orphan").EventKeys(), (Strings{"held", "late"}));
}

TEST_F(EventRoutingTest, AProviderThatFailsToTakeAnEventDoesNotStopTheOthers) {
  BehaviourOf("Alpha").throwOnSend = true;
  AnalyticsCenter& center = StartRegistry();
  center.SendEvent("tap", {"Alpha", "Beta"});
  EXPECT_EQ(Provider("Beta").EventKeys(), Strings{"tap"});
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "[analytics]: The analytics provider Alpha failed to take the event 'tap': the SDK is gone"));
}

TEST_F(EventRoutingTest, AProviderWhoseReadinessCheckThrowsIsPassedByAndTheOthersAreServed) {
  // From the start: the center's own "is Selviker" property asks it during Init.
  BehaviourOf("Alpha").throwOnIsReady = true;
  AnalyticsCenter& center = StartRegistry();
  ASSERT_TRUE(center.IsInitialized());

  // Alpha comes first in each list, so an escaping exception would show both here and as a missing
  // record on Beta.
  EXPECT_NO_THROW(center.SendEvent("tap", {"Alpha", "Beta"}));
  EXPECT_NO_THROW(center.SetUserProperty("lives", 3, {"Alpha", "Beta"}));
  EXPECT_NO_THROW(center.RegisterProvidersInitCallBack("Alpha", [] {}));

  EXPECT_EQ(Provider("Beta").EventKeys(), Strings{"tap"});
  ASSERT_FALSE(Provider("Beta").properties.empty());
  EXPECT_EQ(Provider("Beta").properties.back().name, "lives");
  EXPECT_TRUE(Provider("Alpha").events.empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[analytics]: The analytics provider Alpha failed to tell whether it "
                                                "is ready for the event 'tap': the SDK state is unreadable"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "[analytics]: The analytics provider Alpha failed to tell whether it "
                                                "is ready for the user property 'lives': the SDK state is unreadable"));
}

TEST_F(EventRoutingTest, AReadinessCheckThatStartsThrowingDuringTheWaitEndsThatSendOnly) {
  BehaviourOf("Beta").readyAfterInit = false;
  AnalyticsCenter& center = StartRegistry();
  center.SendEvent("end", {"Beta", "Alpha"});
  EXPECT_EQ(Provider("Alpha").EventKeys(), Strings{"end"});

  // The switch changes while the send is already waiting, so the throw comes from a later check
  // and not from SendEvent itself.
  BehaviourOf("Beta").throwOnIsReady = true;
  // Ten steps of 0.05 s give room for ten checks, but the first throw ends the wait, hence the
  // single log line.
  EXPECT_NO_THROW(StepFrames(10, 0.05));
  EXPECT_EQ(capture.Count(LogLevel::Error, "failed to tell whether it is ready for the event 'end'"), 1)
      << "one line, not one per check";

  // The wait is over: a provider that recovers gets later sends, not that one.
  BehaviourOf("Beta").throwOnIsReady = false;
  Provider("Beta").ready = true;
  StepFrames(3, 0.05);
  EXPECT_TRUE(Provider("Beta").events.empty());
  center.SendEvent("next", {"Beta"});
  EXPECT_EQ(Provider("Beta").EventKeys(), Strings{"next"});
}

TEST_F(EventRoutingTest, SendingLineListsTheParametersInMapOrder) {
  AnalyticsCenter& center = StartRegistry();
  center.lastModeNameStarted = "classic";
  center.SendEvent("Game_End", {"Beta"}, 2.5f, {{"score", 12.5f}, {"won", true}});
  // The closing quote comes right after the mode, so the id is not part of this line although the
  // provider receives it. The event key appears in its harmonised form and a bool as "True".
  EXPECT_TRUE(capture.Contains(LogLevel::Info,
                               "[analytics]: Sending Event 'game end: 2.5\nParams:\nscore: 12.5\nwon: True\n"
                               "occurence: 1\nmode: classic\n'"));
}

TEST_F(EventRoutingTest, IdentifiersAndTheStaffFlagStayOutOfReleaseLogLinesAndTheUserIdOutOfAll) {
  struct Case {
    const char* name;
    bool debugBuild;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"release", false,
       "Params:\nscore: 3\nuser id: <hidden>\nadvertising id: <hidden>\ncustom id: <hidden>\n"
       "selvik device id: <hidden>\ncustom selvik device id: <hidden>\noccurence: "},
      {"debug", true,
       "Params:\nscore: 3\nuser id: <hidden>\nadvertising id: A1\ncustom id: E1\n"
       "selvik device id: D1\ncustom selvik device id: D2\noccurence: "},
  };
  AnalyticsCenter& center = StartRegistry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same center serves both cases, so the flag has to be read when a line is written, not
    // once at Init.
    Platform::Device::Settings().isDebugBuild = c.debugBuild;
    capture.Clear();
    // score, user id and advertising id keep their places. The other three are renamed and move
    // behind them in the order given, which yields the sequence in the expected text.
    ParameterMap ordered = {{"score", 3},
                            {"id", "E1"},
                            {"selvik_device_id", "D1"},
                            {"user id", "U1"},
                            {"custom_selvik_device_id", "D2"},
                            {"advertising id", "A1"}};
    center.SendEvent("probe", {"Beta"}, 1, ordered);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, c.expected)) << testing::PrintToString(capture.Texts(LogLevel::Info));

    capture.Clear();
    // Without a provider list the property triggers the warning, whose text carries the value;
    // that is the line examined here.
    center.SetUserProperty("is Selviker", false);
    center.SetUserProperty("selvik_device_id", "D1");
    center.SetUserProperty("user_id", "U1");
    const std::string staff = c.debugBuild ? "False" : "<hidden>";
    const std::string device = c.debugBuild ? "D1" : "<hidden>";
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "UserProperty is Selviker:" + staff + " was set to an empty list"));
    // The name is logged as the caller wrote it, with underscores, and the value is hidden all the
    // same in a release build.
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "UserProperty selvik_device_id:" + device + " was set"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "UserProperty user_id:<hidden> was set"));
  }
}

// Calls the renaming step on its own, without a center, so the underscores of its raw output are
// visible. Matching is exact: "Level" is not "level" and stays.
TEST(EventParametersKeys, RenameForbiddenKeysMovesExactReservedKeysToCustomUnderscoreNames) {
  ParameterMap parameters = {{"id", "A7"},   {"selvik_device_id", "D"}, {"Level", 3},
                             {"menu", nullptr}, {"custom_id", "old"},    {"score", 1}};
  // Keys whose new name did not exist yet, here selvik_device_id and menu, are appended in their
  // original order.
  EventParametersKeys::RenameForbiddenKeys("any", parameters, EventParametersKeys::eventReservedKeys);

  // "custom_id" existed: it takes the moved value in its own place.
  EXPECT_EQ(parameters.Keys(), (Strings{"Level", "custom_id", "score", "custom_selvik_device_id", "custom_menu"}));
  EXPECT_EQ(parameters.at("custom_id"), ParameterValue("A7"));
  EXPECT_TRUE(parameters.at("custom_menu").IsNull());  // null values stay

  ParameterMap tooMany = ParameterMap::New();
  // None of "id0" to "id64" is reserved, so the exception is due to the count of 65 alone.
  for (int i = 0; i < 65; ++i) tooMany.insert_or_assign("id" + std::to_string(i), i);
  EXPECT_THROW(EventParametersKeys::RenameForbiddenKeys("any", tooMany, EventParametersKeys::eventReservedKeys),
               std::length_error);
}

}  // namespace
