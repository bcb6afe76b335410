/*
 * Checks the stored applications, which are kept as JSON text by slug, and the controller that
 * selects one of them. The settings come from a resource file that is read when the shared
 * instance is made, so a test writes the file first and asks for the instance afterwards. Reading
 * the selection builds a new record from the stored text each time; selecting through the
 * controller also keeps that record as the current application. Keystore passwords are taken out
 * on every way into the store that is tested here.
 */
#include "backoffice/models/ApplicationSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/models/ApplicationController.h"
#include "backoffice/models/SymbolsManager.h"
#include "core/persistence/WorkspaceSettings.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::JsonNode;
using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Services::Brevanta::Application;
using Selvik::Services::Brevanta::ApplicationController;
using Selvik::Services::Brevanta::ApplicationSettings;
using Selvik::Services::Brevanta::WorkspaceSettings;
using Selvik::Services::DevTools::SymbolsManager;

// The asset's "applications" in its serialised form: slug -> JSON text.
std::string Asset(const std::vector<std::pair<std::string, std::string>>& apps, const std::string& selected) {
  // Keys and values are parallel lists, so both must be filled in the same order. The values are
  // added as text and not as parsed JSON, which lets a test store something unreadable such as
  // "not json".
  JsonNode keys = JsonNode::Array(), values = JsonNode::Array();
  for (const auto& [slug, text] : apps) {
    keys.Add(slug);
    values.Add(text);
  }
  JsonNode asset = JsonNode::Object();
  asset.Set("applications", JsonNode::Object());
  asset["applications"].Set("keys", keys);
  asset["applications"].Set("values", values);
  asset.Set("selectedApplication", selected);
  return asset.ToString();
}

class ApplicationSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Settings, selection and current application are static state, so they are reset before and
  // after each test.
  static void Reset() { Platform::TestHooks::ResetAll(); }

  std::shared_ptr<ApplicationSettings> Load(const std::string& selected) {
    // "golf" and "pool" share an organization but are not neighbours, which makes the order and
    // the grouping visible. "broken" and "list" are stored texts that yield no record, one being
    // no JSON and the other no object.
    resources.Write("ShellData/ApplicationSettings.json",
                    Asset({{"golf", R"({"slug":"golf","OrganizationSlug":"selvik","versionNumber":"1.0.0"})"},
                           {"kart", R"({"slug":"kart","OrganizationSlug":"other"})"},
                           {"broken", "not json"},
                           {"list", "[1,2]"},
                           {"pool", R"({"slug":"pool","OrganizationSlug":"selvik"})"}},
                          selected));
    return ApplicationSettings::Instance();
  }

  ScopedResourceRoot resources;
};

TEST_F(ApplicationSettingsTest, SelectedApplicationIsANewRecordOfTheSelectedText) {
  auto settings = Load("golf");
  auto first = ApplicationController::GetSelectedApplication();
  auto second = settings->GetSelectedApplication();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);  // built afresh at each read
  EXPECT_EQ(first->ToString(), second->ToString());
  EXPECT_EQ(first->Slug, "golf");
  EXPECT_EQ(ApplicationController::Application(), nullptr);  // reading selects nothing
}

TEST_F(ApplicationSettingsTest, NoSelectionOrNoObjectGivesNoApplication) {
  // Four ways to have no application: nothing selected, an unknown slug, unreadable text, and JSON
  // that is not an object.
  for (const char* selected : {"", "missing", "broken", "list"}) {
    SCOPED_TRACE(selected);
    // Without dropping the instance, the next Load would hand back the old one and the new file
    // would not be read.
    ApplicationSettings::SetInstance(nullptr);
    Load(selected);
    EXPECT_EQ(ApplicationController::GetSelectedApplication(), nullptr);
  }
  auto fallback = std::make_shared<Application>();
  // The same pointer comes back, so the caller's fallback is used as it is and not copied.
  EXPECT_EQ(ApplicationSettings::Instance()->GetApplication("broken", fallback), fallback);
}

TEST_F(ApplicationSettingsTest, OrganizationsAndTheirApplicationsInStoredOrder) {
  auto settings = Load("");
  // "selvik" is listed once although two applications name it, and the two unreadable entries add
  // no organization.
  EXPECT_EQ(settings->GetOrganizationsSlug(), (std::vector<std::string>{"selvik", "other"}));
  std::vector<std::string> slugs;
  for (const auto& app : settings->GetApplications("selvik")) slugs.push_back(app->Slug);
  EXPECT_EQ(slugs, (std::vector<std::string>{"golf", "pool"}));
  // Slugs are compared with their case.
  EXPECT_TRUE(settings->GetApplications("Selvik").empty());
}

TEST_F(ApplicationSettingsTest, SetIgnoresAnEmptySlugAndRemoveForgets) {
  auto settings = Load("");
  // Dropped without an exception, so a record that lacks a slug leaves no entry under the empty
  // key.
  settings->Set("", R"({"slug":""})");
  EXPECT_FALSE(settings->hasKey(""));
  Application app(JsonNode::Parse(R"({"slug":"new","name":"New"})"));
  settings->Set("new", app);
  EXPECT_EQ(settings->GetApplication("new")->Name, "New");
  settings->Remove("new");
  EXPECT_FALSE(settings->hasKey("new"));
  ApplicationController::RemoveAllApplications();
  EXPECT_TRUE(settings->applications.empty());
}

TEST_F(ApplicationSettingsTest, KeystorePasswordsNeverStayInStoredTexts) {
  LogCapture capture;
  resources.Write("ShellData/ApplicationSettings.json",
                  Asset({{"golf", R"({"slug":"golf","storeConfig":{"androidKeystoreName":"k","androidKeystorePassword":"hunter2"}})"}},
                        "golf"));
  auto settings = ApplicationSettings::Instance();
  EXPECT_EQ(settings->applications.at("golf").find("hunter2"), std::string::npos);
  EXPECT_EQ(settings->GetSelectedApplication()->StoreConfig.AndroidKeyStoreName, "k");
  // The log tells that a password was dropped, and the loop below makes sure that the message does
  // not repeat the password itself.
  EXPECT_EQ(capture.Count(LogLevel::Warning, "held a keystore password; it was dropped"), 1);
  for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("hunter2"), std::string::npos);

  ApplicationController::CacheApp(
      JsonNode::Parse(R"({"slug":"kart","storeConfig":{"androidKeystorePassword":"s3cret","androidBundleId":"b"}})"),
      false, true);
  // Only the password member is removed; the slug and the bundle id next to it stay in the stored
  // text.
  EXPECT_EQ(settings->applications.at("kart"), R"({"slug":"kart","storeConfig":{"androidBundleId":"b"}})");
  settings->Set("pool", R"({"slug":"pool","storeConfig":{"androidKeystorePassword":"x"}})");
  // The storeConfig object is kept even when the password was all it held.
  EXPECT_EQ(settings->applications.at("pool"), R"({"slug":"pool","storeConfig":{}})");
}

TEST_F(ApplicationSettingsTest, SelectingCachesTheRecordAndRefreshesTheEnvironmentSymbol) {
  auto settings = Load("");
  // An unknown slug gives null and leaves the current application as it was, here none.
  EXPECT_EQ(ApplicationController::SelectApplication("missing"), nullptr);
  EXPECT_EQ(ApplicationController::Application(), nullptr);

  auto app = ApplicationController::SelectApplication("pool");
  ASSERT_NE(app, nullptr);
  // The current application is the very record that was returned, unlike GetSelectedApplication,
  // which builds another.
  EXPECT_EQ(ApplicationController::Application(), app);
  EXPECT_EQ(settings->selectedApplication, "pool");
  EXPECT_EQ(ApplicationController::GetSelectedApplication()->OrgSlug, "selvik");
  EXPECT_EQ(SymbolsManager::Get()->GetDependentSymbol("ENVIRONMENT"), "ZQ_PRODUCTION");

  // Both halves are cleared: the record in memory and the slug in the settings. Otherwise the next
  // read would bring the application back.
  ApplicationController::DeselectApplication();
  EXPECT_EQ(ApplicationController::Application(), nullptr);
  EXPECT_EQ(ApplicationController::GetSelectedApplication(), nullptr);
}

TEST_F(ApplicationSettingsTest, ShippedAssetSelectsTheGame) {
  // Points the resources at the shipped folder in place of the test's own. This has to come before
  // the first read, since the asset is loaded when the instance is made.
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  LogCapture capture;
  auto app = ApplicationController::GetSelectedApplication();
  EXPECT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Error), 0);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->Slug, "parvenza");
  EXPECT_FALSE(app->OrgSlug.empty());
  // The code is 0 when the version cannot be turned into one, so this also checks the form and
  // range of the shipped version.
  EXPECT_GT(app->GetAndroidVersionCode(), 0);
}

}  // namespace
