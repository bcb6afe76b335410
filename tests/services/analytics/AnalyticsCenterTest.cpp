/*
 * Exercises the life of the analytics center: creation through the service registry, discovery of
 * provider and template types, the gameplay and UA lists, user properties, reset and
 * initialisation callbacks. Tests that need a running center call StartRegistry, which returns it
 * already initialised; tests that act before Init take one from MakeCenter and call Init
 * themselves. Results are read from the recording providers, looked up by name, and from the
 * captured log. Switches that govern a provider's Init must be set before the center starts, and
 * the timed waits advance when the test steps frames.
 */
#include "services/analytics/AnalyticsCenter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/services/ServicesManager.h"
#include "platform/Resources.h"
#include "services/analytics/AnalyticsProviderConfig.h"
#include "tests/services/analytics/AnalyticsTest.h"

namespace {

using Platform::LogLevel;
using Selvik::Services::ServiceStatus;
using Strings = std::vector<std::string>;
using namespace Selvik::Services::ExternalServices::Analytics;

using AnalyticsCenterTest = AnalyticsTest;

// The first test doubles as the tour: the registry creates the center from its settings, the
// center finds the providers and their templates, and a gameplay event reaches each gameplay
// provider that is ready.
TEST_F(AnalyticsCenterTest, RegistryCreatesTheCenterWhichRoutesAGameplayEventToItsProviders) {
  AnalyticsCenter& center = StartRegistry();
  EXPECT_TRUE(center.IsInitialized());

  center.SendGamePlayEvent("open menu", 1, {{"name", "shop"}});

  // Ghost is on the gameplay list too, but it is a template without a provider, so looking it up
  // here would fail the test.
  for (const char* name : {"Alpha", "Amplitude", "Beta"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Provider(name).EventKeys(), Strings{"open menu"});
    EXPECT_EQ(Provider(name).events[0].parameters.at("name"), ParameterValue("shop"));
  }
  EXPECT_TRUE(Provider("Gamma").events.empty());  // a UA provider only
}

TEST_F(AnalyticsCenterTest, TheGamesServiceSettingsCreateTheCenterByItsFullName) {
  std::ifstream file(std::string(PARVENZA_RESOURCES_DIR) + "/Services/ServicesManagerSettings.json");
  std::stringstream text;
  text << file.rdbuf();
  resources.Write("Services/ServicesManagerSettings.json", text.str());
  auto settings = Platform::Resources::Load<Selvik::Services::ServicesManagerSettings>(
      Selvik::Services::ServicesManagerSettings::kResourcePath);
  ASSERT_NE(settings, nullptr);

  // StartRegistry is no use here: it writes the service list in code, while this test needs the
  // list that came from the file.
  auto* registry = Platform::SceneObject::Create("ServicesManager")->AddComponent<Selvik::Services::ServicesManager>(settings);
  auto* center = registry->GetService<AnalyticsCenter>();
  ASSERT_NE(center, nullptr);
  EXPECT_TRUE(center->IsInitialized());
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ServicesManager] Service Selvik.Services.ExternalServices.Analytics."
                                               "AnalyticsCenter Init with success."));
}

TEST_F(AnalyticsCenterTest, InitialisesWithConsentEachDiscoveredProviderThatHasATemplate) {
  AnalyticsCenter& center = StartRegistry();

  for (const char* name : {"Alpha", "Amplitude", "Beta", "Gamma"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Provider(name).initCalls, 1);
    EXPECT_EQ(Provider(name).consents, std::vector<bool>{true});
    ASSERT_NE(Provider(name).configuration, nullptr);
    // Matching names show that each provider was handed its own template and not a neighbour's.
    EXPECT_EQ(Provider(name).configuration->Name(), name);
  }
  // Without a template: in the map, but neither given consent nor initialised, silently.
  EXPECT_EQ(Provider("Orphan").initCalls, 0);
  EXPECT_TRUE(Provider("Orphan").consents.empty());
  EXPECT_NE(center.GetProvider("Orphan"), nullptr);
  // Outside the maker's packages: never created.
  EXPECT_EQ(center.GetProvider("Outsider"), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(AnalyticsCenterTest, WithoutSettingsAssetTheListsAreTheTemplateDefaultsSortedByName) {
  // The lists are static and built from templates, so no center is started and Ghost appears
  // although no provider bears its name.
  EXPECT_EQ(AnalyticsCenter::GetGamePlayProviders(), (Strings{"Alpha", "Amplitude", "Beta", "Ghost"}));
  EXPECT_EQ(AnalyticsCenter::GetUAProviders(), (Strings{"Beta", "Gamma"}));
  EXPECT_EQ(AnalyticsCenter::GetAllProviders(), (Strings{"Alpha", "Amplitude", "Beta", "Gamma", "Ghost"}));
  // The argument is a name to leave out; one that is not on the list, as in the next check,
  // changes nothing.
  EXPECT_EQ(AnalyticsCenter::GetGamePlayProviders("Amplitude"), (Strings{"Alpha", "Beta", "Ghost"}));
  EXPECT_EQ(AnalyticsCenter::GetGamePlayProviders("Nobody"), AnalyticsCenter::GetGamePlayProviders());
}

TEST_F(AnalyticsCenterTest, SettingsAssetEntriesReplaceTheDefaultsOfTheirTypeAndUnknownTypesAreLogged) {
  // Beta's entry turns both uses off. The first Gamma entry gives neither a name nor useForUA, so
  // those keep the defaults "Gamma" and true while gameplay use is switched on. The last two
  // entries name a type that is not registered and one registered as a provider, not as a
  // template.
  WriteSettings(R"({"configurations": [
      {"type": "Selvik.Tests.Analytics.BetaConfig", "name": "Beta", "useForGamePlay": false, "useForUA": false},
      {"type": "Selvik.Tests.Analytics.GammaConfig", "useForGamePlay": true},
      {"type": "Selvik.Tests.Analytics.GammaConfig", "name": "Second Gamma"},
      {"type": "Selvik.Somewhere.MissingConfig", "name": "Missing"},
      {"type": "Selvik.Tests.Analytics.AlphaProvider", "name": "NotATemplate"}]})");

  EXPECT_EQ(AnalyticsCenter::GetGamePlayProviders(), (Strings{"Alpha", "Amplitude", "Gamma", "Ghost"}));
  EXPECT_EQ(AnalyticsCenter::GetUAProviders(), Strings{"Gamma"});
  // One template per type: the first entry of a type wins.
  EXPECT_EQ(AnalyticsCenter::GetAllProviders(), (Strings{"Alpha", "Amplitude", "Beta", "Gamma", "Ghost"}));
  // One warning for each of the last two entries. Three list calls came before, so the lines are
  // not repeated on every read.
  EXPECT_EQ(capture.Count(LogLevel::Warning, "no analytics template type of this build"), 2);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'Selvik.Somewhere.MissingConfig'"));
}

TEST_F(AnalyticsCenterTest, TemplateNamesMatchProvidersIgnoringCaseButListsUseTheTemplatesName) {
  WriteSettings(R"({"configurations": [{"type": "Selvik.Tests.Analytics.AlphaConfig", "name": "alpha"}]})");
  AnalyticsCenter& center = StartRegistry();

  EXPECT_EQ(Provider("Alpha").initCalls, 1);
  EXPECT_EQ(Provider("Alpha").configuration->Name(), "alpha");
  // The order is by character code, where small letters come after capitals: "alpha" sorts behind
  // "Ghost".
  EXPECT_EQ(AnalyticsCenter::GetGamePlayProviders(), (Strings{"Amplitude", "Beta", "Ghost", "alpha"}));

  center.SendGamePlayEvent("open menu");
  center.SetUserProperty("level", 3);
  // One second in all, well past the 200 ms initialisation check and the 50 ms readiness check, so
  // an empty record below is not merely a send still waiting.
  StepFrames(20, 0.05);
  // 'alpha' names no provider: the list skips the provider it initialised.
  EXPECT_TRUE(Provider("Alpha").events.empty());
  EXPECT_TRUE(Provider("Alpha").properties.empty());
  EXPECT_EQ(Provider("Beta").EventKeys(), Strings{"open menu"});
}

TEST_F(AnalyticsCenterTest, StaffFlagIsFalseOnGameplayProvidersAfterTheFirstCheckOfTheCenter) {
  StartRegistry();
  // Launched before the center marked itself initialised, so it waits for the first check.
  EXPECT_TRUE(Provider("Alpha").properties.empty());
  // The wait for initialisation looks every 200 ms, so this step reaches its first check.
  Step(0.2);

  for (const char* name : {"Alpha", "Amplitude", "Beta"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Provider(name).properties.size(), 1u);
    EXPECT_EQ(Provider(name).properties[0].name, "is Selviker");
    EXPECT_EQ(Provider(name).properties[0].value, ParameterValue(false));
  }
  EXPECT_TRUE(Provider("Gamma").properties.empty());
  // The device identifier may not be used in this build: no "selvik_device_id" property.
  StepFrames(10, 0.2);
  EXPECT_EQ(Provider("Alpha").properties.size(), 1u);
}

TEST_F(AnalyticsCenterTest, UserPropertySetBeforeInitReachesAReadyProviderWithin200MsOfInit) {
  auto center = MakeCenter();
  center->SetUserProperty("coins", 120, {"Beta"});
  center->SetUserProperty("speed", 1.5f, {"Beta"});
  center->SetUserProperty("nick", "ace", {"Beta"});
  center->SetUserProperty("init", std::nullopt, {"Beta"});
  StepFrames(5, 0.2);  // no center yet: nothing

  center->Init();
  // Checks fall at multiples of 0.2 s. Init came right after the one at 1.0 s, so 1.1 s is too
  // early and 1.2 s delivers.
  Step(0.1);
  const auto& received = Provider("Beta").properties;
  EXPECT_TRUE(received.empty());
  Step(0.1);

  ASSERT_EQ(received.size(), 5u);  // the four, then the staff flag launched by Init
  EXPECT_EQ(received[0].value, ParameterValue(120));
  EXPECT_EQ(received[1].value, ParameterValue(1.5f));
  EXPECT_EQ(received[2].value, ParameterValue("ace"));
  EXPECT_TRUE(received[3].value.IsNull());
  EXPECT_EQ(received[4].name, "is Selviker");
}

TEST_F(AnalyticsCenterTest, UserPropertyWithoutProvidersGoesToTheGameplayProvidersWithAWarning) {
  AnalyticsCenter& center = StartRegistry();
  center.SetUserProperty("session count", 4);

  EXPECT_EQ(Provider("Alpha").properties.back().name, "session count");
  EXPECT_EQ(Provider("Beta").properties.back().value, ParameterValue(4));
  EXPECT_TRUE(Provider("Gamma").properties.empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                               "[analytics]: UserProperty session count:4 was set to an empty list of providers. "
                               "It has been sent to gameplay providers by default."));
}

TEST_F(AnalyticsCenterTest, UserPropertyWaitsForTheProviderCheckingEvery50Ms) {
  // Beta is not ready and stands first in the list below, so Alpha would go without if the waits
  // ran one after another.
  BehaviourOf("Beta").readyAfterInit = false;
  AnalyticsCenter& center = StartRegistry();
  center.SetUserProperty("coins", 5, {"Beta", "Alpha", "Nobody"});
  EXPECT_EQ(Provider("Alpha").properties.back().name, "coins");  // not held up by Beta

  // Readiness is set at 0.03 s, between checks; the check due at 0.05 s falls within the second
  // step, which ends at 0.06 s.
  Step(0.03);
  Provider("Beta").ready = true;
  EXPECT_TRUE(Provider("Beta").properties.empty());
  Step(0.03);
  ASSERT_EQ(Provider("Beta").properties.size(), 1u);
  EXPECT_EQ(Provider("Beta").properties[0].name, "coins");
}

TEST_F(AnalyticsCenterTest, AfterResetAUserPropertyWaitsForTheNextInitWhichMakesNewProviders) {
  AnalyticsCenter& center = StartRegistry();
  Step(0.2);
  // Holding the pointer keeps the old provider alive across Reset. It can then be checked for late
  // arrivals, and its address cannot be reused by the new Beta, which would spoil the ASSERT_NE
  // further down.
  auto first = std::dynamic_pointer_cast<AnalyticsTesting::RecordingProvider>(center.GetProvider("Beta"));
  ASSERT_NE(first, nullptr);

  center.Reset();
  EXPECT_FALSE(center.IsInitialized());
  EXPECT_EQ(center.GetProvider("Beta"), nullptr);
  // -1 stands for no level started; 0 is a real level.
  EXPECT_EQ(center.lastLevelStarted, -1);
  center.SetUserProperty("coins", 7, {"Beta"});
  StepFrames(10, 0.2);
  EXPECT_EQ(first->properties.size(), 1u);  // the staff flag only

  center.Init();
  Step(0.2);
  auto second = center.GetProvider("Beta");
  ASSERT_NE(second, first);
  // Provider finds the new object, which took over the name when it enrolled. The coins property
  // comes first because its wait began before the one Init launched for the staff flag.
  EXPECT_EQ(Provider("Beta").properties.front().name, "coins");
  EXPECT_EQ(first->properties.size(), 1u);
}

TEST_F(AnalyticsCenterTest, InitCallbacksRunWhenTheProviderHasInitialised) {
  auto center = MakeCenter();
  // Each callback adds a different power of ten, so the total tells which of them ran: 10 below
  // means that the one given before Init was dropped, not kept.
  int calls = 0;
  center->RegisterProvidersInitCallBack("Alpha", [&] { ++calls; });  // before Init: nothing
  EXPECT_EQ(capture.Count(LogLevel::Info, "CallBack"), 0);

  BehaviourOf("Beta").readyAfterInit = false;
  center->Init();
  center->RegisterProvidersInitCallBack("Alpha", [&] { calls += 10; });  // ready: at once
  EXPECT_EQ(calls, 10);

  // Not ready: kept, and run only by a later flush, which never comes for Beta.
  center->RegisterProvidersInitCallBack("Beta", [&] { calls += 100; });
  // Setting the field bypasses Init, and Init is where the recording provider flushes its
  // callbacks.
  Provider("Beta").ready = true;
  StepFrames(5);
  EXPECT_EQ(calls, 10);

  center->RegisterProvidersInitCallBack("Nobody", [&] { calls += 1000; });
  EXPECT_EQ(calls, 10);
  // Logged through the source-less warning, which prints at info level under "shell".
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: The provider 'Nobody' you registered a CallBack for can't be found"));
}

TEST_F(AnalyticsCenterTest, ACallbackRegisteredBeforeTheProvidersInitRunsAtItsFlushInOrder) {
  // The provider's own list: the center passes callbacks on only once it knows the provider.
  BehaviourOf("Beta").readyAfterInit = false;
  auto center = MakeCenter();
  center->Init();
  std::vector<int> order;
  auto beta = center->GetProvider("Beta");
  beta->RegisterInitializationCallBack([&] { order.push_back(1); });
  // A null entry and a throwing one are put between the two good ones: neither may stop the flush.
  beta->RegisterInitializationCallBack(nullptr);
  beta->RegisterInitializationCallBack([&] { throw std::runtime_error("bad callback"); });
  beta->RegisterInitializationCallBack([&] { order.push_back(2); });

  // The switch is read inside Init, so it has to change before the second call, which flushes the
  // list.
  BehaviourOf("Beta").readyAfterInit = true;
  beta->Init(beta->configuration);

  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "An initialisation callback of the Beta provider failed: bad callback"));
}

TEST_F(AnalyticsCenterTest, AProviderThatFailsToInitialiseIsLoggedAndTheOthersStillStart) {
  BehaviourOf("Alpha").throwOnInit = true;
  AnalyticsCenter& center = StartRegistry();

  EXPECT_TRUE(center.IsInitialized());
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "[analytics]: The analytics provider Alpha failed to initialise: the SDK refused the key"));
  EXPECT_EQ(Provider("Beta").initCalls, 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Service Selvik.Services.ExternalServices.Analytics.AnalyticsCenter Init with success."));
}

TEST_F(AnalyticsCenterTest, AProviderThatCannotBeCreatedIsLoggedAndLeftOut) {
  // Read in the constructor, so it has to be set before the center creates its providers. The
  // reset between tests clears it.
  AnalyticsTesting::RecordingProvider::fragileThrows = true;
  AnalyticsCenter& center = StartRegistry();

  EXPECT_EQ(center.GetProvider("Fragile"), nullptr);
  EXPECT_NE(center.GetProvider("Alpha"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "The analytics provider Selvik.Tests.Analytics.FragileProvider could not "
                                                "be created: no SDK on this device"));
}

TEST_F(AnalyticsCenterTest, ProviderWarnsAboutANullTemplate) {
  auto center = MakeCenter();
  center->Init();
  // The center skips Orphan's Init for want of a template, so this direct call is the way to reach
  // the null branch.
  center->GetProvider("Orphan")->Init(nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[analytics]: No AnalyticsConfigTemplate attached to the Orphan provider."));
}

}  // namespace
