// AnalyticsTest: the fixture of the analytics tests. Every test starts from an empty preferences
// store in memory, a cache and reporters that have forgotten everything (the engine fixture's
// reset of every process-wide state), an empty resources folder (so no analytics settings asset
// unless the test writes one), all log tags on, and the recording providers below.
//
//   TEST_F(AnalyticsTest, Example) {
//     AnalyticsCenter& center = StartRegistry();            // the registry creates and inits it
//     center.SendGamePlayEvent("open menu");
//     EXPECT_EQ(Provider("Alpha").events.size(), 1u);
//   }
//
// Provider and template types of this test program (registered under "Selvik.Tests.Analytics."),
// as a build's adapters would be:
//   provider   template      useForGamePlay  useForUA
//   Alpha      AlphaConfig   true            false
//   Amplitude  AmplitudeConfig true          false
//   Beta       BetaConfig    true            true
//   Gamma      GammaConfig   false           true
//   Orphan     (none)
//   (none)     GhostConfig   true            false     a template without a provider
// plus "Outsider", registered under "Tests.Analytics." (not one of the maker's packages), and
// "Fragile", which throws from its constructor while `fragileThrows` is set.
// A provider becomes ready at the end of its Init unless its behaviour says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/persistence/DataCache.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/ParameterMap.h"
#include "tests/core/runtime/RuntimeTest.h"
#include "tests/services/analytics/TestProviders.h"
#include "tests/support/ScopedResourceRoot.h"

namespace AnalyticsTesting {

using Selvik::Services::ExternalServices::Analytics::IAnalyticsProvider;

// What a provider of a given name does; reset before every test.
struct Behaviour {
  bool readyAfterInit = true;
  bool throwOnInit = false;
  bool throwOnSend = false;
  bool throwOnIsReady = false;  // the readiness check throws (the provider's own state stays as it is)
};

class RecordingProvider : public IAnalyticsProvider {
 public:
  bool IsReady() const override;
  void Init(std::shared_ptr<AnalyticsConfigTemplate> config) override;
  void SendEvent(const std::string& key, float value, ParameterMap parameters) override;
  void SetUserConsent(bool consent) override { consents.push_back(consent); }
  void SetUserProperty(const std::string& name, int value) override { properties.push_back({name, value}); }
  void SetUserProperty(const std::string& name, float value) override { properties.push_back({name, value}); }
  void SetUserProperty(const std::string& name, const std::optional<std::string>& value) override {
    properties.push_back({name, value ? ParameterValue(*value) : ParameterValue()});
  }
  void SetUserProperty(const std::string& name, bool value) override { properties.push_back({name, value}); }

  // The events' keys, in order of arrival.
  std::vector<std::string> EventKeys() const;
  // The last event of that key; fails the test when there is none.
  const ReceivedEvent& Last(const std::string& key) const;

  bool ready = false;
  int initCalls = 0;
  std::vector<bool> consents;
  std::vector<ReceivedEvent> events;
  std::vector<ReceivedProperty> properties;

  // The provider of each name created last (destroyed ones removed).
  static std::map<std::string, RecordingProvider*>& Live();
  static std::map<std::string, Behaviour>& Behaviours();
  static void ResetForTests();
  static inline bool fragileThrows = false;

 protected:
  void Enrol();
  ~RecordingProvider() override;
};

}  // namespace AnalyticsTesting

class AnalyticsTest : public RuntimeTest {
 protected:
  using AnalyticsCenter = Selvik::Services::ExternalServices::Analytics::AnalyticsCenter;

  // A service registry listing only the center; its creation initialises the center.
  AnalyticsCenter& StartRegistry();
  // A center made by hand, not initialised (its waits run on the main-thread executor).
  std::unique_ptr<AnalyticsCenter> MakeCenter() { return std::make_unique<AnalyticsCenter>(); }
  // The live recording provider of that name; fails the test when there is none.
  AnalyticsTesting::RecordingProvider& Provider(const std::string& name);
  AnalyticsTesting::Behaviour& BehaviourOf(const std::string& name) {
    return AnalyticsTesting::RecordingProvider::Behaviours()[name];
  }
  // Writes the analytics settings asset and has the next read load it.
  void WriteSettings(const std::string& json);
  // A new run of the game over the same store: cache, reporters and settings forget their memory.
  void Restart();

  ScopedResourceRoot resources;
  Platform::LogCapture capture;
};
