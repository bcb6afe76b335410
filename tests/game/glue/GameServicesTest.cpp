/*
 * Gives game tests a services registry they can start from nothing, and a provider that records
 * analytics events instead of sending them. The saved data and static state of the services are
 * wiped before and after a test. StartServices then builds the manager, Deliver runs enough frames
 * for events to arrive, and Recorder finds the provider through the static `live` pointer, which
 * the provider sets when it is constructed.
 */
#include "tests/game/glue/GameServicesTest.h"

#include <memory>
#include <stdexcept>

#include "backoffice/requests/DataSave.h"
#include "backoffice/requests/UserDataInfos.h"
#include "core/persistence/DataCache.h"
#include "core/services/ServicesManagerEvents.h"
#include "platform/Device.h"
#include "platform/Preferences.h"
#include "platform/TypeRegistry.h"
#include "services/abtesting/ABTesting.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/AnalyticsConfigTemplate.h"
#include "services/analytics/AnalyticsProviderConfig.h"
#include "services/analytics/CommonEvents.h"
#include "services/analytics/HyperCasualGameEvents.h"
#include "services/device/FeedbackHapticHandler.h"

namespace GameTesting {

namespace Analytics = Selvik::Services::ExternalServices::Analytics;

RecordingProvider* RecordingProvider::live = nullptr;

RecordingProvider::RecordingProvider() { live = this; }

RecordingProvider::~RecordingProvider() {
  // Cleared only if it still points here: when a newer provider was made before this one went, the
  // pointer is the newer one's.
  if (live == this) live = nullptr;
}

void RecordingProvider::Init(std::shared_ptr<Analytics::AnalyticsConfigTemplate> config) {
  // Set before the callbacks run, so that one asking whether the provider is ready gets yes.
  ready = true;
  FlushInitCallBacks();
}

// The float is dropped; the record keeps the key and the parameters.
void RecordingProvider::SendEvent(const std::string& key, float, Analytics::ParameterMap parameters) {
  events.push_back({key, std::move(parameters)});
}

std::vector<std::string> RecordingProvider::EventKeys() const {
  std::vector<std::string> keys;
  for (const auto& event : events) keys.push_back(event.key);
  return keys;
}

// Searches from the newest event back, so of several with the same key the latest is returned.
const RecordedEvent& RecordingProvider::Last(const std::string& key) const {
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->key == key) return *it;
  ADD_FAILURE() << "the recorder received no event '" << key << "'";
  // Static, so that the reference returned after a failure stays valid.
  static const RecordedEvent none;
  return none;
}

namespace {

class RecordingConfig : public Analytics::AnalyticsConfigTemplate {
 public:
  RecordingConfig() {
    name = RecordingProvider::kName;
    useForGamePlay = true;
  }
};

PLATFORM_REGISTER_TYPE(RecordingProvider, "Selvik.Tests.Game.RecordingProvider")
    .Base(Analytics::IAnalyticsProvider::kFullName);
PLATFORM_REGISTER_TYPE(RecordingConfig, "Selvik.Tests.Game.RecordingConfig")
    .Base(Analytics::AnalyticsConfigTemplate::kFullName);

// Every memory of the services that a new run would not have.
void Forget() {
  Platform::Preferences::Close();
  Platform::Preferences::DeleteAll();
  Platform::Device::ResetForTests();
  Selvik::Shell::DataCache::ResetForTests();
  Selvik::Shell::DataSave::ResetForTests();
  Selvik::Shell::UserDataInfos::ResetForTests();
  Selvik::Services::ServicesManagerEvents::ClearForTests();
  Analytics::AnalyticsProviderConfig::SetInstance(nullptr);
  Analytics::CommonEvents::ResetForTests();
  Analytics::HyperCasualGameEvents::ResetForTests();
  Selvik::ZTK::ABTesting::ABTesting::ResetForTests();
  Selvik::ZTK::FeedbackHaptic::FeedbackHapticHandler::ResetForTests();
}

}  // namespace
}  // namespace GameTesting

void GameServicesTest::SetUp() {
  RuntimeTest::SetUp();
  GameTesting::Forget();
}

void GameServicesTest::TearDown() {
  // The engine first: it destroys the registry, and with it the services and the provider.
  RuntimeTest::TearDown();
  // Wiped again once the engine is down, so that whatever the services left while closing does not
  // reach the next test.
  GameTesting::Forget();
}

Selvik::Services::ServicesManager& GameServicesTest::StartServices(const std::vector<std::string>& services) {
  auto settings = std::make_shared<Selvik::Services::ServicesManagerSettings>();
  // The analytics center is registered even when no services are named, and ahead of those that
  // are.
  settings->registeredServices.push_back(Selvik::Services::ExternalServices::Analytics::AnalyticsCenter::kFullName);
  for (const std::string& name : services) settings->registeredServices.push_back(name);
  settings->servicesAssemblyNames = settings->registeredServices;
  return *Platform::SceneObject::Create("ServicesManager")->AddComponent<Selvik::Services::ServicesManager>(settings);
}

// A frame of 0.25 s is longer than either polling interval, and six of them make 1.5 s.
void GameServicesTest::Deliver() {
  // The center polls its readiness every 0.2 s and each provider's every 0.05 s of real time.
  StepFrames(6, 0.25);
}

GameTesting::RecordingProvider& GameServicesTest::Recorder() {
  if (!GameTesting::RecordingProvider::live) {
    ADD_FAILURE() << "no live recording provider";
    // ADD_FAILURE lets the test run on, and there is no object to return a reference to, so the
    // call has to end by throwing.
    throw std::logic_error("no live recording provider");
  }
  return *GameTesting::RecordingProvider::live;
}
