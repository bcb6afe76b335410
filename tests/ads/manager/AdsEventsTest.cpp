/*
 * Checks how the steps of an ad's life become analytics events: the event's key, its parameters,
 * the providers that receive it and the count kept of successful displays. The fixture starts the
 * analytics before each test, so a call on AdsEvents reaches the test providers and the test reads
 * back what they received. Counts show up in three places that must agree: the event's value, the
 * user property and the JSON record that DataCache holds under AdsEvents::CACHE_KEY. Tests that
 * begin from earlier counts write that record before their first AdsEvents call.
 */
#include "ads/manager/AdsEvents.h"

#include <gtest/gtest.h>

#include "core/persistence/DataCache.h"
#include "tests/ads/manager/AdsTest.h"

namespace {

using AdsTesting::ParameterValue;
using Selvik::Services::ExternalServices::Ads::Ads;
using Selvik::Services::ExternalServices::Ads::AdsEvents;
using Selvik::Services::Monetization::Ads::AD_TYPE;
using Selvik::Shell::DataCache;

class AdsEventsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    StartAnalytics();
    // Runs last, after the analytics have started, so that a test finds only the events of its own
    // calls.
    ClearEvents();
  }
  // Gives the counts record as text. An absent record reads as "none", which keeps "nothing
  // written yet" apart from a record whose counts are all 0.
  static std::string StoredCounts() {
    Platform::JsonNode object = DataCache::GetJSONObject(AdsEvents::CACHE_KEY);
    return object.IsAbsent() ? "none" : object.ToString();
  }
  // The parameter's text, or "(none)".
  static std::string Parameter(const AdsTesting::ReceivedEvent& event, const std::string& key) {
    // A missing key becomes text instead of a null pointer, so a test can assert that a parameter
    // is absent with the same comparison it uses for a value.
    const ParameterValue* value = event.parameters.Get(key);
    return value ? value->ToString() : "(none)";
  }
};

TEST_F(AdsEventsTest, EachStepHasItsNameStatusAndAction) {
  struct Case {
    std::function<void()> report;
    const char* name;
    const char* status;
    const char* action;
  };
  // The ad type appears in the key in lower case with spaces, so CROSS_PROMO gives "start load
  // cross promo". Status and action cannot be derived from the key: a timeout carries the same
  // "failed" and "load" as a failed load, and a skipped video carries the status "start".
  const std::vector<Case> cases = {
      {[] { AdsEvents::ButtonClickedAd(AD_TYPE::REWARDED, "revive"); }, "button clicked rewarded", "start", "button clicked"},
      {[] { AdsEvents::StartDisplayAd(AD_TYPE::INTERSTITIAL, "end game"); }, "start display interstitial", "start", "display"},
      {[] { AdsEvents::NoFillAd(AD_TYPE::BANNER, "home"); }, "no fill banner", "missed", "no fill"},
      {[] { AdsEvents::FailedDisplayAd(AD_TYPE::REWARDED, "509 : no", "shop skin"); }, "failed display rewarded", "failed", "display"},
      {[] { AdsEvents::SkippedAd(AD_TYPE::REWARDED, "more keys"); }, "skipped rewarded", "start", "skipped"},
      {[] { AdsEvents::StartLoadAd(AD_TYPE::CROSS_PROMO); }, "start load cross promo", "start", "load"},
      {[] { AdsEvents::RetryLoadAd(AD_TYPE::REWARDED, 2); }, "retry load rewarded", "retry", "load"},
      {[] { AdsEvents::FailedLoadAd(AD_TYPE::BANNER, "no fill", 0.5f); }, "failed load banner", "failed", "load"},
      {[] { AdsEvents::SuccessLoadAd(AD_TYPE::INTERSTITIAL, 0.25f); }, "success load interstitial", "success", "load"},
      {[] { AdsEvents::TimeoutLoadAd(AD_TYPE::REWARDED); }, "timeout load rewarded", "failed", "load"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the exact comparison of the event list below would also see the events of the
    // earlier cases.
    ClearEvents();
    c.report();
    ASSERT_EQ(Events(), std::vector<std::string>{c.name});
    const auto& event = Last(c.name);
    // These steps are not counted, so their value is a plain 1. A successful display carries its
    // running count instead.
    EXPECT_FLOAT_EQ(event.value, 1);
    EXPECT_EQ(Parameter(event, "ad event status"), c.status);
    EXPECT_EQ(Parameter(event, "ad event action"), c.action);
  }
}

TEST_F(AdsEventsTest, ErrorsIndicesAndResponseTimesAreParameters) {
  AdsEvents::FailedDisplayAd(AD_TYPE::REWARDED, "509 : Show Fail", "revive");
  AdsEvents::RetryLoadAd(AD_TYPE::REWARDED, 3);
  AdsEvents::SuccessLoadAd(AD_TYPE::INTERSTITIAL, 1.2345f);
  AdsEvents::FailedLoadAd(AD_TYPE::BANNER, "no fill", 31.9999f);
  EXPECT_EQ(Parameter(Last("failed display rewarded"), "error"), "509 : Show Fail");
  EXPECT_EQ(Parameter(Last("failed display rewarded"), "location"), "revive");
  EXPECT_EQ(Parameter(Last("retry load rewarded"), "index"), "3");
  EXPECT_EQ(Parameter(Last("retry load rewarded"), "location"), "(none)");
  // Response times go in as seconds and come out as whole milliseconds, cut off and not rounded:
  // 31.9999 s is 31999.9 ms and is reported as 31999.
  EXPECT_EQ(Parameter(Last("success load interstitial"), "response time"), "1234");
  EXPECT_EQ(Parameter(Last("failed load banner"), "response time"), "31999");
  EXPECT_EQ(Parameter(Last("failed load banner"), "error"), "no fill");
}

TEST_F(AdsEventsTest, EmptyPlacementCarriesNoLocation) {
  AdsEvents::NoFillAd(AD_TYPE::BANNER, "");
  EXPECT_EQ(Parameter(Last("no fill banner"), "location"), "(none)");
  EXPECT_EQ(Parameter(Last("no fill banner", "Other"), "location"), "(none)");
}

// The named providers get everything, while the other gameplay provider gets the placement and the
// caller's own parameters but neither the ad type nor the status. A provider outside both groups
// receives no event at all.
TEST_F(AdsEventsTest, NamedProvidersGetTheExtraParametersAndOtherGameplayProvidersTheCommonOnes) {
  AdsEvents::ButtonClickedAd(AD_TYPE::REWARDED, "revive", {{"custom", 7}});
  for (const char* named : {"Amplitude", "GoogleVantrix"}) {
    SCOPED_TRACE(named);
    const auto& event = Last("button clicked rewarded", named);
    EXPECT_EQ(Parameter(event, "ad type"), "rewarded");
    EXPECT_EQ(Parameter(event, "location"), "revive");
    EXPECT_EQ(Parameter(event, "custom"), "7");
  }
  const auto& common = Last("button clicked rewarded", "Other");
  EXPECT_EQ(Parameter(common, "location"), "revive");
  EXPECT_EQ(Parameter(common, "custom"), "7");
  EXPECT_EQ(Parameter(common, "ad type"), "(none)");
  EXPECT_EQ(Parameter(common, "ad event status"), "(none)");
  EXPECT_TRUE(Events("Acquisition").empty());
}

// A "no fill" is not counted, yet as the first event it writes the record with every count at 0.
TEST_F(AdsEventsTest, FirstEventOfARunCreatesTheCountsRecord) {
  EXPECT_EQ(StoredCounts(), "none");
  AdsEvents::NoFillAd(AD_TYPE::REWARDED, "revive");
  EXPECT_EQ(StoredCounts(), R"({"BANNER count":0,"REWARDED count":0,"INTERSTITIAL count":0})");
}

TEST_F(AdsEventsTest, FirstSuccessDisplayStoresItsCountAtOnce) {
  AdsEvents::SuccessDisplayAd(AD_TYPE::INTERSTITIAL, "end game");
  EXPECT_EQ(StoredCounts(), R"({"BANNER count":0,"REWARDED count":0,"INTERSTITIAL count":1})");
}

TEST_F(AdsEventsTest, SuccessDisplayCountsAndSetsTheUserProperty) {
  // Only the rewarded count is seeded. The display raises it from 2 to 3, that 3 is also the
  // event's value and the user property, and the two counts missing from the seed are written back
  // as 0.
  DataCache::CacheJSONObject(AdsEvents::CACHE_KEY, Platform::JsonNode::Parse(R"({"REWARDED count": 2})"));
  AdsEvents::SuccessDisplayAd(AD_TYPE::REWARDED, "revive");
  EXPECT_FLOAT_EQ(Last("success display rewarded").value, 3);
  ASSERT_FALSE(Provider("Amplitude").properties.empty());
  EXPECT_EQ(Provider("Amplitude").properties.back().name, "rewarded count");
  EXPECT_EQ(Provider("Amplitude").properties.back().value, ParameterValue(3));
  EXPECT_TRUE(Provider("GoogleVantrix").properties.empty());  // not a gameplay provider
  EXPECT_EQ(StoredCounts(), R"({"BANNER count":0,"REWARDED count":3,"INTERSTITIAL count":0})");
}

TEST_F(AdsEventsTest, CountsSurviveARestartAndMissingOnesCountFromZero) {
  // One count is a number, one is text and one is missing. The last two read as 0 without
  // disturbing the 4 beside them.
  DataCache::CacheJSONObject(AdsEvents::CACHE_KEY, Platform::JsonNode::Parse(R"({"BANNER count": 4, "REWARDED count": "x"})"));
  EXPECT_EQ(AdsEvents::AdCount(AD_TYPE::BANNER), 4);
  EXPECT_EQ(AdsEvents::AdCount(AD_TYPE::REWARDED), 0);
  EXPECT_EQ(AdsEvents::AdCount(AD_TYPE::INTERSTITIAL), 0);
  AdsEvents::SuccessDisplayAd(AD_TYPE::BANNER, "");
  // Both resets are needed to imitate a restart: the 5 expected below (4 stored plus one display)
  // must then come from what was persisted, not from memory.
  DataCache::ResetForTests();
  AdsEvents::ResetForTests();
  EXPECT_EQ(AdsEvents::AdCount(AD_TYPE::BANNER), 5);
}

TEST_F(AdsEventsTest, ProviderStartGoesToTheGameplayProvidersWithoutCounts) {
  AdsEvents::InitializeAdProvider(Ads::INIT_STATE::DONE, "IRONSOURCE");
  const auto& event = Last("initialize ad provider");
  EXPECT_EQ(Parameter(event, "state"), "DONE");
  EXPECT_EQ(Parameter(event, "provider name"), "IRONSOURCE");
  EXPECT_EQ(Events("Other"), std::vector<std::string>{"initialize ad provider"});
  EXPECT_TRUE(Events("GoogleVantrix").empty());
  // The start of a provider is no ad event, so unlike the first ad event it leaves the counts
  // record uncreated.
  EXPECT_EQ(StoredCounts(), "none");
}

}  // namespace
