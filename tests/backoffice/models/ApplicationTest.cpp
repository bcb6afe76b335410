/*
 * Checks how an application record is filled from JSON, written back, and turned into an Android
 * version code. A record starts with the version of the installed app, and the JSON then replaces
 * the fields for which it has keys. The store settings inside it leave the keystore password out
 * in both directions and read it from an environment variable when asked.
 */
#include "backoffice/models/Application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "backoffice/models/ApplicationStoreConfig.h"
#include "platform/Device.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace {

using Platform::JsonNode;
using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Services::Brevanta::Application;
using Selvik::Services::Brevanta::ApplicationStoreConfig;

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::TestHooks::ResetAll();
    // Set after the reset, which would undo it. It differs from the 1.2.3 in the JSON, so a test
    // can tell which source a version came from.
    Platform::Device::Settings().applicationVersion = "2.3.4";
  }
  void TearDown() override { Platform::TestHooks::ResetAll(); }
};

constexpr const char* kFull = R"({"name":"Parvenza","slug":"parvenza","OrganizationSlug":"selvik",)"
                              R"("versionNumber":"1.2.3","buildNumber":45,"icon_url":"https://cdn.example/i.png",)"
                              R"("isArchived":true,"storeConfig":{"iosBundleId":"ios.id","androidBundleId":"and.id",)"
                              R"("androidKeystoreName":"release"},"modules":{"ads":{"on":true},"broken":3}})";

TEST_F(ApplicationTest, NewRecordTakesTheInstalledVersion) {
  Application app;
  EXPECT_EQ(app.VersionNumber, "2.3.4");
  EXPECT_EQ(app.BuildNumber, 0);
  EXPECT_TRUE(app.ModulesConfig.empty());
}

TEST_F(ApplicationTest, ReadsEveryFieldAndWritesThemBackInOrder) {
  Application app(JsonNode::Parse(kFull));
  EXPECT_EQ(app.Name, "Parvenza");
  EXPECT_EQ(app.OrgSlug, "selvik");
  EXPECT_EQ(app.BuildNumber, 45);
  EXPECT_TRUE(app.isArchived);
  EXPECT_EQ(app.StoreConfig.AndroidBundleId, "and.id");
  EXPECT_EQ(app.ModulesConfig.at("ads")["on"].AsBool(), true);
  EXPECT_TRUE(app.ModulesConfig.at("broken").IsAbsent());  // not an object
  EXPECT_EQ(app.GetPageIndex("ignored"), "parvenza");
  // The text matches the input except for the module "broken": its value 3 is no object, so it is
  // held as absent and left out when written.
  EXPECT_EQ(app.ToString(), R"({"name":"Parvenza","slug":"parvenza","OrganizationSlug":"selvik",)"
                            R"("versionNumber":"1.2.3","buildNumber":45,"icon_url":"https://cdn.example/i.png",)"
                            R"("isArchived":true,"storeConfig":{"iosBundleId":"ios.id","androidBundleId":"and.id",)"
                            R"("androidKeystoreName":"release"},"modules":{"ads":{"on":true}}})");
}

TEST_F(ApplicationTest, MissingKeysKeepOrDefaultTheirFields) {
  Application app(JsonNode::Parse(R"({"slug":"s"})"));
  EXPECT_EQ(app.VersionNumber, "2.3.4");  // the installed version stays
  EXPECT_EQ(app.OrgSlug, "");
  // The name, organization and icon have no value and are omitted, while version, build number,
  // archive flag, store settings and modules are written even at their defaults.
  EXPECT_EQ(app.ToString(), R"({"slug":"s","versionNumber":"2.3.4","buildNumber":0,"isArchived":false,)"
                            R"("storeConfig":{},"modules":{}})");

  // With no installed version to take, the record falls back to its constant.
  Platform::Device::Settings().applicationVersion = "";
  EXPECT_EQ(Application(JsonNode()).VersionNumber, Application::kDefaultVersionNumber);
}

TEST_F(ApplicationTest, KeystorePasswordIsNeitherKeptNorWritten) {
  ApplicationStoreConfig store(JsonNode::Parse(R"({"androidKeystoreName":"release","androidKeystorePassword":"hunter2"})"));
  EXPECT_EQ(store.ToString().find("hunter2"), std::string::npos);
  EXPECT_FALSE(store.ToJSON().HasKey("androidKeystorePassword"));

  // The variable belongs to the whole process, so it is removed first in case the surroundings
  // define it, and again at the end for the tests that follow.
  unsetenv(ApplicationStoreConfig::kKeyStorePasswordVariable);
  EXPECT_EQ(store.AndroidKeyStorePassword(), "");
  // Set after the store was built, which shows that the value is not taken at construction.
  setenv(ApplicationStoreConfig::kKeyStorePasswordVariable, "from-the-build", 1);
  EXPECT_EQ(store.AndroidKeyStorePassword(), "from-the-build");  // read when needed
  unsetenv(ApplicationStoreConfig::kKeyStorePasswordVariable);
}

TEST_F(ApplicationTest, AndroidVersionCodeIsComputedInRangeOrIsZero) {
  struct Case {
    const char* version;
    int build;
    std::int32_t code;
    bool warns;
  };
  // The code is major * 1000000 + minor * 10000 + patch * 100 + build, so 1.2.3 with build 45
  // gives 1000000 + 20000 + 300 + 45 = 1020345. Minor, patch and build have two digits each: build
  // 100 of 1.2.3 would equal 1.2.4 with build 0. The highest code is 2100000000, so 2100.0.1 is
  // refused although it would fit in 32 bits. Two or four parts give 0 without a warning, but
  // "1..3" has three parts with one empty, and warns.
  const Case cases[] = {
      {"1.2.3", 45, 1020345, false},       {"10.0.0", 0, 10000000, false},
      {"2100.0.0", 0, 2100000000, false},  {"1.2", 0, 0, false},
      {"1.2.3.4", 0, 0, false},            {"2100.0.1", 0, 0, true},
      {"4000.0.0", 0, 0, true},            {"1.100.0", 0, 0, true},
      {"1.2.3", 100, 0, true},             {"1.2.3", -1, 0, true},
      {"1.x.3", 0, 0, true},               {"-1.2.3", 0, 0, true},
      {"1..3", 0, 0, true},                {"99999999999.0.0", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " build " + std::to_string(c.build));
    // A new capture for each case keeps the warning count at 0 or 1.
    LogCapture capture;
    Application app;
    app.VersionNumber = c.version;
    app.BuildNumber = c.build;
    EXPECT_EQ(app.GetAndroidVersionCode(), c.code);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "the Android version code is 0"), c.warns ? 1 : 0);
  }
}

}  // namespace
