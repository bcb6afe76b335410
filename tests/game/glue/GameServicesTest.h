// GameServicesTest: the fixture of the game's service-glue tests. Each test starts from an
// empty preferences store in memory, an empty resources folder, the cache, the user-data store
// and the analytics reporters forgotten, all log tags on, and one recording analytics provider
// ("GameRecorder", a gameplay provider) that the analytics center finds as a build's adapter.
//
//   TEST_F(GameServicesTest, Example) {
//     StartServices();                         // a registry with the analytics center
//     Parvenza::Analparvenza::OpenMenu("shop");
//     Deliver();                               // the center's waits run
//     EXPECT_EQ(Recorder().Last("open menu").parameters["name"], ...);
//   }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/ServicesManager.h"
#include "platform/Log.h"
#include "services/analytics/IAnalyticsProvider.h"
#include "services/analytics/ParameterMap.h"
#include "tests/core/runtime/RuntimeTest.h"
#include "tests/support/ScopedResourceRoot.h"

namespace GameTesting {

struct RecordedEvent {
  std::string key;
  Selvik::Services::ExternalServices::Analytics::ParameterMap parameters;
};

// The gameplay provider of the game tests: it keeps every event it is handed.
class RecordingProvider : public Selvik::Services::ExternalServices::Analytics::IAnalyticsProvider {
 public:
  static constexpr const char* kName = "GameRecorder";

  RecordingProvider();
  ~RecordingProvider() override;

  bool IsReady() const override { return ready; }
  std::string Name() const override { return kName; }
  void Init(std::shared_ptr<Selvik::Services::ExternalServices::Analytics::AnalyticsConfigTemplate> config) override;
  void SendEvent(const std::string& key, float value,
                 Selvik::Services::ExternalServices::Analytics::ParameterMap parameters) override;

  std::vector<std::string> EventKeys() const;
  // The last event of that key; fails the test when there is none.
  const RecordedEvent& Last(const std::string& key) const;

  bool ready = false;
  std::vector<RecordedEvent> events;

  // The provider created last, or null.
  static RecordingProvider* live;
};

}  // namespace GameTesting

class GameServicesTest : public RuntimeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A service registry over these services (full names), the analytics center first; its
  // creation initialises them in that order.
  Selvik::Services::ServicesManager& StartServices(const std::vector<std::string>& services = {});
  // Runs frames until the analytics center has handed every waiting event to its providers.
  void Deliver();
  // The live recording provider; fails the test when there is none.
  GameTesting::RecordingProvider& Recorder();

  ScopedResourceRoot resources;
  Platform::LogCapture capture;
};
