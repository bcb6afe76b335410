/*
 * Lays JSON over the current settings: the flag changes only for a real bool, while a present
 * account list, even an empty one, replaces the old entries whole.
 */
#include "core/tools/IsSelvikerSettingsAsset.h"

namespace Selvik::Tools {

void IsSelvikerSettingsAsset::Read(const Platform::JsonNode& json) {
  if (json["EnforceAndroid"].IsBool()) EnforceAndroid = json["EnforceAndroid"].AsBool();
  const Platform::JsonNode accounts = json["SelvikGameAccounts"].AsArray();
  if (accounts.IsAbsent()) return;
  SelvikGameAccounts.clear();
  for (const Platform::JsonNode& account : accounts.Children())
    if (account.IsString() && !account.Value().empty()) SelvikGameAccounts.push_back(account.Value());
}

}  // namespace Selvik::Tools
