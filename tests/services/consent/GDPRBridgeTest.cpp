/*
 * Checks how the consent code learns the player's region. Each test prepares the geolocation
 * library's settings, its failure or the platform, asks GDPRBridge::Instance(), then compares the
 * answer with the calls the library recorded. On a device the three single queries reach the
 * library, while IsUserInEurope holds its first answer until ResetForTests.
 */
#include "services/consent/GDPRBridge.h"

#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/GeoBridge.h"
#include "tests/services/consent/ConsentTest.h"

namespace {

using Platform::GeoBridge;
using Platform::LogLevel;
using Selvik::Services::ExternalServices::GDPR::EditorGDPRBridge;
using Selvik::Services::ExternalServices::GDPR::GDPRBridge;

using GDPRBridgeTest = ConsentTest;

TEST_F(GDPRBridgeTest, EachOperationCallsTheLibraryWithTheCurrentActivity) {
  GeoBridge::Settings() = {true, "FR", "Europe/Paris"};
  GDPRBridge& bridge = GDPRBridge::Instance();

  EXPECT_TRUE(bridge.IsInEurope());
  EXPECT_EQ(bridge.GetIsoCode(), "FR");
  EXPECT_EQ(bridge.GetTimeZone(), "Europe/Paris");

  auto calls = GeoBridge::Calls();
  ASSERT_EQ(calls.size(), 3u);
  const char* operations[] = {"isInEurope", "getIsoCode", "getTimeZone"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(operations[i]);
    EXPECT_EQ(calls[i].operation, operations[i]);
    EXPECT_EQ(calls[i].activity, GeoBridge::CurrentActivity().name);
  }
  EXPECT_EQ(GeoBridge::CreatedBridges(), 1) << "one library object for the run";
}

TEST_F(GDPRBridgeTest, TheRegionAnswerIsHeldForTheRun) {
  InRegion(true);
  EXPECT_TRUE(GDPRBridge::Instance().IsUserInEurope());
  // The setting now says outside, yet the held true comes back and the call count stays at 1, so
  // one region answer serves the whole run.
  InRegion(false);
  EXPECT_TRUE(GDPRBridge::Instance().IsUserInEurope());
  EXPECT_EQ(GeoBridge::Calls().size(), 1u);

  GDPRBridge::ResetForTests();  // the next launch asks again
  EXPECT_FALSE(GDPRBridge::Instance().IsUserInEurope());
}

TEST_F(GDPRBridgeTest, AFailedQueryCountsAsInsideTheRegion) {
  InRegion(false);
  GeoBridge::FailCalls("java.lang.ClassNotFoundException");

  // The setting says outside, so this true comes from the failure itself; the ISO code has no such
  // stand-by answer and becomes empty text.
  EXPECT_TRUE(GDPRBridge::Instance().IsUserInEurope());
  EXPECT_EQ(GDPRBridge::Instance().GetIsoCode(), "");
  EXPECT_TRUE(capture.Contains(
      LogLevel::Error, "[gdpr]: Geolocation bridge call \"isInEurope\" failed: java.lang.ClassNotFoundException"));
}

TEST_F(GDPRBridgeTest, InTheEditorTheEditorsAnswersAreGiven) {
  Platform::Device::Settings().platform = Platform::RuntimePlatform::Editor;
  // With the library set to outside, the true below can only be the editor's own answer.
  InRegion(false);

  GDPRBridge& bridge = GDPRBridge::Instance();
  EXPECT_TRUE(bridge.IsInEurope());
  EXPECT_EQ(bridge.GetIsoCode(), "EDITOR");
  EXPECT_EQ(bridge.GetTimeZone(), "EDITOR");

  EXPECT_TRUE(GeoBridge::Calls().empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[Editor] : Maybe in Europe"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[Editor] IsoCode : Don't know bro"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[Editor] TimeZone : Don't know bro"));
}

TEST_F(GDPRBridgeTest, TheDesktopAnswersComeFromTheBridgeSettings) {
  resources.Write("Device/GeoBridge.json", R"({"isInEurope": true, "isoCode": "IS", "timeZone": "Atlantic/Reykjavik"})");
  // The reset follows the write, so that the settings are taken from the file and not from memory.
  GeoBridge::ResetForTests();

  EXPECT_TRUE(GDPRBridge::Instance().IsUserInEurope());
  EXPECT_EQ(GDPRBridge::Instance().GetIsoCode(), "IS");
}

}  // namespace
