#include "platform/Device.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <fmt/format.h>

#include "platform/Crypto.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/UrlOpener.h"
#include "platform/TestHooks.h"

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

constexpr std::size_t kIdBytes = 16;  // 128 bits, written as 32 hex digits

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

// The first line of a small file, without surrounding white space, lower-cased; "" when the file
// cannot be read. Reads a few bytes only, whatever the file holds.
std::string ReadIdText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  char buffer[128];
  file.read(buffer, sizeof buffer);
  std::string text(buffer, static_cast<std::size_t>(file.gcount()));
  text = text.substr(0, text.find('\n'));
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
  for (char& c : text)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// 32 hex digits, not all zero (systemd writes "uninitialized" or zeros before the id is set).
bool IsId(const std::string& text) {
  return text.size() == 2 * kIdBytes && text.find_first_not_of("0123456789abcdef") == std::string::npos &&
         text.find_first_not_of('0') != std::string::npos;
}

std::string NewRandomId() {
  try {
    const Crypto::Bytes bytes = Crypto::RandomBytes(kIdBytes);
    return Hex(bytes.data(), bytes.size());
  } catch (const CryptoError&) {
    // No secure generator: the id is no secret, it only tells installations apart.
    RandomSource source(Random::Source().Next());
    std::uint8_t bytes[kIdBytes];
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(source.Range(0, 256));
    return Hex(bytes, kIdBytes);
  }
}

// The random id kept in the persistent-data folder, made and kept there on the first run.
std::string StoredRandomId() {
  namespace fs = std::filesystem;
  const fs::path folder = Resources::PersistentDataPath();
  const fs::path file = folder / Device::kStoredDeviceIdFile;
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::string stored = ReadIdText(file);
    if (IsId(stored)) return stored;
    Log::Warning("[Device] The stored device id in " + file.string() + " is not an id: a new one replaces it.");
  }
  std::string id = NewRandomId();
  // Written beside it and renamed over it, so a stop mid-write never leaves half an id.
  fs::path temporary = file;
  temporary += ".tmp";
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << id << '\n';
    out.flush();
    written = out.good();
  }
  if (written) fs::rename(temporary, file, ec);
  if (!written || ec) {
    fs::remove(temporary, ec);
    Log::Warning("[Device] The device id could not be kept in " + folder.string() +
                 ": this run uses a new one, and so will the next. Check that the data folder is writable.");
  }
  return id;
}

// An id of this application on this machine: a keyed hash of the machine's id, so the raw id
// (which other programs see too) never leaves the machine and two applications get unrelated
// ids. Without a machine id, a random one kept in the data folder.
std::string MakeDeviceId(const DeviceSettings& settings) {
  const std::string machine = ReadIdText(settings.machineIdPath);
  if (!IsId(machine)) return StoredRandomId();
  const std::string& key = settings.applicationIdentifier;
  const auto mac = Crypto::HmacSha256({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()},
                                      {reinterpret_cast<const std::uint8_t*>(machine.data()), machine.size()});
  return Hex(mac.data(), kIdBytes);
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

#ifdef PARVENZA_TEST_HOOKS
void Device::ResetForTests() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.settings = DeviceSettings{};
  state.openedUrls.clear();
  UrlOpener::Install(nullptr);
}
PARVENZA_TEST_RESET("Platform::Device", State, &Device::ResetForTests);
#endif

const std::string& Device::DeviceUniqueIdentifier() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.settings.deviceUniqueIdentifier.empty()) state.settings.deviceUniqueIdentifier = MakeDeviceId(state.settings);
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
