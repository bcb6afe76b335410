#include "platform/GeoBridge.h"

#include <gtest/gtest.h>

#include "platform/TestHooks.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::GeoBridge;

class GeoBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform::TestHooks::ResetAll(); }
  void TearDown() override { Platform::TestHooks::ResetAll(); }
  ScopedResourceRoot resources;
};

TEST_F(GeoBridgeTest, WithoutSettingsTheDeviceIsOutsideTheRegion) {
  GeoBridge bridge;
  EXPECT_FALSE(bridge.isInEurope(GeoBridge::CurrentActivity()));
  EXPECT_EQ(bridge.getIsoCode(GeoBridge::CurrentActivity()), "US");
  EXPECT_EQ(bridge.getTimeZone(GeoBridge::CurrentActivity()), "America/New_York");
}

TEST_F(GeoBridgeTest, AnswersComeFromTheResourceAndMissingKeysKeepTheirDefaults) {
  resources.Write("Device/GeoBridge.json", R"({"isInEurope": true, "isoCode": "DE"})");
  // The reset comes after the file is written and before the first question, so the answers come
  // from this file and not from earlier state.
  GeoBridge::ResetForTests();
  GeoBridge bridge;
  EXPECT_TRUE(bridge.isInEurope({"Main"}));
  EXPECT_EQ(bridge.getIsoCode({"Main"}), "DE");
  EXPECT_EQ(bridge.getTimeZone({"Main"}), "America/New_York");
}

TEST_F(GeoBridgeTest, EveryCallIsRecordedWithItsActivity) {
  GeoBridge first;
  GeoBridge second;
  first.isInEurope({"A"});
  second.getTimeZone({"B"});

  // Two bridges write to one record, in call order. Creating a bridge is counted apart and adds no
  // call.
  auto calls = GeoBridge::Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].operation, "isInEurope");
  EXPECT_EQ(calls[0].activity, "A");
  EXPECT_EQ(calls[1].operation, "getTimeZone");
  EXPECT_EQ(calls[1].activity, "B");
  EXPECT_EQ(GeoBridge::CreatedBridges(), 2);
}

TEST_F(GeoBridgeTest, FailingCallsThrowUntilTheFailureIsLifted) {
  GeoBridge bridge;
  GeoBridge::FailCalls("no library");
  EXPECT_THROW(bridge.isInEurope({"A"}), Platform::GeoBridgeError);
  EXPECT_EQ(GeoBridge::Calls().size(), 1u) << "a failed call is recorded too";
  GeoBridge::FailCalls("");
  EXPECT_NO_THROW(bridge.getIsoCode({"A"}));
}

}  // namespace
