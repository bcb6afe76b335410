// GDPRConfig: the consent settings asset, "GDPR/GDPRConfig" among the resources: the popup
// template and the privacy-policy link the popup's texts can show. A missing asset gives an
// empty one (no template: no popup can be shown; the default link).
//
//   std::shared_ptr<GDPRConfig> config = GDPRConfig::Instance();
//   config->PopUpTemplate = GDPRPopUpTemplate::Build();   // templates are built in code
//   std::string link = config->linkToPrivacy;
//
// The JSON form holds "linkToPrivacy" only: a template is made of scene objects (include
// SelvikGDPRPopUp.h to set one). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/Handle.h"
#include "platform/Resources.h"

namespace Selvik::Services::ExternalServices::GDPR {

class SelvikGDPRPopUp;

class GDPRConfig : public Platform::SettingsAsset {
 public:
  static constexpr const char* filePath = "GDPR";
  static constexpr const char* fileName = "GDPRConfig";
  static constexpr const char* kDefaultPrivacyLink = "https://www.selvik.com/privacy-policy";

  // The popup the provider clones; none by default.
  Platform::Handle<SelvikGDPRPopUp> PopUpTemplate;
  std::string linkToPrivacy = kDefaultPrivacyLink;

  // "linkToPrivacy": a non-empty text replaces the default; anything else keeps it (logged).
  void Read(const Platform::JsonNode& json) override;

  // The asset, loaded again whenever none is held: from the resources, else a new empty one.
  static std::shared_ptr<GDPRConfig> Instance();
  // Replaces the held asset (null: the next Instance() loads again).
  static void SetInstance(std::shared_ptr<GDPRConfig> config);

 private:
  static inline std::shared_ptr<GDPRConfig> _instance;
};

}  // namespace Selvik::Services::ExternalServices::GDPR
