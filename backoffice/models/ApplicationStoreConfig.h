// ApplicationStoreConfig: the store identifiers of a back-office application (bundle ids and
// the Android keystore's name), a JSON record.
//
//   ApplicationStoreConfig store(json["storeConfig"]);
//   std::string id = store.AndroidBundleId;
//   std::string password = store.AndroidKeyStorePassword();   // from the environment, when needed
//
// The keystore password is a secret. The record neither keeps nor writes it: "androidKeystore
// Password" in the JSON it reads is ignored, and the build tooling reads the password from the
// environment variable kKeyStorePasswordVariable at the moment it signs. Never log it.
#pragma once

#include <string>

#include "core/json/JSONBasedClass.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::Brevanta {

class ApplicationStoreConfig : public Libs::JSON::JSONBasedClass {
 public:
  static constexpr const char* kKeyStorePasswordVariable = "SELVIK_ANDROID_KEYSTORE_PASSWORD";
  // The JSON key the back office sends the password under; dropped wherever it is met.
  static constexpr const char* kKeyStorePasswordKey = "androidKeystorePassword";

  ApplicationStoreConfig() = default;
  explicit ApplicationStoreConfig(const Platform::JsonNode& json) { Init(json); }

  // "iosBundleId" and "androidBundleId" when present (else kept); "androidKeystoreName" ("" when
  // missing). An absent object reads as an empty one.
  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // {"iosBundleId", "androidBundleId", "androidKeystoreName"}, empty ones left out.
  Platform::JsonNode ToJSON() const override;
  void UpdateEngineSetting() {}

  // The keystore password from the environment, read at each call; "" when it is not set.
  std::string AndroidKeyStorePassword() const;

  std::string iOSBundleId;
  std::string AndroidBundleId;
  std::string AndroidKeyStoreName;
};

}  // namespace Selvik::Services::Brevanta
