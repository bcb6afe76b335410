// ConsoleTagEnablerObject: which log sources print their info lines, and whether lines with a
// custom tag do. Loaded from the resources path "Console/ConsoleTagEnablerObject"; a missing
// asset stands in as all sources disabled, custom tags enabled.
//
//   {"TagsEnabled": [{"source": "Ads", "enabled": true}], "CustomTagsEnabled": true}
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/logging/LogSource.h"
#include "platform/Resources.h"

namespace Selvik::Shell {

class ConsoleTagEnablerObject : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Console/ConsoleTagEnablerObject";

  struct TagEnabler {
    LogSource source = LogSource::ABTesting;
    bool enabled = false;
  };

  void Read(const Platform::JsonNode& node) override;

  bool IsTagEnabled(LogSource source);
  bool AreCustomTagsEnabled();
  void EnableTag(LogSource source, bool enabled);
  void SetAllTags(bool enabled);
  std::map<LogSource, bool> GetTags();
  void SetTag(LogSource source, bool enabled);
  std::optional<TagEnabler> GetTag(LogSource source);
  void CreateDictionary();

  std::string CustomFlagKey = "CUSTOM_FLAGS_ENABLED";
  bool CustomTagsEnabled = true;
  // Absent until first needed when the asset was created empty or saved without a list.
  std::optional<std::vector<TagEnabler>> TagsEnabled;

 private:
  void EnsureList();
  void SetTagLocked(LogSource source, bool enabled);
  // Log calls may come from any thread.
  std::recursive_mutex _mutex;
};

}  // namespace Selvik::Shell
