/*
 * Checks where DeviceLocationSettings takes its values from and which URLs DeviceLocationManager
 * builds with them. Each value starts at its default and Read replaces it only with a usable one,
 * so a bad entry costs one logged error and leaves the rest alone. Load searches the resource
 * paths, which are shared by the whole process, so a test that depends on them sets them first.
 */
#include "services/location/DeviceLocationSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "services/location/DeviceLocationManager.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::JsonNode;
using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Services::ExternalServices::Location::DeviceLocationManager;
using Selvik::Services::ExternalServices::Location::DeviceLocationSettings;

TEST(DeviceLocationSettings, TheShippedAssetReadsWithoutErrors) {
  // Created before Load so that errors logged while reading are counted.
  LogCapture capture;
  Platform::Resources::ResetPaths();
  auto settings = DeviceLocationSettings::Load();

  // The shipped values equal the defaults, and a missing asset gives the same ones, so the
  // comparisons below cannot tell the two apart. The resource path shows that an asset was really
  // read.
  EXPECT_FALSE(settings->ResourcePath().empty());
  EXPECT_EQ(settings->ipEchoUrl, DeviceLocationSettings::kDefaultIpEchoUrl);
  EXPECT_EQ(settings->geoIpUrl, DeviceLocationSettings::kDefaultGeoIpUrl);
  EXPECT_EQ(settings->requestTimeoutSeconds, DeviceLocationSettings::kDefaultRequestTimeoutSeconds);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  Platform::Resources::ResetPaths();
}

// Points the resource search at a folder with no files in it. Load must still return an object, so
// callers need no null check for a missing asset.
TEST(DeviceLocationSettings, AMissingAssetGivesTheDefaults) {
  ScopedResourceRoot empty;
  auto settings = DeviceLocationSettings::Load();

  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->ipEchoUrl, DeviceLocationSettings::kDefaultIpEchoUrl);
  EXPECT_EQ(settings->requestTimeoutSeconds, DeviceLocationSettings::kDefaultRequestTimeoutSeconds);
}

// Covers a URL without a scheme, one with a scheme other than HTTP, wrong types, an empty text and
// numbers out of range. A quoted "4" is refused too: text is not converted to a number.
TEST(DeviceLocationSettings, UnusableValuesKeepTheDefaultsWithAnErrorNamingTheKey) {
  struct Case {
    const char* json;
    // Includes the quotation marks, so the error has to name the key exactly as it is written in
    // the asset.
    const char* key;
  };
  for (const Case& c : {
           Case{R"({"ipEchoUrl":"api.example.com"})", "\"ipEchoUrl\""},
           Case{R"({"ipEchoUrl":"ftp://example.com"})", "\"ipEchoUrl\""},
           Case{R"({"geoIpUrl":42})", "\"geoIpUrl\""},
           Case{R"({"geoIpUrl":""})", "\"geoIpUrl\""},
           Case{R"({"requestTimeoutSeconds":0})", "\"requestTimeoutSeconds\""},
           Case{R"({"requestTimeoutSeconds":-3})", "\"requestTimeoutSeconds\""},
           Case{R"({"requestTimeoutSeconds":31})", "\"requestTimeoutSeconds\""},
           Case{R"({"requestTimeoutSeconds":"4"})", "\"requestTimeoutSeconds\""},
       }) {
    SCOPED_TRACE(c.json);
    // A new capture for each case, so the count of exactly one error belongs to this entry alone.
    LogCapture capture;
    DeviceLocationSettings settings;
    settings.Read(JsonNode::Parse(c.json));

    // All three values are compared each time, which also shows that a bad entry does not disturb
    // the two keys the case leaves out.
    EXPECT_EQ(settings.ipEchoUrl, DeviceLocationSettings::kDefaultIpEchoUrl);
    EXPECT_EQ(settings.geoIpUrl, DeviceLocationSettings::kDefaultGeoIpUrl);
    EXPECT_EQ(settings.requestTimeoutSeconds, DeviceLocationSettings::kDefaultRequestTimeoutSeconds);
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.key));
  }
}

// The echo URL is used exactly as given, final slash included. The geo URL is a base: its own path
// "/v1" stays, "/json.gp?ip=" is appended, and the address goes after that. The limit of 1.5 shows
// that fractions of a second are kept.
TEST(DeviceLocationSettings, TheEndpointsFollowTheBaseUrls) {
  auto settings = std::make_shared<DeviceLocationSettings>();
  settings->Read(JsonNode::Parse(
      R"({"ipEchoUrl":"http://127.0.0.1:8080/","geoIpUrl":"https://geo.example.com/v1","requestTimeoutSeconds":1.5})"));
  DeviceLocationManager location(settings);

  EXPECT_EQ(location.GET_IP_ADDRESS_URL(), "http://127.0.0.1:8080/");
  EXPECT_EQ(location.GET_LOCATION_URL(), "https://geo.example.com/v1/json.gp?ip=");
  EXPECT_EQ(settings->requestTimeoutSeconds, 1.5);
}

}  // namespace
