/*
 * Reads the ads settings from JSON into one shared instance and finds the mediation settings that
 * go with it. Instance creates the object on first use through InitInstance, which stores it
 * before the lookup, since GetMediationConfig takes the link and the path from the stored
 * instance. Read goes through small typed readers that leave a field untouched when its key is
 * absent or its value has the wrong kind, so a partial asset keeps the remaining defaults. The
 * lookup gives settings only when exactly one creatable settings type is known; otherwise
 * mediationConfig becomes null.
 */
#include "ads/manager/AdsConfigProvider.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace Selvik::Services::Monetization::Ads {
namespace {

#ifdef PARVENZA_TEST_HOOKS
// Not owned: the vector must live until another pointer or null is set here.
const std::vector<const Platform::TypeInfo*>* _typesForTests = nullptr;
#endif

void WrongKind(const Platform::SettingsAsset& asset, std::string_view field, std::string_view expected) {
  const std::string& path = asset.ResourcePath();
  Platform::Log::Warning(fmt::format("[AdsConfigProvider] \"{}\" of {} is not {}: its default is kept.", field,
                                     path.empty() ? "the ads settings" : path, expected));
}

void ReadInt(const Platform::SettingsAsset& asset, const Platform::JsonNode& json, const char* key, int& field) {
  if (!json.HasKey(key)) return;
  if (json[key].IsNumber())
    field = json[key].AsInt();
  else
    WrongKind(asset, key, "a whole number");
}

void ReadFloat(const Platform::SettingsAsset& asset, const Platform::JsonNode& json, const char* key, float& field) {
  if (!json.HasKey(key)) return;
  if (json[key].IsNumber())
    field = json[key].AsFloat();
  else
    WrongKind(asset, key, "a number");
}

void ReadBool(const Platform::SettingsAsset& asset, const Platform::JsonNode& json, const char* key, bool& field) {
  if (!json.HasKey(key)) return;
  if (json[key].IsBool())
    field = json[key].AsBool();
  else
    WrongKind(asset, key, "true or false");
}

void ReadText(const Platform::SettingsAsset& asset, const Platform::JsonNode& json, const char* key, std::string& field) {
  if (!json.HasKey(key)) return;
  if (json[key].IsString())
    field = json[key].Value();
  else
    WrongKind(asset, key, "a text");
}

template <class E, class Parse>
void ReadEnum(const Platform::SettingsAsset& asset, const Platform::JsonNode& json, const char* key, E& field,
              Parse parse, std::string_view expected) {
  if (!json.HasKey(key)) return;
  const Platform::JsonNode value = json[key];
  std::optional<E> parsed;
  // Names and numbers both reach the parser as text. Other kinds skip it and leave parsed empty,
  // so they end in the same warning as a text the parser turns down.
  if (value.IsString() || value.IsNumber()) parsed = parse(value.Value());
  if (parsed)
    field = *parsed;
  else
    WrongKind(asset, key, expected);
}

std::vector<const Platform::TypeInfo*> MediationConfigTypes() {
#ifdef PARVENZA_TEST_HOOKS
  // Taken as given, without the CanCreate filter below; an empty list stands for no provider
  // installed.
  if (_typesForTests) return *_typesForTests;
#endif
  std::vector<const Platform::TypeInfo*> types = Platform::TypeRegistry::DerivedFrom(AdsConfigTemplate::kFullName);
  // Types that can't be created, such as abstract ones, must go before the caller counts: one base
  // and one concrete type would otherwise look like two providers.
  std::erase_if(types, [](const Platform::TypeInfo* type) { return !type->CanCreate(); });
  return types;
}

// The settings asset of that type at the path, or null when there is no such JSON object.
std::shared_ptr<AdsConfigTemplate> LoadAs(const Platform::TypeInfo& type, const std::string& path) {
  Platform::JsonNode json = Platform::Resources::LoadJson(path);
  // Null sends GetMediationConfig on to its next source, so an absent asset isn't an error.
  if (!json.IsObject()) return nullptr;
  std::shared_ptr<AdsConfigTemplate> config = type.CreateAs<AdsConfigTemplate>();
  if (!config) return nullptr;
  config->Read(json);
  return config;
}

}  // namespace

std::shared_ptr<AdsConfigProvider> AdsConfigProvider::_instance;

std::shared_ptr<AdsConfigProvider> AdsConfigProvider::Instance() {
  if (!_instance) InitInstance();
  return _instance;
}

void AdsConfigProvider::InitInstance() {
  _instance = Platform::Resources::Load<AdsConfigProvider>(std::string(filePath) + "/" + fileName);
  // Without an asset the member defaults serve, so later calls find an instance and don't load
  // again.
  if (!_instance) _instance = std::make_shared<AdsConfigProvider>();
  // Must come after the assignment above, because the static lookup reads _instance. It doesn't
  // call Instance, which would start this method again while _instance is still null.
  _instance->mediationConfig = GetMediationConfig();
}

// 1. Every concrete settings type derived from AdsConfigTemplate; exactly one is expected.
// 2. The settings the asset links, when they are of that type (linked in code, or by the
//    asset's "mediationConfig" path); else the asset "Ads/<short name of the type>".
// 3. Else a new instance of the type with its defaults.
std::shared_ptr<AdsConfigTemplate> AdsConfigProvider::GetMediationConfig() {
  const std::vector<const Platform::TypeInfo*> types = MediationConfigTypes();
  if (types.size() != 1) {
    Platform::Log::Error(types.empty() ? "There is no Ads provider installed. No configuration can be used"
                                       : "Too many Ads provider are installed. No configuration can be chosen");
    // Both callers store this null, so it also replaces settings linked earlier.
    return nullptr;
  }
  const Platform::TypeInfo& type = *types.front();

  // The lookup is public and static, so it may run before any instance exists; then only the
  // type's own asset and its defaults are tried.
  std::shared_ptr<AdsConfigTemplate> config = _instance ? _instance->mediationConfig : nullptr;
  // Linked settings of another type are dropped here, which lets the search go on with the path.
  if (config && !type.IsInstance(*config)) config = nullptr;
  if (!config && _instance && !_instance->mediationConfigPath.empty())
    config = LoadAs(type, _instance->mediationConfigPath);
  // Also tried when the linked path gave no object.
  if (!config) config = LoadAs(type, std::string(filePath) + "/" + type.shortName);
  if (!config) config = type.CreateAs<AdsConfigTemplate>();
  return config;
}

// Settings linked to the shared instance are kept while they fit the one known type; assets are
// read again only when the link is null or of another type.
void AdsConfigProvider::SetupConfiguration() { mediationConfig = GetMediationConfig(); }

// Values below -1 are raised to it: -5 is stored as -1, while 0 and 45 stay as they are.
void AdsConfigProvider::SetTimeBetweenAds(int value) { timeBetweenAds = std::max(-1, value); }

void AdsConfigProvider::Read(const Platform::JsonNode& json) {
  ReadInt(*this, json, "timeBetweenAds", timeBetweenAds);
  ReadEnum(*this, json, "bannerPosition", bannerPosition, ParseBannerPosition, "BOTTOM or TOP");
  ReadEnum(*this, json, "rewardedPreloadingType", rewardedPreloadingType, ParsePreloadingType,
           "NO_PRELOADING, PRELOADING_AND_WAITING or PRELOADING");
  ReadEnum(*this, json, "interstitialPreloadingType", interstitialPreloadingType, ParsePreloadingType,
           "NO_PRELOADING, PRELOADING_AND_WAITING or PRELOADING");
  ReadText(*this, json, "adMobIOSId", adMobIOSId);
  ReadText(*this, json, "adMobAndroidId", adMobAndroidId);
  ReadText(*this, json, "adMobChinaIOSId", adMobChinaIOSId);
  ReadText(*this, json, "adMobChinaAndroidId", adMobChinaAndroidId);
  ReadBool(*this, json, "rewardedAvailable", rewardedAvailable);
  ReadBool(*this, json, "interstitialAvailable", interstitialAvailable);
  ReadBool(*this, json, "adFinishesWithSuccess", adFinishesWithSuccess);
  ReadFloat(*this, json, "loadingTime", loadingTime);
  ReadFloat(*this, json, "displayTime", displayTime);
  // Only the path is kept here; GetMediationConfig loads the asset behind it later, once the
  // settings type is known.
  ReadText(*this, json, "mediationConfig", mediationConfigPath);
}

#ifdef PARVENZA_TEST_HOOKS
void AdsConfigProvider::SetInstanceForTests(std::shared_ptr<AdsConfigProvider> instance) {
  // A given instance is used as it is: Instance skips InitInstance, so no mediation lookup runs
  // for it.
  _instance = std::move(instance);
}

void AdsConfigProvider::SetMediationConfigTypesForTests(const std::vector<const Platform::TypeInfo*>* types) {
  _typesForTests = types;
}
// Clears both statics, so neither the instance nor the type list set by one test reaches the next.
PARVENZA_TEST_RESET("Selvik::Services::Monetization::Ads::AdsConfigProvider", State, [] {
  AdsConfigProvider::SetInstanceForTests(nullptr);
  AdsConfigProvider::SetMediationConfigTypesForTests(nullptr);
});
#endif

}  // namespace Selvik::Services::Monetization::Ads
