// ConsentTest: the fixture of the consent tests: the analytics test's clean slate (preferences
// in memory, empty resources folder, recording analytics providers Alpha, Amplitude and Beta for
// gameplay), a geolocation bridge and region answer that a new run would have, no consent
// settings asset, no listeners on the consent events, and an event system for clicks.
//
//   TEST_F(ConsentTest, Example) {
//     InRegion(true); UseShippedPopUp();
//     ServicesManager* registry = StartServices();     // center, consent manager, Follower
//     ClickOn("Pages/FirstOpen/Accept");               // through the event system
//   }
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/services/ServicesManager.h"
#include "platform/UI.h"
#include "services/consent/GDPRManager.h"
#include "services/consent/SelvikGDPRPopUp.h"
#include "tests/services/analytics/AnalyticsTest.h"

namespace ConsentTesting {

// A service listed after the consent manager: it counts its Init calls.
class Follower : public Platform::Reflectable, public Selvik::Services::IService {
 public:
  static constexpr const char* kFullName = "Selvik.Tests.Consent.Follower";
  Selvik::Services::ServiceStatus Init() override {
    ++inits;
    return Selvik::Services::ServiceStatus::SUCCESS;
  }
  void Reset() override {}
  static inline int inits = 0;
};

}  // namespace ConsentTesting

class ConsentTest : public AnalyticsTest {
 protected:
  using GDPRManager = Selvik::Services::ExternalServices::GDPR::GDPRManager;
  using SelvikGDPRPopUp = Selvik::Services::ExternalServices::GDPR::SelvikGDPRPopUp;
  using CONSENT_TARGET = Selvik::Services::ExternalServices::GDPR::CONSENT_TARGET;
  using CONSENT_TYPE = Selvik::Services::ExternalServices::GDPR::CONSENT_TYPE;
  using STATE = Selvik::Services::ExternalServices::GDPR::SelvikGDPRProvider::STATE;

  void SetUp() override;

  // The answer of the geolocation bridge for this run (asked once, at the first read).
  void InRegion(bool inRegion);
  // The popup template this build ships, on the consent settings.
  void UseShippedPopUp();
  // Answers left by an earlier run: stored as the manager stores them, memory forgotten.
  void StoreAnswers(const std::vector<std::pair<const char*, CONSENT_TYPE>>& answers);

  // A registry over the analytics center, the consent manager and Follower, in this order.
  Selvik::Services::ServicesManager* StartServices();
  // The registry's consent manager; fails the test when there is none.
  GDPRManager& Manager();
  // The live popup of the manager's provider, or null.
  SelvikGDPRPopUp* PopUp();
  // The object at the path under the popup's root (null, with a failure, when missing); the
  // popup given, or the manager's.
  Platform::SceneObject* InPopUp(const std::string& path, SelvikGDPRPopUp* popup = nullptr);
  // A click at the centre of that object's rectangle; true when its own handler took it.
  bool ClickOn(const std::string& path, SelvikGDPRPopUp* popup = nullptr);
  // The names of the popup's pages on screen.
  std::vector<std::string> ShownPages(SelvikGDPRPopUp* popup = nullptr);

  Platform::EventSystem* events = nullptr;
};
