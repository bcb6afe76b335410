/*
 * Loads the consent settings on first use and keeps them, and reads the privacy link from their
 * JSON form. Read changes nothing but that link, so the popup template stays as it was.
 */
#include "services/consent/GDPRConfig.h"

#include "core/logging/ShellLog.h"
#include "platform/TestHooks.h"

namespace Selvik::Services::ExternalServices::GDPR {

using Shell::LogSource;
using Shell::ShellLog;

void GDPRConfig::Read(const Platform::JsonNode& json) {
  // An absent key passes without a warning; a key that holds a number or an empty text is warned
  // about.
  if (!json.HasKey("linkToPrivacy")) return;
  Platform::JsonNode link = json["linkToPrivacy"];
  if (!link.IsString() || link.Value().empty()) {
    ShellLog::LogWarning(LogSource::GDPR, "GDPRConfig: \"linkToPrivacy\" is not a link; the default",
                         kDefaultPrivacyLink, "is used.");
    return;
  }
  linkToPrivacy = link.Value();
}

std::shared_ptr<GDPRConfig> GDPRConfig::Instance() {
  if (!_instance) _instance = Platform::Resources::Load<GDPRConfig>(std::string(filePath) + "/" + fileName);
  // The empty asset is held like a loaded one, so the resources are not searched again until
  // SetInstance(nullptr).
  if (!_instance) _instance = std::make_shared<GDPRConfig>();
  return _instance;
}

void GDPRConfig::SetInstance(std::shared_ptr<GDPRConfig> config) { _instance = std::move(config); }
PARVENZA_TEST_RESET("Selvik::Services::ExternalServices::GDPR::GDPRConfig", State, [] { GDPRConfig::SetInstance(nullptr); });

}  // namespace Selvik::Services::ExternalServices::GDPR
