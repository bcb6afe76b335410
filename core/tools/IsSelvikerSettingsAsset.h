// IsSelvikerSettingsAsset: the staff check's configuration, a settings asset at the resources
// path "IsSelviker/IsSelvikerSettings": whether an Android test build shows the staff warning,
// and the maker's staff game accounts (data of the deployment, never code).
//
//   {"EnforceAndroid": false, "SelvikGameAccounts": []}
//   auto settings = Selvik::Tools::SelvikerChecker::Settings();   // loaded, or an empty default
//   if (settings->EnforceAndroid) ...
#pragma once

#include <string>
#include <vector>

#include "platform/Resources.h"

namespace Selvik::Tools {

class IsSelvikerSettingsAsset : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "IsSelviker/IsSelvikerSettings";

  // "EnforceAndroid" (bool) and "SelvikGameAccounts" (list of texts; other items are skipped).
  // A member that is missing or of another kind keeps its default.
  void Read(const Platform::JsonNode& json) override;

  // Shows the staff warning when the game loads (an Android test build); default false.
  bool EnforceAndroid = false;
  // The staff game-account identifiers; nothing reads them in this build.
  std::vector<std::string> SelvikGameAccounts;
};

}  // namespace Selvik::Tools
