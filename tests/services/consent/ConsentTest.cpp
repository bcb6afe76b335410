/*
 * Implements the helpers of the consent test fixture: preparing region, popup template and stored
 * answers, starting the services, and then finding and clicking what the popup shows. Preparation
 * belongs before StartServices, which creates the services manager with analytics, consent and the
 * Follower test service. The lookup helpers go from the registered consent manager to its provider
 * and on to the popup, and they accept a popup explicitly when a test already holds one.
 */
#include "tests/services/consent/ConsentTest.h"

#include "core/persistence/DataCache.h"
#include "platform/GeoBridge.h"
#include "platform/TypeRegistry.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/consent/GDPRBridge.h"
#include "services/consent/GDPRConfig.h"
#include "services/consent/GDPRPopUpPage.h"
#include "services/consent/GDPRPopUpTemplate.h"
#include "services/consent/SelvikGDPRProvider.h"

namespace ConsentTesting {
// StartServices lists the service under this same name, so the two have to stay equal.
PLATFORM_REGISTER_TYPE(Follower, Follower::kFullName);
}  // namespace ConsentTesting

using namespace Selvik::Services::ExternalServices::GDPR;
using Selvik::Services::ServicesManager;
using Selvik::Services::ServicesManagerSettings;
using Selvik::Services::ExternalServices::Analytics::AnalyticsCenter;

void ConsentTest::SetUp() {
  AnalyticsTest::SetUp();
  // The counter is static and would otherwise carry over from the test before.
  ConsentTesting::Follower::inits = 0;
  events = Platform::SceneObject::Create("EventSystem")->AddComponent<Platform::EventSystem>();
}

void ConsentTest::InRegion(bool inRegion) { Platform::GeoBridge::Settings().isInEurope = inRegion; }

void ConsentTest::UseShippedPopUp() { GDPRConfig::Instance()->PopUpTemplate = GDPRPopUpTemplate::Build(); }

// Saves the answers under the manager's own cache key and then resets the cache, so a test can
// start with answers already given.
void ConsentTest::StoreAnswers(const std::vector<std::pair<const char*, CONSENT_TYPE>>& answers) {
  auto data = std::make_shared<UserData>();
  for (const auto& [key, type] : answers) data->SetConsent(key, type);
  Selvik::Shell::DataCache::CacheOne(GDPRManager::CONSENT_CACHE_KEY, data, -1, Selvik::Shell::TIME_UNIT::Milliseconds,
                                     true);
  Selvik::Shell::DataCache::ResetForTests();
}

ServicesManager* ConsentTest::StartServices() {
  auto settings = std::make_shared<ServicesManagerSettings>();
  // Both lists are filled in the same step, so an index means the same service in each; the second
  // form is the name followed by ", Services". Follower comes last, after the consent manager.
  for (const char* name : {AnalyticsCenter::kFullName, GDPRManager::kFullName, ConsentTesting::Follower::kFullName}) {
    settings->registeredServices.push_back(name);
    settings->servicesAssemblyNames.push_back(std::string(name) + ", Services");
  }
  return Platform::SceneObject::Create("ServicesManager")->AddComponent<ServicesManager>(settings);
}

ConsentTest::GDPRManager& ConsentTest::Manager() {
  GDPRManager* manager = GDPRManager::Find();
  if (!manager) {
    ADD_FAILURE() << "no consent manager is registered";
    // ADD_FAILURE only records the failure and lets the test run on. As a reference cannot be
    // null, throwing is what stops the caller here.
    throw std::logic_error("no consent manager is registered");
  }
  return *manager;
}

// Gives null when there is no manager, when its provider is of another type, or when that provider
// has no popup, so tests can also use it to check that nothing is shown.
ConsentTest::SelvikGDPRPopUp* ConsentTest::PopUp() {
  GDPRManager* manager = GDPRManager::Find();
  auto* provider = manager ? dynamic_cast<SelvikGDPRProvider*>(manager->Provider().get()) : nullptr;
  return provider ? provider->PopUpInstance() : nullptr;
}

Platform::SceneObject* ConsentTest::InPopUp(const std::string& path, SelvikGDPRPopUp* popup) {
  if (!popup) popup = PopUp();
  Platform::SceneObject* found = popup ? popup->Owner()->FindChild(path) : nullptr;
  // The failure names the path, but null is still returned, so callers have to check it as ClickOn
  // does.
  if (!found) ADD_FAILURE() << "no popup object at " << path;
  return found;
}

bool ConsentTest::ClickOn(const std::string& path, SelvikGDPRPopUp* popup) {
  Platform::SceneObject* target = InPopUp(path, popup);
  auto* rect = target ? target->GetComponent<Platform::RectTransform>() : nullptr;
  if (!rect) return false;
  auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 are diagonal, so their mean is the middle: (0, 0) and (100, 40) give (50, 20).
  Platform::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  // The click goes through the event system rather than straight to the object, so the result is
  // false if something else receives it, for example an object lying on top.
  return events->Click(centre) == target;
}

std::vector<std::string> ConsentTest::ShownPages(SelvikGDPRPopUp* popup) {
  std::vector<std::string> names;
  if (!popup) popup = PopUp();
  if (popup)
    for (const auto& page : popup->Pages)
      if (page && page->Owner()->ActiveInHierarchy()) names.push_back(page->Name());
  return names;
}
