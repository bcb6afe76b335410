/*
 * Reads and writes an application's store identifiers, and fetches the keystore password from the
 * environment without putting it in a field or in the JSON.
 */
#include "backoffice/models/ApplicationStoreConfig.h"

#include <cstdlib>

namespace Selvik::Services::Brevanta {

void ApplicationStoreConfig::Init(const Platform::JsonNode& json) {
  if (!json["iosBundleId"].IsAbsent()) iOSBundleId = json["iosBundleId"].Value();
  if (!json["androidBundleId"].IsAbsent()) AndroidBundleId = json["androidBundleId"].Value();
  // Unlike the bundle ids above, a missing name clears the earlier one.
  AndroidKeyStoreName = json["androidKeystoreName"].Value();
}

Platform::JsonNode ApplicationStoreConfig::ToJSON() const {
  Platform::JsonNode json = Platform::JsonNode::Object();
  json.Add("iosBundleId", iOSBundleId);
  json.Add("androidBundleId", AndroidBundleId);
  json.Add("androidKeystoreName", AndroidKeyStoreName);
  return json;
}

std::string ApplicationStoreConfig::AndroidKeyStorePassword() const {
  const char* value = std::getenv(kKeyStorePasswordVariable);
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return value ? std::string(value) : std::string();
}

}  // namespace Selvik::Services::Brevanta
