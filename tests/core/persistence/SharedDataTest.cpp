/*
 * Pins down a store that keeps nothing: SetString encrypts its value, yet GetString returns no
 * value afterwards. Encryption still runs, so a missing pass phrase surfaces as an exception from
 * SetString. The init flag, pass phrase and permissions are process-wide, so the fixture resets
 * them on both sides of each test.
 */
#include "core/persistence/SharedData.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/persistence/SelvikEncryption.h"
#include "platform/AndroidPermission.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::AndroidPermission;
using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Services::ExternalServices::DevTools::SharedData;
using Shell::Tools::Encryption::SelvikEncryption;

class SharedDataTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Platform::TestHooks::ResetAll();
    unsetenv(SelvikEncryption::kPassPhraseVariable);
  }

  ScopedResourceRoot resources;  // no settings: no pass phrase, no permission granted
};

TEST_F(SharedDataTest, InitWritesItsLineOnce) {
  LogCapture capture;
  // Holds only if the reset has cleared the flag, since an earlier test in the process may have
  // called Init.
  EXPECT_FALSE(SharedData::alreadyInit());
  SharedData::Init();
  SharedData::Init();
  EXPECT_TRUE(SharedData::alreadyInit());
  EXPECT_EQ(capture.Count(LogLevel::Info,
                          "Shared data won't work since we want to avoid to display a popup to the users"),
            1);
}

TEST_F(SharedDataTest, NothingIsReadBackEvenRightAfterItWasSet) {
  // SetString encrypts, so without a phrase it would throw before the read-back could be checked.
  SelvikEncryption::SetPassPhrase("test phrase, not a deployment one");
  for (const char* key : {"parvenza_version", "", "SharedData_x"}) {
    SCOPED_TRACE(key);
    SharedData::SetString(key, "1.4.0");
    EXPECT_FALSE(SharedData::GetString(key).has_value());
  }
  const Platform::JsonNode stored = SharedData::GetDataAndroid("parvenza_version");
  // Here absence is a string node with empty text, unlike the empty optional from GetString.
  EXPECT_TRUE(stored.IsString());
  EXPECT_EQ(stored.Value(), "");
}

TEST_F(SharedDataTest, AnEncryptionErrorReachesTheCaller) {
  // No pass phrase is set: SetString cannot encrypt.
  EXPECT_THROW(SharedData::SetString("parvenza_version", "1.4.0"), Platform::CryptoError);
  // GetString never decrypts, so it needs no pass phrase.
  EXPECT_FALSE(SharedData::GetString("parvenza_version").has_value());
}

TEST_F(SharedDataTest, SharingNeedsTheGrantedStoragePermission) {
  // Checked before the grant, so the later true can only come from the permission.
  EXPECT_FALSE(SharedData::CanShareData());
  AndroidPermission::SetGranted("android.permission.WRITE_EXTERNAL_STORAGE", true);
  EXPECT_TRUE(SharedData::CanShareData());
}

}  // namespace
