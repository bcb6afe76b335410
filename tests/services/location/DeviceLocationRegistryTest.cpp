// The device location service under the service registry: created from its listed name with
// the settings asset, its report moves start-up on.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/services/ServicesManager.h"
#include "core/services/ServicesManagerEvents.h"
#include "core/services/ServicesManagerSettings.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "services/location/DeviceLocationManager.h"
#include "tests/services/location/LocationTest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::LogLevel;
using Selvik::Services::ServicesManager;
using Selvik::Services::ServicesManagerEvents;
using Selvik::Services::ServicesManagerSettings;
using Selvik::Services::ExternalServices::Location::DeviceLocationManager;
using TestSupport::ScriptedAnswer;

// The registry's log lines name the service by this text. The assembly list uses it with ",
// Services" appended.
constexpr const char* kFullName = "Selvik.Services.ExternalServices.Location.DeviceLocationManager";

// The registry constructs the manager itself, so a test cannot hand it settings directly. Instead
// the fixture writes a settings asset into a temporary resource root, and it has to be there
// before Start.
class DeviceLocationRegistryTest : public LocationTest {
 protected:
  void SetUp() override {
    LocationTest::SetUp();
    ServicesManagerEvents::AddOnServicesInitialized({this, "test"}, [this] { ++initialized; });
    // Both URLs lead to the one loopback server, where the request path tells the lookups apart.
    // The asset names no time-out, so the default applies.
    resources.Write("Services/DeviceLocationSettings.json",
                    R"({"ipEchoUrl":")" + server.BaseUrl() + R"(","geoIpUrl":")" + server.BaseUrl() + R"("})");
  }

  // A registry over the location service, as the build's settings name it.
  ServicesManager* Start() {
    // The two lists run in parallel: the entry at an index in one describes the same service as
    // the entry at that index in the other.
    auto settings = std::make_shared<ServicesManagerSettings>();
    settings->registeredServices = {kFullName};
    settings->servicesAssemblyNames = {std::string(kFullName) + ", Services"};
    // The scene object owns the component, so callers use the returned pointer but never delete
    // it.
    return Platform::SceneObject::Create("Services")->AddComponent<ServicesManager>(settings);
  }

  ScopedResourceRoot resources;
  // Counts the start-up events. It has to end at 1 whether the service succeeds, fails or times
  // out; a second event would show as 2.
  int initialized = 0;
};

TEST_F(DeviceLocationRegistryTest, TheBuildsServiceListResolvesToTheManager) {
  // The shipped list lives in the source tree's resources, not in the test's folder.
  Platform::Resources::ResetPaths();
  auto settings = Platform::Resources::Load<ServicesManagerSettings>(ServicesManagerSettings::kResourcePath);
  ASSERT_TRUE(settings);
  const auto& names = settings->servicesAssemblyNames;
  auto listed = std::find(names.begin(), names.end(), std::string(kFullName) + ", Services");
  ASSERT_NE(listed, names.end());
  // Uses the position found in one list to index the other, so it fails if the shipped lists fall
  // out of step. With at(), a list that is too short throws instead of being read past its end.
  EXPECT_EQ(settings->registeredServices.at(listed - names.begin()), kFullName);

  // Looks the type up by the full listed text, with the ", Services" part still attached.
  const Platform::TypeInfo* type = Platform::TypeRegistry::Find(*listed);
  ASSERT_NE(type, nullptr);
  EXPECT_FALSE(type->isComponent);  // constructed by the registry, not a scene component
  // The created object is a temporary that ends with this statement, so the cast result is
  // compared here and not kept.
  EXPECT_NE(dynamic_cast<DeviceLocationManager*>(type->Create().get()), nullptr);
}

// Follows the whole chain: the registry creates and starts the service, both lookups succeed, the
// manager reports SUCCESS, and that report completes start-up. Right after Start the registry is
// still waiting.
TEST_F(DeviceLocationRegistryTest, ASuccessfulLookupLetsStartUpFinish) {
  server.Script(kEchoPath, ScriptedAnswer::Text("198.51.100.20"));
  server.Script(kGeoPath, ScriptedAnswer::Json(R"({"geoplugin_countryCode":"IS","geoplugin_city":"Reykjavik"})"));

  ServicesManager* registry = Start();
  EXPECT_FALSE(registry->IsInitialized());
  ASSERT_TRUE(PumpUntil([&] { return registry->IsInitialized(); }));

  EXPECT_EQ(initialized, 1);
  auto* location = registry->GetService<DeviceLocationManager>();
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->CountryCode(), "IS");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, std::string("[ServicesManager] Service ") + kFullName +
                                                   " Init with success."));
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// A failing service must not block start-up: the registry counts it as done and raises its event
// just as after a success.
TEST_F(DeviceLocationRegistryTest, AFailedLookupIsLoggedAndStartUpGoesOn) {
  server.Script(kEchoPath, ScriptedAnswer::Text("<html>rate limited</html>", 429, "text/html"));

  ServicesManager* registry = Start();
  ASSERT_TRUE(PumpUntil([&] { return registry->IsInitialized(); }));

  EXPECT_EQ(initialized, 1);
  EXPECT_TRUE(server.RequestsTo(kGeoPath).empty());
  // Compares the complete list, so the order counts too: the manager logs the reason first, then
  // the registry names the service that failed.
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "[analytics]: LocationManager - Failed to fetch device public ip : HTTP/1.1 429 Too Many Requests",
                std::string("[ServicesManager] Service error: Failed to Init service of type ") + kFullName + ".",
            }));
  // Failing leaves the service registered, with nothing known yet.
  auto* location = registry->GetService<DeviceLocationManager>();
  ASSERT_NE(location, nullptr);
  EXPECT_FALSE(location->IsDataAlreadyAvailable());
}


// Two limits compete here. The manager may take 20 s while the registry waits 10 s, so the
// registry gives up first and the lookup lives on.
TEST_F(DeviceLocationRegistryTest, ALookupSlowerThanTheRegistryStillFillsTheFieldsLater) {
  // Replaces the asset from SetUp, and has to happen before Start, when the manager is created and
  // reads its settings.
  resources.Write("Services/DeviceLocationSettings.json", R"({"ipEchoUrl":")" + server.BaseUrl() +
                                                              R"(","geoIpUrl":")" + server.BaseUrl() +
                                                              R"(","requestTimeoutSeconds":20})");
  Gate gate;
  server.Script(kEchoPath, ScriptedAnswer::Text("198.51.100.20"));
  // Only the geo path is held. The echo answers at once, so the lookup is in its second stage when
  // the registry gives up.
  server.Handle(kGeoPath, [&gate](const TestSupport::RecordedRequest&) {
    gate.Wait();
    return ScriptedAnswer::Json(R"({"geoplugin_countryCode":"IS"})");
  });

  ServicesManager* registry = Start();
  ASSERT_TRUE(PumpUntil([&] { return !server.RequestsTo(kGeoPath).empty(); }));
  // The registry's 10 s pass on the engine's clock while the geo-IP service holds its answer.
  Step(10.5);
  ASSERT_TRUE(registry->IsInitialized());
  EXPECT_EQ(initialized, 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               std::string("[ServicesManager] Timeout error: Failed to Init async service of type ") +
                                   kFullName + "."));

  // The timed-out service stays registered and can still be fetched, which is how its late data
  // gets to users.
  auto* location = registry->GetService<DeviceLocationManager>();
  ASSERT_NE(location, nullptr);
  gate.Release();
  ASSERT_TRUE(PumpUntil([&] { return location->IsDataAlreadyAvailable(); }));

  EXPECT_EQ(location->CountryCode(), "IS");
  EXPECT_EQ(initialized, 1);  // the late report reached no registry listener
  // The fields did fill, yet the registry must not log a success for a service it has already
  // given up on.
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "Init with success."));
}

}  // namespace
