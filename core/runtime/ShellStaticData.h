// ShellStaticData: the framework's static data, texts by key (JSON files of the back office
// shipped with the game, media entries, translations), read by the data loader, the media cache
// and the localization. A settings asset: resources "ShellData/ShellStaticData" holds
// {"data": {"keys": [...], "values": [...]}}.
//
//   auto data = Selvik::Shell::ShellStaticData::Instance();
//   Platform::JsonNode apps = data->GetJSON("cross_promotion_apps_banner_android.json");
//   if (apps.IsAbsent()) ...   // no such entry, or not JSON
//
// Set and Remove change the loaded asset for the rest of the run; nothing is written back.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "core/runtime/SettingsAssetSingleton.h"
#include "core/tools/SerializableDictionary.h"
#include "platform/JsonNode.h"

namespace Selvik::Shell {

class ShellStaticData : public SettingsAssetSingleton<ShellStaticData> {
 public:
  void Read(const Platform::JsonNode& json) override;
  void OnInit() override {}

  // The text under the key; the default for an empty key or one not stored.
  std::string Get(const std::string& key, const std::string& defaultValue = "") const;
  // The text under the key parsed as JSON; the default for an empty key, one not stored, or a
  // text that is not JSON (logged with the key and the text's size).
  Platform::JsonNode GetJSON(const std::string& key, const Platform::JsonNode& defaultValue = {}) const;
  // Stores the text under a key that is not empty; an empty key is ignored.
  void Set(const std::string& key, std::string value);
  bool hasKey(const std::string& key) const { return data.contains(key); }
  void Remove(const std::string& key) { data.erase(key); }

  ::Shell::Tools::SerializableDictionary::StringStringDictionary data;
};

}  // namespace Selvik::Shell
