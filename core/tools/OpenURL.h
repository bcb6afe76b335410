// OpenURL: asks the installed-package plug-in on Android whether another app is installed and
// which version it has (cross-promotion skips games the player already has).
//
//   if (!OpenURL::CanOpenURL("com.selvik.kart")) ShowPromo("com.selvik.kart");
//   std::string version = OpenURL::GetApplicationVersion("com.selvik.kart");
//
// The plug-in is the Java class PLUGIN_NAME with the static operations
// IsPackageInstalled(context, packageId) -> bool and GetPackageVersion(context, packageId) ->
// text. Its class handle and the application context (the current activity's
// getApplicationContext) are fetched on first use and kept. Failures of the bridge (a missing
// plug-in class or operation, an answer of another kind) reach the caller as
// Platform::AndroidJavaException. Main-thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/AndroidJavaObject.h"

namespace Selvik::Tools::Extensions {

class OpenURL {
 public:
  OpenURL() = delete;

  static constexpr const char* PLUGIN_NAME = "com.selvik.canopenurl.CanOpenURL";

  // The same as OpenAndroid.
  static bool CanOpenURL(std::string_view url);
  // Whether the app with that package id is installed, as the plug-in answers.
  static bool OpenAndroid(std::string_view url);
  // The installed version of the app with that package id, as the plug-in answers.
  static std::string GetApplicationVersion(std::string_view url);
  // Fetches the application context from the current activity and keeps it.
  static void Initialize();

  // Tests: forgets the plug-in handle and the context (the bridge's reset makes new ones).
#ifdef PARVENZA_TEST_HOOKS
  static void ResetForTests();
#endif

 private:
  static Platform::AndroidJavaClass& PluginClass();
  static const Platform::AndroidJavaObjectPtr& Context();

  static inline std::shared_ptr<Platform::AndroidJavaClass> _pluginClass;
  static inline Platform::AndroidJavaObjectPtr _context;
};

}  // namespace Selvik::Tools::Extensions
