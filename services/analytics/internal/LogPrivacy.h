// LogPrivacy: which parameter and user-property values analytics log lines may show. Identifiers
// (the event id, the device identifier, advertising ids) and the staff-device flag are shown only
// in a debug build (Platform::Device::IsDebugBuild()); the user id is never shown. A hidden value
// is written as kHidden, so the line still says which keys an event carried.
//
//   line += key + ": " + internal::LoggedValue(key, value) + "\n";
#pragma once

#include <string>
#include <string_view>

#include "services/analytics/ParameterValue.h"

namespace Selvik::Services::ExternalServices::Analytics::internal {

inline constexpr std::string_view kHidden = "<hidden>";

// The key as the rule reads it: harmonised (blanks for "_", lower case), without any leading
// "custom " that normalisation added. "custom_selvik_device_id" reads "selvik device id".
std::string PrivacyKey(std::string_view key);

// "id", a key ending in " id" ("selvik device id", "user id"), "userid", "deviceid", "idfa",
// "gaid", "adid", and the staff flag "is selviker".
bool IsPrivateKey(std::string_view key);
// "user id" and "userid".
bool IsUserIdKey(std::string_view key);

// The value's text, or kHidden when the key is private and the build is not a debug build, or
// when the key is the user id.
std::string LoggedValue(std::string_view key, const ParameterValue& value);

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
