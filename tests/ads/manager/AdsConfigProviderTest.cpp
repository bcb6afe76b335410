/*
 * Checks how the ads configuration is read from its JSON resource and how it comes by its
 * mediation settings: from a linked object, from a linked path, or from the one installed settings
 * type. Tests that need other files write or remove them before they call Instance(), since the
 * configuration is read when the instance is made. Where an instance may already exist,
 * SetInstanceForTests(nullptr) drops it so that the next call builds a new one.
 */
#include "ads/manager/AdsConfigProvider.h"

#include <gtest/gtest.h>

#include "ads/mediation/IronSourceConfig.h"
#include "platform/TypeRegistry.h"
#include "tests/ads/manager/AdsTest.h"

namespace {

using namespace Selvik::Services::Monetization::Ads;
using Platform::LogLevel;

using AdsConfigTest = AdsTest;

// Gives null both for a null pointer and for settings of another type, so a null check on the
// result covers the two cases.
std::shared_ptr<IronSourceConfig> IronSource(const std::shared_ptr<AdsConfigTemplate>& config) {
  return std::dynamic_pointer_cast<IronSourceConfig>(config);
}

TEST_F(AdsConfigTest, MissingAssetGivesTheDefaults) {
  // The placeholder leaves a file in the Ads folder, so what is missing is the two assets and not
  // the folder.
  resources.Write("Ads/placeholder.txt", "");
  std::filesystem::remove(resources.Root() / "Ads/AdsConfig.json");
  std::filesystem::remove(resources.Root() / "Ads/IronSourceConfig.json");
  // Comes after the removals, so the instance made on the next line cannot hold values read from
  // the files.
  AdsConfigProvider::SetInstanceForTests(nullptr);
  auto config = AdsConfigProvider::Instance();
  EXPECT_EQ(config->TimeBetweenAds(), 30);
  EXPECT_EQ(config->LoadingScreenTemplate(), nullptr);
  EXPECT_EQ(config->BannerPosition(), BannerPosition::BOTTOM);
  EXPECT_EQ(config->RewardedPreloadingType(), PreloadingType::PRELOADING);
  EXPECT_EQ(config->InterstitialPreloadingType(), PreloadingType::PRELOADING);
  EXPECT_EQ(config->AdMobAndroidId(), "");
  EXPECT_TRUE(config->RewardedAvailable());
  EXPECT_FLOAT_EQ(config->LoadingTime(), 1);
  EXPECT_FLOAT_EQ(config->DisplayTime(), 3);
  // No asset of the mediation settings either: a new one with its defaults.
  auto mediation = IronSource(config->MediationConfig());
  ASSERT_NE(mediation, nullptr);
  EXPECT_EQ(mediation->Name(), "IronSource");
  EXPECT_EQ(mediation->AndroidAppKey(), "");
  EXPECT_FALSE(mediation->LogIntegrationValidator());
}

TEST_F(AdsConfigTest, ReadsEveryFieldAndEnumerationsByNameOrNumber) {
  // The values differ from the defaults checked in the test above, so a field that was not read
  // would show. The enumerations come in both forms: "TOP" by name, and 1, which is
  // PRELOADING_AND_WAITING.
  WriteAdsSettings(R"({"timeBetweenAds": 45, "bannerPosition": "TOP", "rewardedPreloadingType": 1,
                       "interstitialPreloadingType": "NO_PRELOADING", "adMobAndroidId": "android-id",
                       "adMobIOSId": "ios-id", "rewardedAvailable": false, "loadingTime": 2.5})",
                   R"({"androidAppKey": "key-from-settings", "logIntegrationValidator": true})");
  auto config = AdsConfigProvider::Instance();
  EXPECT_EQ(config->TimeBetweenAds(), 45);
  EXPECT_EQ(config->BannerPosition(), BannerPosition::TOP);
  EXPECT_EQ(config->RewardedPreloadingType(), PreloadingType::PRELOADING_AND_WAITING);
  EXPECT_EQ(config->InterstitialPreloadingType(), PreloadingType::NO_PRELOADING);
  EXPECT_EQ(config->AdMobAndroidId(), "android-id");
  EXPECT_EQ(config->AdMobIOSId(), "ios-id");
  EXPECT_FALSE(config->RewardedAvailable());
  EXPECT_FLOAT_EQ(config->LoadingTime(), 2.5f);
  auto mediation = IronSource(config->MediationConfig());
  ASSERT_NE(mediation, nullptr);
  EXPECT_EQ(mediation->AndroidAppKey(), "key-from-settings");
  EXPECT_TRUE(mediation->LogIntegrationValidator());
}

TEST_F(AdsConfigTest, FieldOfTheWrongKindIsReportedAndKeepsItsDefault) {
  // Kinds are not converted: the number 1 serves as an enumeration value in the test above but is
  // refused for a true-or-false field. Each bad field gets its own warning and does not stop the
  // reading of the others.
  WriteAdsSettings(R"({"timeBetweenAds": "soon", "bannerPosition": "LEFT", "rewardedAvailable": 1})", "{}");
  auto config = AdsConfigProvider::Instance();
  EXPECT_EQ(config->TimeBetweenAds(), 30);
  EXPECT_EQ(config->BannerPosition(), BannerPosition::BOTTOM);
  EXPECT_TRUE(config->RewardedAvailable());
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"timeBetweenAds\" of Ads/AdsConfig is not a whole number"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"bannerPosition\" of Ads/AdsConfig is not BOTTOM or TOP"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"rewardedAvailable\" of Ads/AdsConfig is not true or false"));
}

TEST_F(AdsConfigTest, PacingSetterKeepsMinusOneAsTheLowest) {
  auto config = AdsConfigProvider::Instance();
  config->SetTimeBetweenAds(-20);
  // Anything below -1 is raised to it, so -20 becomes -1, while 12 passes unchanged.
  EXPECT_EQ(config->TimeBetweenAds(), -1);
  config->SetTimeBetweenAds(12);
  EXPECT_EQ(config->TimeBetweenAds(), 12);
}

TEST_F(AdsConfigTest, LinkedMediationSettingsOfTheRightTypeAreKeptWithoutLoadingByName) {
  auto linked = std::make_shared<IronSourceConfig>();
  linked->androidAppKey = "linked-key";
  auto config = AdsConfigProvider::Instance();  // the file's settings: "test-app-key"
  config->SetMediationConfig(linked);
  // The instance already holds the file's settings and the link replaces them; setting up again
  // must not bring the file's back.
  config->SetupConfiguration();
  // Compares the pointers: the linked object itself must be kept, not a copy with equal values.
  EXPECT_EQ(config->MediationConfig(), linked);
  EXPECT_EQ(IronSource(config->MediationConfig())->AndroidAppKey(), "linked-key");
}

TEST_F(AdsConfigTest, AssetMayLinkItsMediationSettingsByPath) {
  // The two files carry different keys, so the key that comes back tells which one was loaded. The
  // link is written without the ".json" ending.
  resources.Write("Ads/Other/Mediation.json", R"({"androidAppKey": "by-path"})");
  WriteAdsSettings(R"({"mediationConfig": "Ads/Other/Mediation"})", R"({"androidAppKey": "by-name"})");
  EXPECT_EQ(IronSource(AdsConfigProvider::Instance()->MediationConfig())->AndroidAppKey(), "by-path");
}

TEST_F(AdsConfigTest, NotExactlyOneMediationSettingsTypeGivesNoSettings) {
  const Platform::TypeInfo* ironSource = Platform::TypeRegistry::Find(IronSourceConfig::kFullName);
  ASSERT_NE(ironSource, nullptr);
  struct Case {
    const char* name;
    std::vector<const Platform::TypeInfo*> types;
    const char* error;
  };
  // The second case lists the same type twice, as it is the number of entries that decides and not
  // whether they differ.
  const std::vector<Case> cases = {
      {"none", {}, "There is no Ads provider installed. No configuration can be used"},
      {"two", {ironSource, ironSource}, "Too many Ads provider are installed. No configuration can be chosen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, an error logged before this case, such as the one of the case before it, could
    // satisfy the check below.
    capture.Clear();
    // Takes the address of the case's own list, which has to stay alive until the reset at the end
    // of the loop body. The list is set before the instance is dropped, so the new instance is
    // built from it.
    AdsConfigProvider::SetMediationConfigTypesForTests(&c.types);
    AdsConfigProvider::SetInstanceForTests(nullptr);
    EXPECT_EQ(AdsConfigProvider::Instance()->MediationConfig(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error));
    // Puts the normal type lookup back for later tests. The checks above are EXPECTs, which carry
    // on after a failure, so a failing case still gets here.
    AdsConfigProvider::SetMediationConfigTypesForTests(nullptr);
  }
}

}  // namespace
