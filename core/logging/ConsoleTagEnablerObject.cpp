/*
 * Holds the print switch of each log source and one for custom tags, filled from JSON by Read or
 * with defaults by CreateDictionary. IsTagEnabled and EnableTag, among others, first call
 * EnsureList, which builds the defaults while TagsEnabled is unset and leaves an existing list
 * alone. Public methods take the mutex themselves; the private helpers expect it to be held
 * already.
 */
#include "core/logging/ConsoleTagEnablerObject.h"

#include "platform/JsonNode.h"
#include "platform/Log.h"

namespace Selvik::Shell {

void ConsoleTagEnablerObject::Read(const Platform::JsonNode& node) {
  std::lock_guard lock(_mutex);
  // A key missing from the JSON leaves the field as it was, whereas the list is replaced by each
  // Read.
  if (node.HasKey("CustomFlagKey")) CustomFlagKey = node["CustomFlagKey"].Value();
  if (node.HasKey("CustomTagsEnabled")) CustomTagsEnabled = node["CustomTagsEnabled"].AsBool();
  Platform::JsonNode list = node["TagsEnabled"];
  if (!list.IsArray()) {
    // Unset differs from empty: the next EnsureList fills an unset list with defaults, while an
    // empty array stays empty and leaves every source disabled.
    TagsEnabled.reset();
    return;
  }
  TagsEnabled.emplace();
  for (int i = 0; i < list.Count(); ++i) {
    Platform::JsonNode entry = list[i];
    auto source = ParseLogSource(entry["source"].Value());
    if (!source) {
      Platform::Log::Warning("ConsoleTagEnablerObject: unknown log source \"" + entry["source"].Value() +
                             "\" ignored; use a source name such as \"Ads\".");
      continue;
    }
    TagsEnabled->push_back({*source, entry["enabled"].AsBool()});
  }
}

void ConsoleTagEnablerObject::EnsureList() {
  if (!TagsEnabled) CreateDictionary();
}

bool ConsoleTagEnablerObject::IsTagEnabled(LogSource source) {
  std::lock_guard lock(_mutex);
  EnsureList();
  for (const auto& tag : *TagsEnabled)
    if (tag.source == source) return tag.enabled;
  // A source that the loaded list does not mention counts as disabled.
  return false;
}

bool ConsoleTagEnablerObject::AreCustomTagsEnabled() {
  std::lock_guard lock(_mutex);
  EnsureList();
  return CustomTagsEnabled;
}

void ConsoleTagEnablerObject::EnableTag(LogSource source, bool enabled) {
  std::lock_guard lock(_mutex);
  EnsureList();
  SetTagLocked(source, enabled);
}

void ConsoleTagEnablerObject::SetAllTags(bool enabled) {
  std::lock_guard lock(_mutex);
  EnsureList();
  for (LogSource source : kAllLogSources) SetTagLocked(source, enabled);
}

std::map<LogSource, bool> ConsoleTagEnablerObject::GetTags() {
  std::lock_guard lock(_mutex);
  EnsureList();
  std::map<LogSource, bool> tags;
  for (const auto& tag : *TagsEnabled) tags[tag.source] = tag.enabled;
  return tags;
}

void ConsoleTagEnablerObject::SetTag(LogSource source, bool enabled) {
  std::lock_guard lock(_mutex);
  SetTagLocked(source, enabled);
}

void ConsoleTagEnablerObject::SetTagLocked(LogSource source, bool enabled) {
  // Reached without a list through SetTag, which starts one holding just this source; EnableTag
  // has the other sources filled in beforehand.
  if (!TagsEnabled) TagsEnabled.emplace();
  for (auto& tag : *TagsEnabled)
    if (tag.source == source) {
      tag.enabled = enabled;
      return;
    }
  TagsEnabled->push_back({source, enabled});
}

std::optional<ConsoleTagEnablerObject::TagEnabler> ConsoleTagEnablerObject::GetTag(LogSource source) {
  std::lock_guard lock(_mutex);
  if (!TagsEnabled) return std::nullopt;
  for (const auto& tag : *TagsEnabled)
    if (tag.source == source) return tag;
  return std::nullopt;
}

void ConsoleTagEnablerObject::CreateDictionary() {
  // EnsureList gets here with the lock already held by this thread, so the mutex has to be
  // recursive.
  std::lock_guard lock(_mutex);
  TagsEnabled.emplace();
  CustomTagsEnabled = true;
  for (LogSource source : kAllLogSources) SetTagLocked(source, false);
}

}  // namespace Selvik::Shell
