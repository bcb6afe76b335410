// UserData: the player's consent answers, one per purpose, keyed by the purpose's name. Stored in
// the key-value cache as a record ({"ANALYTICS": 1, "ADS": 2}: names to answer numbers).
//
//   auto data = std::make_shared<UserData>();
//   data->SetConsent("ADS", GDPREvents::CONSENT_TYPE::DENIED);   // true: stored
//   data->GetConsent("ADS");    // DENIED inside the consent region, ACCEPTED outside it
//
// Outside the consent region (GDPRBridge) every purpose reads as accepted, whatever is stored.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "core/json/JSONBasedClass.h"
#include "core/tools/Dictionary.h"
#include "services/consent/GDPREvents.h"

namespace Selvik::Services::ExternalServices::GDPR {

class UserData : public Libs::JSON::JSONBasedClass {
 public:
  using CONSENT_TYPE = Analytics::GDPREvents::CONSENT_TYPE;

  UserData() = default;
  // Filled from the node when it is not absent.
  explicit UserData(const Platform::JsonNode& json);

  // Adds every member of the object whose value is an answer's number; a member holding
  // anything else is left out with a warning (the rest still loads). Absent: nothing.
  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // One member per stored purpose, in the order first stored, the answer as a number.
  Platform::JsonNode ToJSON() const override;

  // ACCEPTED outside the consent region; otherwise the stored answer, or UNKNOWN.
  CONSENT_TYPE GetConsent(std::string_view consentKey) const;
  // Stores the answer; false (nothing changes) for UNKNOWN or the answer already stored.
  bool SetConsent(std::string_view consentKey, CONSENT_TYPE consentType);
  // False once any answer is stored; with none, whether the player is in the consent region.
  bool IsGDPRNeeded() const;
  // Whether a stored purpose reads as anything but ACCEPTED (false with none stored).
  bool NotAllAccepted() const;

  const Tools::Dictionary<std::string, CONSENT_TYPE>& Consents() const { return _consents; }

 private:
  Tools::Dictionary<std::string, CONSENT_TYPE> _consents;
};

}  // namespace Selvik::Services::ExternalServices::GDPR
