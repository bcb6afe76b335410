/*
 * Turns the analytics settings into one template per registered template type. Read keeps the
 * usable entries in file order; SetupConfiguration then picks one for each type, fills the gaps
 * with defaults and sorts by name. Instance runs the rebuild once on the object it loads and keeps
 * the result in a slot that SetInstance can replace.
 */
#include "services/analytics/AnalyticsProviderConfig.h"

#include <algorithm>
#include <string>

#include "core/logging/ShellLog.h"
#include "platform/TestHooks.h"

namespace Selvik::Services::ExternalServices::Analytics {
namespace {

using Shell::LogSource;
using Shell::ShellLog;

std::shared_ptr<AnalyticsProviderConfig>& InstanceSlot() {
  static std::shared_ptr<AnalyticsProviderConfig> instance;
  return instance;
}

// Shared by Read and TemplateTypes, so an entry is accepted by the same test that selects the
// types of the rebuild.
bool IsTemplateType(const Platform::TypeInfo& type) {
  return type.CanCreate() && type.fullName.starts_with("Selvik") &&
         Platform::TypeRegistry::IsA(type, AnalyticsConfigTemplate::kFullName);
}

}  // namespace

std::shared_ptr<AnalyticsProviderConfig> AnalyticsProviderConfig::Instance() {
  auto& instance = InstanceSlot();
  if (instance) return instance;
  instance = Platform::Resources::Load<AnalyticsProviderConfig>(std::string(filePath) + "/" + fileName);
  if (!instance) instance = std::make_shared<AnalyticsProviderConfig>();
  instance->SetupConfiguration();
  return instance;
}

void AnalyticsProviderConfig::SetInstance(std::shared_ptr<AnalyticsProviderConfig> instance) {
  InstanceSlot() = std::move(instance);
}
PARVENZA_TEST_RESET("Selvik::Services::ExternalServices::Analytics::AnalyticsProviderConfig", State, [] { AnalyticsProviderConfig::SetInstance(nullptr); });

std::vector<const Platform::TypeInfo*> AnalyticsProviderConfig::TemplateTypes() {
  std::vector<const Platform::TypeInfo*> types;
  for (const Platform::TypeInfo* type : Platform::TypeRegistry::DerivedFrom(AnalyticsConfigTemplate::kFullName))
    if (IsTemplateType(*type)) types.push_back(type);
  return types;
}

void AnalyticsProviderConfig::SetupConfiguration() {
  std::vector<std::shared_ptr<AnalyticsConfigTemplate>> rebuilt;
  for (const Platform::TypeInfo* type : TemplateTypes()) {
    std::shared_ptr<AnalyticsConfigTemplate> found;
    for (const auto& entry : configurations) {
      // The comparison is by TypeInfo identity, so an entry of a derived template type does not
      // count for its base.
      if (entry && Platform::TypeRegistry::TypeOf(*entry) == type) {
        // The template object itself is carried over, not copied, so a second rebuild keeps both
        // the settings and the objects.
        found = entry;
        break;
      }
    }
    // A template of the type's defaults when the asset has none of it.
    if (!found) found = type->CreateAs<AnalyticsConfigTemplate>();
    if (found) rebuilt.push_back(std::move(found));
  }
  // Stable, so templates of equal names keep the registry's order.
  std::stable_sort(rebuilt.begin(), rebuilt.end(),
                   [](const auto& a, const auto& b) { return a->name < b->name; });
  // Replaced only now, because the loop above still searches the old list for every type.
  configurations = std::move(rebuilt);
}

void AnalyticsProviderConfig::Read(const Platform::JsonNode& json) {
  // Clearing first means that an absent or malformed list leaves no entries from an earlier read.
  configurations.clear();
  const Platform::JsonNode entries = json["configurations"];
  if (entries.IsAbsent()) return;
  if (!entries.IsArray()) {
    ShellLog::LogWarning(LogSource::Analytics,
                         "AnalyticsConfig: \"configurations\" is not an array; every provider takes its defaults.");
    return;
  }
  int index = 0;
  for (const Platform::JsonNode& entry : entries.Children()) {
    // Taken before any skip, so the warning gives the zero-based place in the array: after a
    // skipped entry 0, a bad second entry is still reported as 1.
    const int position = index++;
    const std::string typeName = entry["type"].Value();
    // An entry that is not an object gets a null type and so falls into the same warning and skip
    // as an unknown name.
    const Platform::TypeInfo* type = entry.IsObject() ? Platform::TypeRegistry::Find(typeName) : nullptr;
    if (type == nullptr || !IsTemplateType(*type)) {
      ShellLog::LogWarning(LogSource::Analytics, "AnalyticsConfig: entry " + std::to_string(position) +
                                                     " names the type '" + typeName +
                                                     "', which is no analytics template type of this build: entry skipped.");
      continue;
    }
    auto configuration = type->CreateAs<AnalyticsConfigTemplate>();
    if (!configuration) continue;
    // The call is virtual and comes after construction, so a derived template reads its own
    // settings over its constructor's defaults.
    configuration->Read(entry);
    configurations.push_back(std::move(configuration));
  }
}

}  // namespace Selvik::Services::ExternalServices::Analytics
