/*
 * Checks how workspace settings are filled from JSON and turned into a server URL, a build symbol
 * and a timeout. Init and Read change only what the input validly supplies, so earlier or default
 * values survive bad or absent keys. Most tests use a local object; the shipped-asset test goes
 * through the shared instance, and the save handlers are shared as well, so those tests clean up
 * after themselves.
 */
#include "core/persistence/WorkspaceSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::JsonNode;
using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Services::Brevanta::WorkspaceSettings;
using ENVIRONMENT = WorkspaceSettings::ENVIRONMENT;

TEST(WorkspaceSettings, DefaultsAndTheRunningEnvironment) {
  WorkspaceSettings settings;
  EXPECT_EQ(settings.Environment, ENVIRONMENT::PRODUCTION);
  EXPECT_EQ(settings.LocalIP, "");
  EXPECT_EQ(settings.RequestTimeout, 5000);
  EXPECT_TRUE(settings.CustomSymbols.empty());
  // The comparison is on text, so key order counts. The port and production URL are not part of
  // this JSON.
  EXPECT_EQ(settings.ToJSON().ToString(),
            R"({"environment":"PRODUCTION","requestTimeout":5000,"customSymbols":[],"localIP":""})");
  EXPECT_EQ(WorkspaceSettings::GetEnvironment(), ENVIRONMENT::PRODUCTION);
}

TEST(WorkspaceSettings, InitMatchesEnvironmentNamesExactly) {
  WorkspaceSettings settings;
  settings.Init(JsonNode::Parse(R"({"environment":"local"})"));
  EXPECT_EQ(settings.Environment, ENVIRONMENT::PRODUCTION);
  settings.Init(JsonNode::Parse(R"({"environment":"LOCAL"})"));
  EXPECT_EQ(settings.Environment, ENVIRONMENT::LOCAL);
  settings.Init(JsonNode::Parse(R"({"environment":"production"})"));
  // An unknown name leaves the last value, LOCAL, in place; it does not go back to the PRODUCTION
  // default.
  EXPECT_EQ(settings.Environment, ENVIRONMENT::LOCAL);
}

TEST(WorkspaceSettings, InitReadsPresentKeysAndCustomSymbolsOnlyAsAnArray) {
  WorkspaceSettings settings(JsonNode::Parse(R"({"localIP":"10.0.0.2","requestTimeout":800,"customSymbols":["A","B"]})"));
  EXPECT_EQ(settings.LocalIP, "10.0.0.2");
  EXPECT_EQ(settings.RequestTimeout, 800);
  EXPECT_EQ(settings.CustomSymbols, (std::vector<std::string>{"A", "B"}));
  // An object in place of the array is ignored, and so is the null node after it: neither clears
  // the list read earlier.
  settings.Init(JsonNode::Parse(R"({"customSymbols":{"C":true}})"));
  settings.Init(JsonNode());
  EXPECT_EQ(settings.CustomSymbols, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(settings.RequestTimeout, 800);
}

TEST(WorkspaceSettings, UrlFollowsTheGivenOrTheAssetEnvironment) {
  WorkspaceSettings settings;
  settings.LocalIP = "10.0.0.2";
  EXPECT_EQ(settings.GetUrl(ENVIRONMENT::LOCAL), "http://10.0.0.2:3000");
  // Without an argument the object's own Environment decides, still PRODUCTION here; an argument
  // overrides it for that call only.
  EXPECT_EQ(settings.GetUrl(), WorkspaceSettings::kDefaultProductionUrl);
  settings.Environment = ENVIRONMENT::LOCAL;
  settings.LocalPort = 8123;
  EXPECT_EQ(settings.GetUrl(), "http://10.0.0.2:8123");
  EXPECT_EQ(settings.GetUrl(ENVIRONMENT::PRODUCTION), WorkspaceSettings::kDefaultProductionUrl);
  // The static query does not follow this local object, which is set to LOCAL by now.
  EXPECT_EQ(WorkspaceSettings::GetEnvironment(), ENVIRONMENT::PRODUCTION);
  try {
    // 7 matches no enumerator. GetUrl throws for it, whereas GetEnvironmentSymbol returns an empty
    // string.
    settings.GetUrl(static_cast<ENVIRONMENT>(7));
    ADD_FAILURE() << "an environment that is none must throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "You have to specify your environment in the Selvik Admin Editor Settings Window.");
  }
}

TEST(WorkspaceSettings, EnvironmentSymbolNamesTheAssetEnvironment) {
  WorkspaceSettings settings;
  EXPECT_EQ(settings.GetEnvironmentSymbol(), "ZQ_PRODUCTION");
  settings.Environment = ENVIRONMENT::LOCAL;
  EXPECT_EQ(settings.GetEnvironmentSymbol(), "ZQ_LOCAL");
  settings.Environment = static_cast<ENVIRONMENT>(7);
  EXPECT_EQ(settings.GetEnvironmentSymbol(), "");
}

TEST(WorkspaceSettings, TimeoutInSecondsRoundsUpToAtLeastOne) {
  // Milliseconds are divided by 1000 and rounded up: 1500 gives 2. Zero and negative values are
  // raised to 1. INT_MAX is 2147483647, so the result is 2147484; adding 999 in int before
  // dividing would overflow.
  const std::pair<int, int> cases[] = {{5000, 5}, {1500, 2}, {1000, 1}, {1, 1}, {0, 1}, {-300, 1}, {INT_MAX, 2147484}};
  for (auto [milliseconds, seconds] : cases) {
    SCOPED_TRACE(milliseconds);
    WorkspaceSettings settings;
    settings.RequestTimeout = milliseconds;
    EXPECT_EQ(settings.RequestTimeoutSeconds(), seconds);
  }
}

TEST(WorkspaceSettings, AssetServerUrlsMustBeSafe) {
  struct Case {
    const char* url;
    bool accepted;
  };
  for (const Case& c : {Case{"https://backoffice.example", true}, Case{"http://127.0.0.1:41234", true},
                        Case{"http://localhost/", true}, Case{"http://[::1]:80", true},
                        Case{"http://backoffice.example", false}, Case{"http://127.0.0.1.evil.example", false},
                        Case{"ftp://files.example", false}, Case{"https://", false}}) {
    SCOPED_TRACE(c.url);
    LogCapture capture;
    WorkspaceSettings settings;
    JsonNode json = JsonNode::Object();
    json.Set("productionUrl", c.url);
    settings.Read(json);
    // A refused URL costs one error line and leaves the default in force; reading goes on without
    // an exception.
    EXPECT_EQ(settings.ProductionUrl, c.accepted ? c.url : WorkspaceSettings::kDefaultProductionUrl);
    EXPECT_EQ(capture.Count(LogLevel::Error, "\"productionUrl\" must be an https URL"), c.accepted ? 0 : 1);
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "example"));  // a refused URL is not echoed
  }
  LogCapture capture;
  WorkspaceSettings settings;
  settings.Read(JsonNode::Parse(R"({"localPort":70000})"));
  // Ports end at 65535, so 70000 is dropped and the default 3000 stays.
  EXPECT_EQ(settings.LocalPort, 3000);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"localPort\" 70000 is not a port"));
}

TEST(WorkspaceSettings, SaveReadsItsJsonThenRunsTheSaveHandlers) {
  WorkspaceSettings settings;
  std::vector<std::string> seen;
  // The handler records the environment it sees along with the JSON. LOCAL in the first entry
  // proves that the JSON was applied before the handlers ran.
  auto token = WorkspaceSettings::OnSave().Add([&](WorkspaceSettings& saved, const JsonNode& json) {
    seen.push_back(std::string(WorkspaceSettings::EnvironmentName(saved.Environment)) + " " + json.ToString());
  });
  settings.Save(JsonNode::Parse(R"({"environment":"LOCAL"})"));
  // With no argument the handler gets a node that prints as nothing, hence the trailing space in
  // the second expected entry.
  settings.Save();
  // The handler list outlives this test, while the lambda refers to the local vector; left
  // registered, a later Save would write to a dead object.
  WorkspaceSettings::OnSave().Remove(token);
  EXPECT_EQ(seen, (std::vector<std::string>{R"(LOCAL {"environment":"LOCAL"})", "LOCAL "}));
}

TEST(WorkspaceSettings, ShippedAssetReadsCleanly) {
  // Dropping the shared instance makes Get load the asset from the root set next, not return one
  // an earlier test left behind.
  WorkspaceSettings::SetInstance(nullptr);
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  // Capturing starts before Get, so complaints made while the asset loads are counted.
  LogCapture capture;
  auto settings = WorkspaceSettings::Get();
  EXPECT_EQ(capture.Count(LogLevel::Error) + capture.Count(LogLevel::Warning), 0);
  EXPECT_EQ(settings->ResourcePath(), "ShellData/WorkspaceSettings");
  EXPECT_EQ(settings->Environment, ENVIRONMENT::PRODUCTION);
  EXPECT_EQ(settings->RequestTimeout, 5000);
  EXPECT_EQ(settings->RequestTimeoutSeconds(), 5);
  EXPECT_TRUE(settings->GetUrl().starts_with("https://"));
  // Later tests must not inherit the shipped asset or its root.
  WorkspaceSettings::SetInstance(nullptr);
  Platform::Resources::ResetPaths();
}

}  // namespace
