/*
 * Checks the store of consent answers: what it accepts, how it travels through JSON and how the
 * region changes what it returns. Inside the region a read gives the stored answer or UNKNOWN;
 * outside it reads give ACCEPTED. All tests but one set the region first, and that one proves that
 * a stored answer makes the question needless.
 */
#include "services/consent/UserData.h"

#include <gtest/gtest.h>

#include "platform/GeoBridge.h"
#include "platform/JsonNode.h"
#include "tests/services/consent/ConsentTest.h"

namespace {

using Platform::JsonNode;
using Platform::LogLevel;
using Selvik::Services::ExternalServices::GDPR::UserData;

using UserDataTest = ConsentTest;

TEST_F(UserDataTest, AnswersTravelAsNamesToNumbers) {
  InRegion(true);
  UserData data;
  EXPECT_TRUE(data.SetConsent("ANALYTICS", CONSENT_TYPE::ACCEPTED));
  EXPECT_TRUE(data.SetConsent("ADS", CONSENT_TYPE::DENIED));
  // ACCEPTED travels as 1 and DENIED as 2, in the order in which the answers were set.
  EXPECT_EQ(data.ToJSON().ToString(), R"({"ANALYTICS":1,"ADS":2})");

  UserData back(JsonNode::Parse(data.ToJSON().ToString()));
  EXPECT_EQ(back.GetConsent("ANALYTICS"), CONSENT_TYPE::ACCEPTED);
  EXPECT_EQ(back.GetConsent("ADS"), CONSENT_TYPE::DENIED);
  EXPECT_EQ(back.GetConsent("COPPA"), CONSENT_TYPE::UNKNOWN);
}

TEST_F(UserDataTest, ValuesThatAreNoAnswerAreLeftOutWithAWarning) {
  InRegion(true);
  // Only the number 2 is kept. 7 is out of range, "1" is a string even though it spells an answer,
  // and null is no number, which makes three warnings.
  UserData data(JsonNode::Parse(R"({"ADS": 7, "COPPA": "1", "ANALYTICS": 2, "ALREADY_READ": null})"));

  EXPECT_EQ(data.ToJSON().ToString(), R"({"ANALYTICS":2})");
  EXPECT_EQ(capture.Count(LogLevel::Warning, "is not an answer: left out."), 3);
  EXPECT_FALSE(capture.Contains(LogLevel::Warning, "7")) << "the stored value is not logged";
}

TEST_F(UserDataTest, AnAbsentNodeGivesAnEmptyStore) {
  InRegion(true);
  // With round brackets on the outside this line would declare a function, so the braces matter.
  UserData data{JsonNode()};
  EXPECT_TRUE(data.Consents().empty());
  EXPECT_TRUE(data.IsGDPRNeeded());
  // A missing answer is not a refusal.
  EXPECT_FALSE(data.NotAllAccepted());
}

TEST_F(UserDataTest, SetConsentRefusesUnknownAndTheAnswerAlreadyStored) {
  InRegion(true);
  UserData data;
  EXPECT_FALSE(data.SetConsent("ADS", CONSENT_TYPE::UNKNOWN));
  EXPECT_TRUE(data.Consents().empty());
  EXPECT_TRUE(data.SetConsent("ADS", CONSENT_TYPE::DENIED));
  // The result tells whether the store changed, so repeating DENIED gives false.
  EXPECT_FALSE(data.SetConsent("ADS", CONSENT_TYPE::DENIED));
  EXPECT_TRUE(data.SetConsent("ADS", CONSENT_TYPE::ACCEPTED));
  EXPECT_EQ(data.GetConsent("ADS"), CONSENT_TYPE::ACCEPTED);
}

TEST_F(UserDataTest, AStoredAnswerEndsTheNeedWithoutAskingTheRegion) {
  UserData data;
  data.SetConsent("COPPA", CONSENT_TYPE::ACCEPTED);
  EXPECT_FALSE(data.IsGDPRNeeded());
  EXPECT_TRUE(Platform::GeoBridge::Calls().empty());
}

TEST_F(UserDataTest, InsideTheRegionARefusalIsNotAllAccepted) {
  InRegion(true);
  UserData data;
  data.SetConsent("ANALYTICS", CONSENT_TYPE::ACCEPTED);
  EXPECT_FALSE(data.NotAllAccepted());
  data.SetConsent("ADS", CONSENT_TYPE::DENIED);
  EXPECT_TRUE(data.NotAllAccepted());
}

TEST_F(UserDataTest, OutsideTheRegionEverythingReadsAcceptedWhateverIsStored) {
  InRegion(false);
  UserData data;
  data.SetConsent("ADS", CONSENT_TYPE::DENIED);
  EXPECT_EQ(data.GetConsent("ADS"), CONSENT_TYPE::ACCEPTED);
  EXPECT_EQ(data.GetConsent("ALREADY_READ"), CONSENT_TYPE::ACCEPTED);
  EXPECT_FALSE(data.NotAllAccepted());
}

}  // namespace
