/*
 * Takes the pass phrase from the settings' JSON, leaving the member untouched unless it is text.
 */
#include "core/persistence/SelvikEncryptionSettings.h"

namespace Shell::Tools::Encryption {

void SelvikEncryptionSettings::Read(const Platform::JsonNode& json) {
  if (json["passPhrase"].IsString()) passPhrase = json["passPhrase"].Value();
}

}  // namespace Shell::Tools::Encryption
