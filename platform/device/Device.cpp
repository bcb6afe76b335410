#include "platform/Device.h"

#include <array>
#include <fstream>
#include <mutex>

#include <fmt/format.h>

#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/UrlOpener.h"

namespace Platform {
namespace {

constexpr std::array<std::string_view, 43> kLanguageNames = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech",
    "Danish", "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek",
    "Hebrew", "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian",
    "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian",
    "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese",
    "ChineseSimplified", "ChineseTraditional", "Unknown"};

struct DeviceState {
  std::mutex mutex;
  DeviceSettings settings;
  std::vector<std::string> openedUrls;
};

// The desktop's stand-ins for a phone's facts, from the resource "Device/DeviceSettings".
void ReadSettings(DeviceSettings& settings) {
  JsonNode json = Resources::LoadJson("Device/DeviceSettings");
  if (!json.IsObject()) return;
  auto text = [&](const char* key, std::string& field) {
    if (json.HasKey(key)) field = json[key].Value();
  };
  text("applicationVersion", settings.applicationVersion);
  text("applicationIdentifier", settings.applicationIdentifier);
  text("productName", settings.productName);
  text("companyName", settings.companyName);
  text("deviceModel", settings.deviceModel);
  text("deviceUniqueIdentifier", settings.deviceUniqueIdentifier);
  if (json.HasKey("systemLanguage")) settings.systemLanguage = ParseSystemLanguage(json["systemLanguage"].Value());
  if (json.HasKey("screenWidth")) settings.screenWidth = json["screenWidth"].AsInt();
  if (json.HasKey("screenHeight")) settings.screenHeight = json["screenHeight"].AsInt();
  if (json.HasKey("screenDpi")) settings.screenDpi = json["screenDpi"].AsFloat();
  if (json.HasKey("isDebugBuild")) settings.isDebugBuild = json["isDebugBuild"].AsBool();
}

DeviceState& State() {
  static DeviceState* state = [] {
    auto* created = new DeviceState;  // never destroyed: read by objects torn down at exit
    ReadSettings(created->settings);
    return created;
  }();
  return *state;
}

std::string MachineId() {
  std::ifstream file("/etc/machine-id");
  std::string id;
  if (file && std::getline(file, id) && id.size() >= 16) return id;
  // No machine id: a random one (not secret; it only tells devices apart).
  RandomSource source(Random::Source().Next());
  static const char* kHex = "0123456789abcdef";
  id.clear();
  for (int i = 0; i < 32; ++i) id += kHex[source.Range(0, 16)];
  return id;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
  auto index = static_cast<std::size_t>(language);
  return index < kLanguageNames.size() ? kLanguageNames[index] : "Unknown";
}

SystemLanguage ParseSystemLanguage(std::string_view name) {
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i)
    if (kLanguageNames[i] == name) return static_cast<SystemLanguage>(i);
  return SystemLanguage::Unknown;
}

DeviceSettings& Device::Settings() { return State().settings; }

void Device::ResetForTests() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.settings = DeviceSettings{};
  state.openedUrls.clear();
  UrlOpener::Install(nullptr);
}

const std::string& Device::DeviceUniqueIdentifier() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.settings.deviceUniqueIdentifier.empty()) state.settings.deviceUniqueIdentifier = MachineId();
  return state.settings.deviceUniqueIdentifier;
}

void Device::OpenURL(std::string_view url) {
  if (!UrlOpener::IsOpenable(url)) {
    // Shown with its control characters masked: the URL may come from data.
    std::string shown(url.substr(0, 200));
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    Log::Error(fmt::format("[Device] URL '{}' not opened: only http, https and market URLs are.", shown));
    return;
  }
  auto& state = State();
  {
    std::lock_guard lock(state.mutex);
    state.openedUrls.emplace_back(url);
  }
  Log::Info("[Device] Open URL: " + std::string(url));
  UrlOpener::Open(std::string(url));
}

std::vector<std::string> Device::OpenedURLs() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.openedUrls;
}

}  // namespace Platform
