/*
 * Fills an application record from back-office JSON, writes it back under the same keys, and packs
 * the version and build number into one Android version code. The constructors set the installed
 * version before Init runs, so Init only has to replace what the JSON names. Init can run again on
 * a used record, which is why some fields are reset and others kept. GetAndroidVersionCode works
 * from the fields alone and answers 0 for whatever it cannot encode.
 */
#include "backoffice/models/Application.h"

#include <fmt/format.h>

#include <charconv>
#include <string_view>
#include <vector>

#include "core/json/DictionnaryExtensions.h"
#include "core/logging/ShellLog.h"
#include "platform/Device.h"

namespace Selvik::Services::Brevanta {
namespace {

using Shell::LogSource;
using Shell::ShellLog;

constexpr std::int64_t kLargestVersionCode = 2100000000;

// The parts are views into text, so they are valid only while its characters are. Empty pieces are
// kept: "1..2" gives "1", "" and "2", and an empty text gives one empty part, so the caller's
// count of three is exact.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t cut = text.find(separator, start);
    parts.push_back(text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) return parts;
    start = cut + 1;
  }
}

// A non-negative decimal number made of digits only.
bool ParseDecimal(std::string_view text, std::int64_t& value) {
  // Ten digits reach at most 9999999999, which fits 64 bits with room for the later
  // multiplication. The digit loop is needed because from_chars alone would accept a minus sign
  // and would stop quietly at a trailing letter.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

}  // namespace

Application::Application() : VersionNumber(Platform::Device::ApplicationVersion()) {}

// Delegating first puts the installed version in place, which Init then keeps when the JSON has no
// "versionNumber".
Application::Application(const Platform::JsonNode& json) : Application() { Init(json); }

void Application::Init(const Platform::JsonNode& json) {
  Name = json["name"].Value();
  Slug = json["slug"].Value();
  IconURL = json["icon_url"].Value();
  OrgSlug = json["OrganizationSlug"].Value();
  if (!json["versionNumber"].IsAbsent())
    VersionNumber = json["versionNumber"].Value();
  else if (VersionNumber.empty())
    VersionNumber = kDefaultVersionNumber;
  if (!json["buildNumber"].IsAbsent()) BuildNumber = json["buildNumber"].AsInt();
  isArchived = json["isArchived"].AsBool();
  // Starts from a fresh record because StoreConfig.Init keeps bundle ids the JSON does not name;
  // without this, ids from an earlier Init would survive.
  StoreConfig = ApplicationStoreConfig();
  Platform::JsonNode store = json["storeConfig"].AsObject();
  if (!store.IsAbsent()) StoreConfig.Init(store);
  ModulesConfig.clear();
  for (auto [key, value] : json["modules"].AsObject().Members()) ModulesConfig.insert_or_assign(key, value.AsObject());
}

Platform::JsonNode Application::ToJSON() const {
  Platform::JsonNode json = Platform::JsonNode::Object();
  json.Add("name", Name);
  json.Add("slug", Slug);
  json.Add("OrganizationSlug", OrgSlug);
  json.Add("versionNumber", VersionNumber);
  json.Add("buildNumber", BuildNumber);
  json.Add("icon_url", IconURL);
  json.Add("isArchived", isArchived);
  json.Add("storeConfig", StoreConfig.ToJSON());
  json.Add("modules", Tools::Extensions::DictionnaryExtensions::ConvertToJSON(ModulesConfig));
  return json;
}

std::int32_t Application::GetAndroidVersionCode() const {
  const std::vector<std::string_view> parts = Split(VersionNumber, '.');
  if (parts.size() != 3) return 0;
  auto refuse = [&](std::string_view reason) {
    ShellLog::LogWarning(LogSource::Web,
                         fmt::format("[Application] Version \"{}\" build {}: {}; the Android version code is 0.",
                                     VersionNumber, BuildNumber, reason));
    return 0;
  };
  std::int64_t a = 0, b = 0, c = 0;
  if (!ParseDecimal(parts[0], a) || !ParseDecimal(parts[1], b) || !ParseDecimal(parts[2], c))
    return refuse("a part is not a decimal number of at most 10 digits");
  // Each of these parts owns two decimal digits of the code. A larger one would carry into its
  // neighbour: 1.100.0 would give 2000000, the same as 2.0.0.
  if (b > 99 || c > 99) return refuse("the second and third parts must lie in 0..99");
  if (BuildNumber < 0 || BuildNumber > 99) return refuse("the build number must lie in 0..99");
  const std::int64_t code = a * 1000000 + b * 10000 + c * 100 + BuildNumber;
  // 2100.0.0 build 0 gives exactly 2100000000 and passes; build 1 of the same version is refused.
  // The limit is below the 32-bit maximum, so the cast that follows loses nothing.
  if (code > kLargestVersionCode) return refuse("the code passes 2100000000, the largest Android takes");
  return static_cast<std::int32_t>(code);
}

}  // namespace Selvik::Services::Brevanta
