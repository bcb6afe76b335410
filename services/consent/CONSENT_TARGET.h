// CONSENT_TARGET: the purposes the player's consent is asked for (GDPRManager::CONSENT_TARGET).
// Stored and reported by their names, never their numbers.
//
//   auto purpose = CONSENT_TARGET::ADS;
//   std::string_view name = ToString(purpose);                  // "ADS"
//   std::optional<CONSENT_TARGET> back = ParseConsentTarget("ADS");
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Selvik::Services::ExternalServices::GDPR {

enum class CONSENT_TARGET : std::int32_t { ANALYTICS = 0, ADS = 1, COPPA = 2, ALREADY_READ = 3 };

inline constexpr std::array<CONSENT_TARGET, 4> kAllConsentTargets = {
    CONSENT_TARGET::ANALYTICS, CONSENT_TARGET::ADS, CONSENT_TARGET::COPPA, CONSENT_TARGET::ALREADY_READ};

// The value's name ("ALREADY_READ"); "" for a number that is no purpose.
std::string_view ToString(CONSENT_TARGET target);
// The purpose of that exact name, or none.
std::optional<CONSENT_TARGET> ParseConsentTarget(std::string_view name);

}  // namespace Selvik::Services::ExternalServices::GDPR
