// TextCase: the case rules of analytics names and keys.
//
//   std::string key = "Player_Name";
//   if (internal::NeedsHarmonizing(key)) key = internal::Harmonized(key);   // "player name"
//   internal::Harmonized("Été_Ωmega");                                       // "été ωmega"
#pragma once

#include <string>
#include <string_view>

namespace Selvik::Services::ExternalServices::Analytics::internal {

// Whether the text holds "_" or an upper-case letter A to Z (plain ASCII letters only).
bool NeedsHarmonizing(std::string_view text);

// Every "_" replaced by a blank, then lower-cased without regard to any locale, in every script
// (Platform::ToLowerInvariant).
std::string Harmonized(std::string_view text);

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
