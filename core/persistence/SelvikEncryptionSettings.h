// SelvikEncryptionSettings: the deployment's pass phrase for SelvikEncryption, a settings asset
// at the resources path "Encryption/SelvikEncryptionSettings". The repository ships it empty: the
// pass phrase is a secret of the deployment, filled in there (or given by the environment
// variable SelvikEncryption::kPassPhraseVariable, which wins), never written in code.
//
//   {"passPhrase": ""}
//   auto settings = Platform::Resources::Load<SelvikEncryptionSettings>(SelvikEncryptionSettings::kResourcePath);
//   bool set = settings && !settings->passPhrase.empty();
#pragma once

#include <string>

#include "platform/Resources.h"

namespace Shell::Tools::Encryption {

class SelvikEncryptionSettings : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Encryption/SelvikEncryptionSettings";

  // "passPhrase": a text (32 printable ASCII characters in a deployment; every build that shares
  // stored values uses the same one). Missing or not a text: empty, which means not set.
  void Read(const Platform::JsonNode& json) override;

  std::string passPhrase;
};

}  // namespace Shell::Tools::Encryption
