/*
 * Checks that the version saver builds its key base from the selected application and the package
 * identifier, and that a game start encrypts when an application is selected. Select writes a
 * settings asset and drops the loaded settings, the device settings give the package identifier,
 * and the pass phrase decides whether encryption can succeed.
 */
#include "backoffice/models/SharedDataVersionSaver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backoffice/models/ApplicationController.h"
#include "backoffice/models/ApplicationSettings.h"
#include "core/persistence/SelvikEncryption.h"
#include "platform/Crypto.h"
#include "platform/Device.h"
#include "platform/JsonNode.h"
#include "platform/TestHooks.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::JsonNode;
using Selvik::Services::Brevanta::ApplicationController;
using Selvik::Services::Brevanta::ApplicationSettings;
using Selvik::Services::ExternalServices::DevTools::SharedDataVersionSaver;
using Shell::Tools::Encryption::SelvikEncryption;

class SharedDataVersionSaverTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Platform::TestHooks::ResetAll();
    // A phrase in the environment of the test process would make the failure expected without one
    // disappear, so it is removed here as well.
    unsetenv(SelvikEncryption::kPassPhraseVariable);
  }

  // Application settings whose selected application is `selected` ("" for none).
  void Select(const std::string& selected) {
    JsonNode asset = JsonNode::Object();
    asset.Set("applications", JsonNode::Object());
    asset["applications"].Set("keys", JsonNode::Array());
    // The two arrays run in parallel: the key at index 0 belongs to the value at index 0. The
    // value is JSON text in a string, not a nested object.
    asset["applications"].Set("values", JsonNode::Array());
    asset["applications"]["keys"].Add("golf");
    asset["applications"]["values"].Add(R"({"slug":"golf","versionNumber":"1.4.0","buildNumber":12})");
    asset.Set("selectedApplication", selected);
    resources.Write("ShellData/ApplicationSettings.json", asset.ToString());
    // Without this, settings loaded before the write could still be in use.
    ApplicationSettings::SetInstance(nullptr);
  }

  ScopedResourceRoot resources;
};

TEST_F(SharedDataVersionSaverTest, TheKeyBaseIsTheSlugWithOtaForAnOtaPackage) {
  Select("golf");
  // The "otaa" case shows that "ota" must be a whole last segment; a search for ".ota" anywhere
  // would give "golf.ota" there too.
  const std::pair<const char*, const char*> cases[] = {
      {"com.selvik.golf", "golf"},
      {"com.selvik.golf.ota", "golf.ota"},
      {"com.selvik.golf.otaa", "golf"},
  };
  for (const auto& [identifier, base] : cases) {
    SCOPED_TRACE(identifier);
    Platform::Device::Settings().applicationIdentifier = identifier;
    EXPECT_EQ(SharedDataVersionSaver::KeyBase(), base);
  }
}

TEST_F(SharedDataVersionSaverTest, WithoutASelectedApplicationNothingIsRecordedNorEncrypted) {
  Select("");
  EXPECT_FALSE(SharedDataVersionSaver::KeyBase().has_value());
  // No pass phrase is set either: an encryption would have failed.
  EXPECT_NO_THROW(SharedDataVersionSaver::OnGameStart());
}

TEST_F(SharedDataVersionSaverTest, TheVersionIsEncryptedAtEveryStartAndItsErrorsReachTheCaller) {
  Select("golf");
  EXPECT_THROW(SharedDataVersionSaver::OnGameStart(), Platform::CryptoError);  // no pass phrase
  SelvikEncryption::SetPassPhrase("test phrase, not a deployment one");
  EXPECT_NO_THROW(SharedDataVersionSaver::OnGameStart());
}

}  // namespace
