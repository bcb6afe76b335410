/*
 * Provides the doubles and fixture helpers the analytics tests run on. Recording providers enrol
 * by name in one static map, which is how a test gets hold of objects that the center created; a
 * second static map holds the switches a test sets per name, read back by the provider when it is
 * called. The type registrations at the end of the namespace make the provider and template types
 * known for discovery. The fixture methods then start a registry that lists the center alone,
 * write settings, or clear the remembered state.
 */
#include "tests/services/analytics/AnalyticsTest.h"

#include <stdexcept>

#include "core/services/ServicesManager.h"
#include "platform/Device.h"
#include "platform/TestHooks.h"
#include "platform/TypeRegistry.h"
#include "services/analytics/AnalyticsProviderConfig.h"
#include "services/analytics/CommonEvents.h"
#include "services/analytics/HyperCasualGameEvents.h"

namespace AnalyticsTesting {

using Selvik::Services::ExternalServices::Analytics::AnalyticsProviderConfig;

// Counts the call before anything can go wrong, so refused calls count too. A null template or a
// configured throw leaves configuration and ready untouched and the callbacks unflushed.
void RecordingProvider::Init(std::shared_ptr<AnalyticsConfigTemplate> config) {
  ++initCalls;
  if (!config) {
    WarningAboutNullConfig();
    return;
  }
  const Behaviour& behaviour = Behaviours()[Name()];
  if (behaviour.throwOnInit) throw std::runtime_error("the SDK refused the key");
  configuration = std::move(config);
  // Set before the flush, so a callback that asks sees a ready provider.
  if (behaviour.readyAfterInit) ready = true;
  FlushInitCallBacks();
}

bool RecordingProvider::IsReady() const {
  // Looked up on each call, so a test can make the check start or stop throwing in the middle of a
  // wait.
  if (Behaviours()[Name()].throwOnIsReady) throw std::runtime_error("the SDK state is unreadable");
  return ready;
}

void RecordingProvider::SendEvent(const std::string& key, float value, ParameterMap parameters) {
  if (Behaviours()[Name()].throwOnSend) throw std::runtime_error("the SDK is gone");
  events.push_back({key, value, std::move(parameters)});
}

std::vector<std::string> RecordingProvider::EventKeys() const {
  std::vector<std::string> keys;
  for (const auto& event : events) keys.push_back(event.key);
  return keys;
}

const ReceivedEvent& RecordingProvider::Last(const std::string& key) const {
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->key == key) return *it;
  ADD_FAILURE() << Name() << " received no event '" << key << "'";
  // ADD_FAILURE does not end the test, so a reference must still be returned; the static outlives
  // the call.
  static const ReceivedEvent none;
  return none;
}

std::map<std::string, RecordingProvider*>& RecordingProvider::Live() {
  static std::map<std::string, RecordingProvider*> live;
  return live;
}

std::map<std::string, Behaviour>& RecordingProvider::Behaviours() {
  static std::map<std::string, Behaviour> behaviours;
  return behaviours;
}

void RecordingProvider::ResetForTests() {
  // Live is left alone: its entries belong to objects that may still exist, and their destructors
  // remove them.
  Behaviours().clear();
  fragileThrows = false;
}
PARVENZA_TEST_RESET("AnalyticsTesting::RecordingProvider", State, &RecordingProvider::ResetForTests);

void RecordingProvider::Enrol() { Live()[Name()] = this; }

// Searches by address, not by name: the derived part is already gone, so Name() could not reach
// its override, and the entry may by now belong to a newer provider, which has to stay.
RecordingProvider::~RecordingProvider() {
  auto& live = Live();
  for (auto it = live.begin(); it != live.end(); ++it) {
    if (it->second == this) {
      live.erase(it);
      break;
    }
  }
}

namespace {

using AlphaProvider = Named<RecordingProvider, "Alpha">;
using AmplitudeProvider = Named<RecordingProvider, "Amplitude">;
using BetaProvider = Named<RecordingProvider, "Beta">;
using GammaProvider = Named<RecordingProvider, "Gamma">;
using OrphanProvider = Named<RecordingProvider, "Orphan">;
using OutsiderProvider = Named<RecordingProvider, "Outsider">;

class FragileProvider : public RecordingProvider {
 public:
  // Throws before Enrol, so Live never holds a half-built object. The base part is complete by
  // then and its destructor runs, finding no entry to remove.
  FragileProvider() {
    if (fragileThrows) throw std::runtime_error("no SDK on this device");
    Enrol();
  }
  std::string Name() const override { return "Fragile"; }
};

using AlphaConfig = TestConfig<"Alpha", true, false>;
using AmplitudeConfig = TestConfig<"Amplitude", true, false>;
using BetaConfig = TestConfig<"Beta", true, true>;
using GammaConfig = TestConfig<"Gamma", false, true>;
using GhostConfig = TestConfig<"Ghost", true, false>;

constexpr const char* kProviderBase = IAnalyticsProvider::kFullName;
constexpr const char* kTemplateBase = AnalyticsConfigTemplate::kFullName;

PLATFORM_REGISTER_TYPE(AlphaProvider, "Selvik.Tests.Analytics.AlphaProvider").Base(kProviderBase);
PLATFORM_REGISTER_TYPE(AmplitudeProvider, "Selvik.Tests.Analytics.AmplitudeProvider").Base(kProviderBase);
PLATFORM_REGISTER_TYPE(BetaProvider, "Selvik.Tests.Analytics.BetaProvider").Base(kProviderBase);
PLATFORM_REGISTER_TYPE(GammaProvider, "Selvik.Tests.Analytics.GammaProvider").Base(kProviderBase);
PLATFORM_REGISTER_TYPE(OrphanProvider, "Selvik.Tests.Analytics.OrphanProvider").Base(kProviderBase);
PLATFORM_REGISTER_TYPE(FragileProvider, "Selvik.Tests.Analytics.FragileProvider").Base(kProviderBase);
// The name lacks the "Selvik." prefix the others have, which is what keeps this type from being
// created.
PLATFORM_REGISTER_TYPE(OutsiderProvider, "Tests.Analytics.OutsiderProvider").Base(kProviderBase);

PLATFORM_REGISTER_TYPE(AlphaConfig, "Selvik.Tests.Analytics.AlphaConfig").Base(kTemplateBase);
PLATFORM_REGISTER_TYPE(AmplitudeConfig, "Selvik.Tests.Analytics.AmplitudeConfig").Base(kTemplateBase);
PLATFORM_REGISTER_TYPE(BetaConfig, "Selvik.Tests.Analytics.BetaConfig").Base(kTemplateBase);
PLATFORM_REGISTER_TYPE(GammaConfig, "Selvik.Tests.Analytics.GammaConfig").Base(kTemplateBase);
PLATFORM_REGISTER_TYPE(GhostConfig, "Selvik.Tests.Analytics.GhostConfig").Base(kTemplateBase);

}  // namespace
}  // namespace AnalyticsTesting

using AnalyticsTesting::RecordingProvider;
using Selvik::Services::ServicesManager;
using Selvik::Services::ServicesManagerSettings;
using namespace Selvik::Services::ExternalServices::Analytics;

AnalyticsTest::AnalyticsCenter& AnalyticsTest::StartRegistry() {
  auto settings = std::make_shared<ServicesManagerSettings>();
  settings->registeredServices.push_back(AnalyticsCenter::kFullName);
  settings->servicesAssemblyNames.push_back(std::string(AnalyticsCenter::kFullName) + ", Services");
  auto* registry = Platform::SceneObject::Create("ServicesManager")->AddComponent<ServicesManager>(settings);
  auto* center = registry->GetService<AnalyticsCenter>();
  if (!center) {
    ADD_FAILURE() << "the registry made no AnalyticsCenter";
    static AnalyticsCenter none;
    return none;
  }
  return *center;
}

RecordingProvider& AnalyticsTest::Provider(const std::string& name) {
  auto& live = RecordingProvider::Live();
  auto found = live.find(name);
  if (found == live.end()) {
    ADD_FAILURE() << "no live provider named " << name;
    // There is no object to return, so the test body is left by an exception on top of the
    // recorded failure.
    throw std::logic_error("no live provider named " + name);
  }
  return *found->second;
}

void AnalyticsTest::WriteSettings(const std::string& json) {
  resources.Write("Analytics/AnalyticsConfig.json", json);
  // Drops the loaded settings. Call this before StartRegistry, as the providers receive their
  // templates during the center's Init.
  AnalyticsProviderConfig::SetInstance(nullptr);
}

void AnalyticsTest::Restart() {
  // Preferences, the behaviour switches and living providers are not touched, so event counters
  // carry on after the restart.
  Selvik::Shell::DataCache::ResetForTests();
  CommonEvents::ResetForTests();
  HyperCasualGameEvents::ResetForTests();
  AnalyticsProviderConfig::SetInstance(nullptr);
}
