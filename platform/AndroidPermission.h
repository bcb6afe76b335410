// AndroidPermission: the engine's query of Android run-time permissions: whether the player has
// granted a named permission. Only the query: nothing here asks the player.
//
//   if (Platform::AndroidPermission::HasUserAuthorizedPermission(Platform::AndroidPermission::ExternalStorageWrite)) ...
//   Platform::AndroidPermission::SetGranted(Platform::AndroidPermission::ExternalStorageWrite, true);   // tests
//   Platform::AndroidPermission::ResetForTests();   // back to the settings' answer
//
// This build has no Android device: the answer is the setting "grantedPermissions" of
// "Android/AndroidSettings" (a list of permission names, default none: a desktop player has
// granted nothing), read on the first query, then changed by SetGranted. Safe from any thread.
#pragma once

#include <string_view>

namespace Platform {

class AndroidPermission {
 public:
  AndroidPermission() = delete;

  static constexpr const char* ExternalStorageWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
  static constexpr const char* ExternalStorageRead = "android.permission.READ_EXTERNAL_STORAGE";

  // Whether the permission of that exact name is granted; false for an unknown or empty name.
  static bool HasUserAuthorizedPermission(std::string_view permission);

  // Grants or withdraws a permission (tests, a desktop run's tooling).
  static void SetGranted(std::string_view permission, bool granted);
#ifdef PARVENZA_TEST_HOOKS
  // Forgets SetGranted; the next query reads the settings again. Android::ResetForTests calls it.
  static void ResetForTests();
#endif
};

}  // namespace Platform
