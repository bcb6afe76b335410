// Device: application and device facts (version, identifier, product and company names, install
// mode, system language, model, unique identifier, screen size and dpi, reachability) and
// opening URLs. A desktop has none of these from a phone, so each fact is a setting: filled from
// the resource "Device/DeviceSettings" when present, settable by the app and by tests.
//
//   if (Platform::Device::InternetReachability() == Platform::NetworkReachability::NotReachable) ...
//   Platform::Device::Settings().systemLanguage = Platform::SystemLanguage::French;   // tests
//   Platform::Device::OpenURL("market://details?id=com.example");   // recorded, then opened if an opener is installed
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
  Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
  Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown,
};

// The enum value's name ("SerboCroatian"), and back (Unknown for a name that is none).
std::string_view SystemLanguageName(SystemLanguage language);
SystemLanguage ParseSystemLanguage(std::string_view name);

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class RuntimePlatform { Desktop, Android, Editor };

enum class InstallMode { Unknown, Store, DeveloperBuild, Adhoc, Enterprise, Editor };

struct DeviceSettings {
  std::string applicationVersion = "1.0.0";
  std::string applicationIdentifier = "com.selvik.parvenza";
  std::string productName = "Parvenza";
  std::string companyName = "Selvik";
  InstallMode installMode = InstallMode::Store;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  SystemLanguage systemLanguage = SystemLanguage::English;
  std::string deviceModel = "Desktop";
  // Empty: made once on first use (see Device::DeviceUniqueIdentifier).
  std::string deviceUniqueIdentifier;
  // Where the desktop reads the machine's id; tests point it at a file of their own. Not read
  // from the settings resource.
  std::string machineIdPath = "/etc/machine-id";
  int screenWidth = 1080;
  int screenHeight = 1920;
  // 0 where the system does not know it (common on desktops): callers fall back to a reference dpi.
  float screenDpi = 0.f;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool isDebugBuild = false;
};

class Device {
 public:
  // The live settings; tests change them directly. Loaded from resources on first use.
  static DeviceSettings& Settings();
#ifdef PARVENZA_TEST_HOOKS
  // Default settings, no URL recorded and no URL opener installed.
  static void ResetForTests();
#endif

  static const std::string& ApplicationVersion() { return Settings().applicationVersion; }
  static const std::string& ApplicationIdentifier() { return Settings().applicationIdentifier; }
  static const std::string& ProductName() { return Settings().productName; }
  static const std::string& CompanyName() { return Settings().companyName; }
  static InstallMode GetInstallMode() { return Settings().installMode; }
  static RuntimePlatform Platform() { return Settings().platform; }
  static SystemLanguage GetSystemLanguage() { return Settings().systemLanguage; }
  static const std::string& DeviceModel() { return Settings().deviceModel; }
  // The file in the persistent-data folder that keeps a random device id.
  static constexpr const char* kStoredDeviceIdFile = "device-id";

  // 32 hex digits, the same on every run: the settings' value when set; else an HMAC-SHA256 of
  // the machine's id keyed with the application identifier (never the machine id itself); else,
  // with no usable machine id, a random id kept in kStoredDeviceIdFile of the data folder.
  static const std::string& DeviceUniqueIdentifier();
  static int ScreenWidth() { return Settings().screenWidth; }
  static int ScreenHeight() { return Settings().screenHeight; }
  static float ScreenDpi() { return Settings().screenDpi; }
  static NetworkReachability InternetReachability() { return Settings().reachability; }
  static bool IsDebugBuild() { return Settings().isDebugBuild; }

  // Asks the system to open the URL: an http, https or market URL (UrlOpener::IsOpenable) is
  // recorded, logged and handed to the installed opener (UrlOpener.h; none by default, so tests
  // and headless runs open nothing). Any other URL is refused with an error line and not
  // recorded. The URL is never run as a command (it may come from data).
  static void OpenURL(std::string_view url);
  // The URLs accepted by OpenURL since the start (or ResetForTests), in order.
  static std::vector<std::string> OpenedURLs();
};

}  // namespace Platform
