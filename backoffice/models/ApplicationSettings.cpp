/*
 * Holds each application as JSON text by slug and parses that text whenever a record is asked for,
 * so a changed record has no effect here until it is passed to Set. GetSelectedApplication goes
 * through GetApplication to GetJSON, and a failure at any of these steps comes back as the default
 * instead of an error. Read and Set both pass texts through StripKeyStorePassword before they stay
 * in the map.
 */
#include "backoffice/models/ApplicationSettings.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/logging/ShellLog.h"

namespace Selvik::Services::Brevanta {
namespace {

using Shell::LogSource;
using Shell::ShellLog;

// Takes "storeConfig"."androidKeystorePassword" out of the text; false when it has none.
bool StripKeyStorePassword(std::string& text) {
  Platform::JsonNode json = Platform::JsonNode::Parse(text);
  Platform::JsonNode store = json["storeConfig"];
  if (store.Kind() != Platform::JsonKind::Object || !store.HasKey(ApplicationStoreConfig::kKeyStorePasswordKey))
    return false;
  store.Remove(ApplicationStoreConfig::kKeyStorePasswordKey);
  // The text is rewritten only when a password was removed, so other texts keep their exact
  // characters.
  text = json.ToString();
  return true;
}

}  // namespace

void ApplicationSettings::Read(const Platform::JsonNode& json) {
  customCachePrefix = json["customCachePrefix"].Value();
  selectedApplication = json["selectedApplication"].Value();
  applications.Read(json["applications"]);
  int stripped = 0;
  // The texts are bound by reference and edited in place. Only a count is kept, so the whole asset
  // gives one warning, and neither a password nor a text reaches the log.
  for (auto& [slug, text] : applications)
    if (StripKeyStorePassword(text)) ++stripped;
  if (stripped > 0)
    ShellLog::LogWarning(LogSource::Web,
                         fmt::format("[ApplicationSettings] {} stored application(s) held a keystore password; it "
                                     "was dropped. Give it to the build through {} instead.",
                                     stripped, ApplicationStoreConfig::kKeyStorePasswordVariable));
}

Platform::JsonNode ApplicationSettings::GetJSON(const std::string& key, const Platform::JsonNode& defaultValue) const {
  if (key.empty()) return defaultValue;
  auto found = applications.find(key);
  if (found == applications.end()) return defaultValue;
  Platform::JsonParseResult parsed = Platform::JsonNode::TryParse(found->second);
  return parsed ? parsed.node : defaultValue;
}

std::shared_ptr<Application> ApplicationSettings::GetApplication(const std::string& slug,
                                                                 std::shared_ptr<Application> defaultValue) const {
  Platform::JsonNode json = GetJSON(slug);
  // Valid JSON of another kind, such as an array or a number, is turned away here too, so a record
  // is built only from an object.
  if (json.Kind() != Platform::JsonKind::Object) return defaultValue;
  return std::make_shared<Application>(json);
}

std::shared_ptr<Application> ApplicationSettings::GetSelectedApplication() const {
  if (selectedApplication.empty()) return nullptr;
  return GetApplication(selectedApplication);
}

std::vector<std::string> ApplicationSettings::GetOrganizationsSlug() const {
  std::vector<std::string> slugs;
  for (const auto& [slug, text] : applications) {
    std::shared_ptr<Application> app = GetApplication(slug);
    // The linear search keeps the order of first appearance, which a sorted set would lose.
    // Applications without an organization add one empty slug between them.
    if (app && std::find(slugs.begin(), slugs.end(), app->OrgSlug) == slugs.end()) slugs.push_back(app->OrgSlug);
  }
  return slugs;
}

std::vector<std::shared_ptr<Application>> ApplicationSettings::GetApplications(const std::string& orgSlug) const {
  std::vector<std::shared_ptr<Application>> found;
  for (const auto& [slug, text] : applications) {
    std::shared_ptr<Application> app = GetApplication(slug);
    // The comparison comes before the move, which empties app. An empty orgSlug finds the
    // applications that have no organization.
    if (app && app->OrgSlug == orgSlug) found.push_back(std::move(app));
  }
  return found;
}

void ApplicationSettings::Set(const std::string& slug, const std::string& value) {
  if (slug.empty()) return;
  // A text already stored under the slug is replaced whole, not merged.
  applications.insert_or_assign(slug, WithoutKeyStorePassword(value));
}

// Goes through the text overload so that the password is taken out on this path as well.
void ApplicationSettings::Set(const std::string& slug, const Application& value) { Set(slug, value.ToString()); }

// Takes its own copy, so the caller's text stays unchanged. The result of the strip is ignored
// because the text is right either way.
std::string ApplicationSettings::WithoutKeyStorePassword(std::string text) {
  StripKeyStorePassword(text);
  return text;
}

}  // namespace Selvik::Services::Brevanta
