/*
 * Checks the order in which a settings singleton looks for its asset and how long it keeps the
 * result. Tests lay JSON files in a scoped resource root or register an object, then call
 * Instance() and see which source won: the root file, an already loaded asset, the ShellData
 * folder, and last plain defaults. The instance is kept between calls, so the fixture resets the
 * platform's state around each test.
 */
#include "core/runtime/SettingsAssetSingleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/JsonNode.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::JsonNode;
using Selvik::Shell::SettingsAssetSingleton;

class TuningSettings : public SettingsAssetSingleton<TuningSettings> {
 public:
  void Read(const JsonNode& json) override { source = json["source"].Value(); }
  // Counts fetches rather than constructions, so a test can tell an instance that was fetched
  // again from one that was merely stored.
  void OnInit() override { ++onInits; }
  std::string source = "defaults";
  int onInits = 0;
};

class SettingsAssetSingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform::TestHooks::ResetAll(); }
  void TearDown() override { Platform::TestHooks::ResetAll(); }
  ScopedResourceRoot resources;
};

TEST_F(SettingsAssetSingletonTest, FilenameIsTheShortTypeNameWithAssetSuffix) {
  EXPECT_EQ(TuningSettings::GetFilename(), "TuningSettings.asset");
}

TEST_F(SettingsAssetSingletonTest, AssetAtTheRootComesFirst) {
  resources.Write("TuningSettings.json", R"({"source":"root"})");
  resources.Write("ShellData/TuningSettings.json", R"({"source":"shell data"})");
  EXPECT_EQ(TuningSettings::Instance()->source, "root");
}

TEST_F(SettingsAssetSingletonTest, ALoadedAssetComesBeforeTheShellDataFolder) {
  resources.Write("ShellData/TuningSettings.json", R"({"source":"shell data"})");
  auto registered = std::make_shared<TuningSettings>();
  registered->source = "registered";
  // Filed under a path unrelated to the type name, so only a lookup by type can find it.
  Platform::Resources::Register("Elsewhere/Tuning", registered);
  EXPECT_EQ(TuningSettings::Instance(), registered);
}

TEST_F(SettingsAssetSingletonTest, ShellDataFolderIsTheLastPlaceLookedIn) {
  resources.Write("ShellData/TuningSettings.json", R"({"source":"shell data"})");
  EXPECT_EQ(TuningSettings::Instance()->source, "shell data");
}

TEST_F(SettingsAssetSingletonTest, NoAssetAnywhereGivesDefaultsKeptInMemory) {
  auto instance = TuningSettings::Instance();
  EXPECT_EQ(instance->source, "defaults");
  EXPECT_EQ(instance->onInits, 1);
  // The fallback object is not entered among the loaded assets, so a later lookup by type cannot
  // take it for a real one.
  EXPECT_EQ(Platform::Resources::FindLoaded<TuningSettings>(), nullptr);
}

TEST_F(SettingsAssetSingletonTest, InstanceIsFetchedOnceUntilDropped) {
  resources.Write("TuningSettings.json", R"({"source":"root"})");
  auto first = TuningSettings::Instance();
  EXPECT_EQ(TuningSettings::Instance(), first);
  EXPECT_EQ(first->onInits, 1);

  TuningSettings::SetInstance(nullptr);  // as if destroyed
  auto again = TuningSettings::Instance();
  EXPECT_EQ(again, first);  // the loaded asset is fetched again...
  EXPECT_EQ(again->onInits, 2);  // ...and initialised again

  auto replacement = std::make_shared<TuningSettings>();
  TuningSettings::SetInstance(replacement);
  // Keeps the instance already set: no fetch, hence no OnInit on it.
  TuningSettings::CreateCurrentInstance();
  EXPECT_EQ(TuningSettings::Instance(), replacement);
  EXPECT_EQ(replacement->onInits, 0);  // set, not fetched
}

}  // namespace
