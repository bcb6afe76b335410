// PlayerServicesTest: the fixture of the A/B testing, advertising-id consent, rating popup and
// haptics tests: the analytics fixture (empty store in memory, empty resources, all log tags on,
// lines captured, the recording providers "Alpha", "Amplitude" and "Beta" as the gameplay
// providers; the user-data store, the first-session record and the Android stand-ins are
// forgotten with every other process-wide state), and a Restart within a test.
//
//   TEST_F(PlayerServicesTest, Example) {
//     StartServices();                   // a registry with the analytics center
//     Restart();                         // a second run of the game over the same store
//   }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/requests/DataSave.h"
#include "backoffice/requests/UserDataInfos.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/services/ServicesManager.h"
#include "core/services/ServicesManagerEvents.h"
#include "platform/Engine.h"
#include "tests/services/analytics/AnalyticsTest.h"

class PlayerServicesTest : public AnalyticsTest {
 protected:
  // A service registry with the analytics center followed by these services (full names); its
  // creation initialises them in that order.
  Selvik::Services::ServicesManager& StartServices(const std::vector<std::string>& services = {}) {
    auto settings = std::make_shared<Selvik::Services::ServicesManagerSettings>();
    settings->registeredServices.push_back(AnalyticsCenter::kFullName);
    for (const std::string& name : services) settings->registeredServices.push_back(name);
    settings->servicesAssemblyNames = settings->registeredServices;
    return *Platform::SceneObject::Create("ServicesManager")->AddComponent<Selvik::Services::ServicesManager>(settings);
  }

  // A new run of the game over the same store: the scene (registry, services, singletons), the
  // stand-ins' scripts and every memory of the services are gone; the preferences store stays.
  void Restart() {
    Platform::Engine::ResetForTests();
    clock = std::make_shared<Platform::ManualClock>();
    Platform::Engine::SetClock(clock);
    Platform::Time::SetMaximumDeltaTime(24 * 3600.0);
    Selvik::Shell::MainThreadExecutor::ResetForTests();
    Selvik::Shell::GameTimer::ResetForTests();
    Selvik::Services::ServicesManagerEvents::ClearForTests();
    AnalyticsTest::Restart();
    ForgetUserData();
    RestartServices();
  }

  // The memory of the services under test, forgotten at a restart (each test file fills it in).
  virtual void RestartServices() {}

  // The events the gameplay provider "Alpha" received, by name.
  std::vector<std::string> Events() { return Provider("Alpha").EventKeys(); }

 private:
  static void ForgetUserData() {
    Selvik::Shell::DataSave::ResetForTests();
    Selvik::Shell::UserDataInfos::ResetForTests();
  }
};
