/*
 * Holds the ads fixture's helpers and the provider doubles behind them. A test writes settings
 * files, then builds a service registry by adding a ServicesManager to a new scene object, and
 * afterwards reads what the recording providers received. The two sides meet in the static Live()
 * list, which Provider() searches by name and on which Events(), Last() and ClearEvents() depend.
 * Settings must therefore be written before the start that should see them, and events read after
 * it.
 */
#include "tests/ads/manager/AdsTest.h"

#include <algorithm>
#include <stdexcept>

#include "ads/manager/AdsConfigProvider.h"
#include "core/services/ServicesManager.h"
#include "services/consent/GDPRManager.h"
#include "platform/TypeRegistry.h"

namespace AdsTesting {

// The list holds raw pointers and owns nothing, so a dying provider must take itself out, or
// Provider() and ClearEvents() would follow a dangling pointer.
RecordingProvider::~RecordingProvider() { std::erase(Live(), this); }

void RecordingProvider::Init(std::shared_ptr<AnalyticsConfigTemplate> config) {
  configuration = std::move(config);
  ready = true;
  // Runs after ready is set, so a callback that asks IsReady() already gets true.
  FlushInitCallBacks();
}

void RecordingProvider::SendEvent(const std::string& key, float value, ParameterMap parameters) {
  events.push_back({key, value, std::move(parameters)});
}

// A function-local static is built on first use, so the list exists whichever caller comes first.
std::vector<RecordingProvider*>& RecordingProvider::Live() {
  static std::vector<RecordingProvider*> live;
  return live;
}

// Matches the whole string: after SetUserConsent(true), Count("SetUserConsent True") is 1 but
// Count("SetUserConsent") is 0.
int FakeAdsProvider::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

namespace {

using AnalyticsTesting::Named;
using AnalyticsTesting::TestConfig;

using AmplitudeProvider = Named<RecordingProvider, "Amplitude">;
using VantrixProvider = Named<RecordingProvider, "GoogleVantrix">;
using OtherProvider = Named<RecordingProvider, "Other">;
using AcquisitionProvider = Named<RecordingProvider, "Acquisition">;

using AmplitudeConfig = TestConfig<"Amplitude", true, false>;
using VantrixConfig = TestConfig<"GoogleVantrix", false, false>;
using OtherConfig = TestConfig<"Other", true, false>;
using AcquisitionConfig = TestConfig<"Acquisition", false, true>;

using Selvik::Services::ExternalServices::Analytics::IAnalyticsProvider;
constexpr const char* kProviderBase = IAnalyticsProvider::kFullName;
constexpr const char* kTemplateBase = AnalyticsConfigTemplate::kFullName;

PLATFORM_REGISTER_TYPE(AmplitudeProvider, "Selvik.Tests.Ads.AmplitudeProvider").Base(kProviderBase);
PLATFORM_REGISTER_TYPE(VantrixProvider, "Selvik.Tests.Ads.VantrixProvider").Base(kProviderBase);
PLATFORM_REGISTER_TYPE(OtherProvider, "Selvik.Tests.Ads.OtherProvider").Base(kProviderBase);
PLATFORM_REGISTER_TYPE(AcquisitionProvider, "Selvik.Tests.Ads.AcquisitionProvider").Base(kProviderBase);
PLATFORM_REGISTER_TYPE(AmplitudeConfig, "Selvik.Tests.Ads.AmplitudeConfig").Base(kTemplateBase);
PLATFORM_REGISTER_TYPE(VantrixConfig, "Selvik.Tests.Ads.VantrixConfig").Base(kTemplateBase);
PLATFORM_REGISTER_TYPE(OtherConfig, "Selvik.Tests.Ads.OtherConfig").Base(kTemplateBase);
PLATFORM_REGISTER_TYPE(AcquisitionConfig, "Selvik.Tests.Ads.AcquisitionConfig").Base(kTemplateBase);

}  // namespace
}  // namespace AdsTesting

using AdsTesting::RecordingProvider;
using Selvik::Services::ServicesManager;
using Selvik::Services::ServicesManagerSettings;
using namespace Selvik::Services::Monetization::Ads;

void AdsTest::SetUp() {
  RuntimeTest::SetUp();
  // Follows the base SetUp, whose reset would otherwise come after these defaults. A test that
  // needs other values calls WriteAdsSettings again before it starts the services.
  WriteAdsSettings(R"({"adMobAndroidId": "test-admob-id"})", R"({"androidAppKey": "test-app-key"})");
}

void AdsTest::WriteAdsSettings(const std::string& adsConfig, const std::string& ironSourceConfig) {
  resources.Write("Ads/AdsConfig.json", adsConfig);
  resources.Write("Ads/IronSourceConfig.json", ironSourceConfig);
  // Drops the settings object already loaded, which would otherwise keep serving the old values.
  AdsConfigProvider::SetInstanceForTests(nullptr);
}

AdsTest::AnalyticsCenter& AdsTest::StartAnalytics() {
  auto settings = std::make_shared<ServicesManagerSettings>();
  settings->registeredServices = {AnalyticsCenter::kFullName};
  // Kept in step with registeredServices: the same type name at the same index, followed by a
  // comma and its assembly.
  settings->servicesAssemblyNames = {std::string(AnalyticsCenter::kFullName) + ", Services"};
  auto* registry = Platform::SceneObject::Create("ServicesManager")->AddComponent<ServicesManager>(settings);
  auto* center = registry->GetService<AnalyticsCenter>();
  if (!center) throw std::logic_error("the registry made no AnalyticsCenter");
  return *center;
}

AdsTest::AdsManager& AdsTest::StartAds(bool withConsent) {
  using Selvik::Services::ExternalServices::GDPR::GDPRManager;
  auto settings = std::make_shared<ServicesManagerSettings>();
  settings->registeredServices = {AnalyticsCenter::kFullName};
  settings->servicesAssemblyNames = {std::string(AnalyticsCenter::kFullName) + ", Services"};
  if (withConsent) {
    settings->registeredServices.push_back(GDPRManager::kFullName);
    settings->servicesAssemblyNames.push_back(std::string(GDPRManager::kFullName) + ", Services");
  }
  // Goes in last: with consent the order is AnalyticsCenter, GDPRManager, AdsManager; without it
  // the middle entry is absent.
  settings->registeredServices.push_back(AdsManager::kFullName);
  settings->servicesAssemblyNames.push_back(std::string(AdsManager::kFullName) + ", Ads");
  Platform::SceneObject::Create("ServicesManager")->AddComponent<ServicesManager>(settings);
  return Ads();
}

// Looks the manager up afresh on each call and throws both when there is no registry and when the
// registry has no ads manager.
AdsTest::AdsManager& AdsTest::Ads() {
  ServicesManager* registry = ServicesManager::Instance();
  AdsManager* ads = registry ? registry->GetService<AdsManager>() : nullptr;
  if (!ads) throw std::logic_error("the registry made no AdsManager");
  return *ads;
}

// Returns the first live match. The reference is good only while that provider lives, and an
// unknown name throws instead of looking like a provider without events.
RecordingProvider& AdsTest::Provider(const std::string& name) const {
  for (RecordingProvider* provider : RecordingProvider::Live())
    if (provider->Name() == name) return *provider;
  throw std::logic_error("no live analytics provider named " + name);
}

std::vector<std::string> AdsTest::Events(const std::string& provider) const {
  std::vector<std::string> keys;
  for (const auto& event : Provider(provider).events) keys.push_back(event.key);
  return keys;
}

// The reference points into the provider's own vector, so a later event or ClearEvents() can
// invalidate it; copy the event to keep it longer.
const AdsTesting::ReceivedEvent& AdsTest::Last(const std::string& key, const std::string& provider) const {
  const auto& events = Provider(provider).events;
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->key == key) return *it;
  // Marks the test failed without stopping it, so the caller still needs an event to read: the
  // empty static one.
  ADD_FAILURE() << provider << " received no event '" << key << "'";
  static const AdsTesting::ReceivedEvent none;
  return none;
}

// Leaves ready and configuration alone, so providers go on recording without a restart.
void AdsTest::ClearEvents() {
  for (RecordingProvider* provider : RecordingProvider::Live()) {
    provider->events.clear();
    provider->properties.clear();
  }
}
