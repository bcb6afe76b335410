/*
 * Checks where the consent settings come from and what they hold when the asset or its link cannot
 * be used; Instance() keeps what it loaded, so a test that changes the source later calls
 * SetInstance(nullptr) first.
 */
#include "services/consent/GDPRConfig.h"

#include <gtest/gtest.h>

#include "platform/Resources.h"
#include "tests/services/consent/ConsentTest.h"

namespace {

using Platform::LogLevel;
using Selvik::Services::ExternalServices::GDPR::GDPRConfig;

using GDPRConfigTest = ConsentTest;

TEST_F(GDPRConfigTest, AMissingAssetGivesAnEmptyOneWithTheDefaultLink) {
  auto config = GDPRConfig::Instance();
  ASSERT_NE(config, nullptr);
  EXPECT_FALSE(config->PopUpTemplate);
  EXPECT_EQ(config->linkToPrivacy, GDPRConfig::kDefaultPrivacyLink);
  EXPECT_EQ(GDPRConfig::Instance(), config) << "kept once made";
}

TEST_F(GDPRConfigTest, TheAssetIsReadFromTheGDPRFolder) {
  resources.Write("GDPR/GDPRConfig.json", R"({"linkToPrivacy": "https://example.org/privacy"})");
  EXPECT_EQ(GDPRConfig::Instance()->linkToPrivacy, "https://example.org/privacy");
}

TEST_F(GDPRConfigTest, ALinkThatIsNoTextKeepsTheDefault) {
  for (const char* json : {R"({"linkToPrivacy": 3})", R"({"linkToPrivacy": ""})"}) {
    SCOPED_TRACE(json);
    resources.Write("GDPR/GDPRConfig.json", json);
    // Without this the second JSON would not be read, since the config made from the first is
    // kept.
    GDPRConfig::SetInstance(nullptr);
    EXPECT_EQ(GDPRConfig::Instance()->linkToPrivacy, GDPRConfig::kDefaultPrivacyLink);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"linkToPrivacy\" is not a link"));
  }
}

TEST_F(GDPRConfigTest, TheShippedAssetLoads) {
  // Leaves the test's empty folder for the real resources; the config held so far is dropped as
  // well.
  Platform::Resources::ResetPaths();
  GDPRConfig::SetInstance(nullptr);
  EXPECT_FALSE(GDPRConfig::Instance()->linkToPrivacy.empty());
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0);
}

}  // namespace
