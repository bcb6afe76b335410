/*
 * Decides whether a logged value is shown or replaced by kHidden. Both key tests read the key
 * through PrivacyKey, so "User_ID" and "custom_user_id" fall under the same rule.
 */
#include "services/analytics/internal/LogPrivacy.h"

#include <array>

#include "platform/Device.h"
#include "services/analytics/internal/TextCase.h"

namespace Selvik::Services::ExternalServices::Analytics::internal {

std::string PrivacyKey(std::string_view key) {
  // Harmonising comes first because the prefix is matched with a blank: "Custom_custom_IDFA"
  // becomes "custom custom idfa", and the loop then leaves "idfa".
  std::string read = Harmonized(key);
  constexpr std::string_view kCustom = "custom ";
  while (read.starts_with(kCustom)) read.erase(0, kCustom.size());
  return read;
}

bool IsPrivateKey(std::string_view key) {
  static constexpr std::array<std::string_view, 7> kNamed = {"id", "userid", "deviceid", "idfa",
                                                             "gaid", "adid", "is selviker"};
  const std::string read = PrivacyKey(key);
  for (std::string_view named : kNamed)
    if (read == named) return true;
  // The leading blank keeps words such as "paid" out, which is why a bare "id" has its own entry
  // in the list.
  return read.ends_with(" id");
}

bool IsUserIdKey(std::string_view key) {
  const std::string read = PrivacyKey(key);
  return read == "user id" || read == "userid";
}

std::string LoggedValue(std::string_view key, const ParameterValue& value) {
  if (IsUserIdKey(key)) return std::string(kHidden);
  if (IsPrivateKey(key) && !Platform::Device::IsDebugBuild()) return std::string(kHidden);
  return value.ToString();
}

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
