/*
 * Keeps the answers in one dictionary that Init fills from a stored record, SetConsent changes and
 * ToJSON writes back. Reads go through GetConsent, which puts the player's region before the
 * stored answer.
 */
#include "services/consent/UserData.h"

#include "core/logging/ShellLog.h"
#include "services/consent/GDPRBridge.h"

namespace Selvik::Services::ExternalServices::GDPR {

using Shell::LogSource;
using Shell::ShellLog;

UserData::UserData(const Platform::JsonNode& json) {
  if (!json.IsAbsent()) Init(json.AsObject());
}

void UserData::Init(const Platform::JsonNode& json) {
  if (json.IsAbsent()) return;
  for (auto [key, value] : json.AsObject().Members()) {
    // A non-number and a number that is no answer both end as an empty optional, so one check
    // below handles both.
    std::optional<CONSENT_TYPE> type = value.IsNumber() ? Analytics::ConsentTypeFromNumber(value.AsLong()) : std::nullopt;
    if (!type) {
      // The value itself is consent data: the line names the purpose only.
      ShellLog::LogWarning(LogSource::GDPR, "Stored consent for", key, "is not an answer: left out.");
      continue;
    }
    // Entries already held are kept unless the record names the same key, in which case the record
    // wins.
    _consents.insert_or_assign(key, *type);
  }
}

Platform::JsonNode UserData::ToJSON() const {
  Platform::JsonNode json = Platform::JsonNode::Object();
  for (const auto& [key, type] : _consents) json.Set(key, static_cast<int>(type));
  return json;
}

UserData::CONSENT_TYPE UserData::GetConsent(std::string_view consentKey) const {
  // The region is checked at each read and the stored answer is left alone, so it counts again
  // once the player is inside the region.
  if (!GDPRBridge::Instance().IsUserInEurope()) return CONSENT_TYPE::ACCEPTED;
  auto found = _consents.find(std::string(consentKey));
  return found == _consents.end() ? CONSENT_TYPE::UNKNOWN : found->second;
}

bool UserData::SetConsent(std::string_view consentKey, CONSENT_TYPE consentType) {
  // UNKNOWN is what a missing key reads as, so it is refused as an answer.
  if (consentType == CONSENT_TYPE::UNKNOWN) return false;
  const std::string key(consentKey);
  auto found = _consents.find(key);
  if (found != _consents.end() && found->second == consentType) return false;
  _consents.insert_or_assign(key, consentType);
  return true;
}

bool UserData::IsGDPRNeeded() const {
  if (!_consents.empty()) return false;
  return GDPRBridge::Instance().IsUserInEurope();
}

bool UserData::NotAllAccepted() const {
  // Going through GetConsent makes a stored DENIED count only inside the region.
  for (const auto& [key, type] : _consents)
    if (GetConsent(key) != CONSENT_TYPE::ACCEPTED) return true;
  return false;
}

}  // namespace Selvik::Services::ExternalServices::GDPR
