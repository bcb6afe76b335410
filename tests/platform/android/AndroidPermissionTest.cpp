/*
 * Checks which permissions count as granted on the desktop, where the answer comes from a list in
 * the settings file or from SetGranted(). The tests that use a file write it first, then reset
 * AndroidPermission, then ask, because the reset makes the next question read the settings again.
 * Every test works in its own temporary resource root.
 */
#include "platform/AndroidPermission.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::AndroidPermission;

class AndroidPermissionTest : public EngineTest {};

TEST_F(AndroidPermissionTest, NothingIsGrantedWithoutSettings) {
  ScopedResourceRoot resources;
  AndroidPermission::ResetForTests();
  EXPECT_FALSE(AndroidPermission::HasUserAuthorizedPermission(AndroidPermission::ExternalStorageWrite));
  EXPECT_FALSE(AndroidPermission::HasUserAuthorizedPermission(""));
}

TEST_F(AndroidPermissionTest, TheSettingsListTheGrantedPermissionsByExactName) {
  ScopedResourceRoot resources;
  // The number and the empty string are mixed in to show that odd entries do not spoil the valid
  // name beside them.
  resources.Write("Android/AndroidSettings.json",
                  R"({"grantedPermissions": ["android.permission.WRITE_EXTERNAL_STORAGE", 7, ""]})");
  AndroidPermission::ResetForTests();
  EXPECT_TRUE(AndroidPermission::HasUserAuthorizedPermission(AndroidPermission::ExternalStorageWrite));
  EXPECT_FALSE(AndroidPermission::HasUserAuthorizedPermission(AndroidPermission::ExternalStorageRead));
  // Names are compared with case, so the lower-case spelling of a granted permission is refused.
  EXPECT_FALSE(AndroidPermission::HasUserAuthorizedPermission("android.permission.write_external_storage"));
}

TEST_F(AndroidPermissionTest, AListThatIsNoListIsLoggedAndGrantsNothing) {
  ScopedResourceRoot resources;
  resources.Write("Android/AndroidSettings.json", R"({"grantedPermissions": "android.permission.WRITE_EXTERNAL_STORAGE"})");
  AndroidPermission::ResetForTests();
  // Capturing can start after the reset because the settings are read, and the warning logged, at
  // the first question.
  Platform::LogCapture capture;
  EXPECT_FALSE(AndroidPermission::HasUserAuthorizedPermission(AndroidPermission::ExternalStorageWrite));
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "\"grantedPermissions\" is not a list of names"));
}

TEST_F(AndroidPermissionTest, GrantsChangeTheAnswerUntilTheEngineIsReset) {
  ScopedResourceRoot resources;
  AndroidPermission::ResetForTests();
  AndroidPermission::SetGranted(AndroidPermission::ExternalStorageWrite, true);
  EXPECT_TRUE(AndroidPermission::HasUserAuthorizedPermission(AndroidPermission::ExternalStorageWrite));
  AndroidPermission::SetGranted(AndroidPermission::ExternalStorageWrite, false);
  EXPECT_FALSE(AndroidPermission::HasUserAuthorizedPermission(AndroidPermission::ExternalStorageWrite));
  // Granted once more so that the engine reset has something to take away; after the refusal
  // above, the last check would pass without any reset.
  AndroidPermission::SetGranted(AndroidPermission::ExternalStorageWrite, true);
  Platform::Engine::ResetForTests();
  EXPECT_FALSE(AndroidPermission::HasUserAuthorizedPermission(AndroidPermission::ExternalStorageWrite));
}

}  // namespace
