// TextCase: the case rules of analytics names and keys.
//
//   std::string key = "Player_Name";
//   if (internal::NeedsHarmonizing(key)) key = internal::Harmonized(key);   // "player name"
//   std::string lower = internal::ToLowerInvariant("ÉTÉ");                   // "été"
#pragma once

#include <string>
#include <string_view>

namespace Selvik::Services::ExternalServices::Analytics::internal {

// Whether the text holds "_" or an upper-case letter A to Z (plain ASCII letters only).
bool NeedsHarmonizing(std::string_view text);

// Every "_" replaced by a blank, then lower-cased by ToLowerInvariant.
std::string Harmonized(std::string_view text);

// The text lower-cased without regard to any locale: ASCII letters, and the simple lower-case
// mappings of the Latin, Greek and Cyrillic letters of the Latin-1, Latin Extended-A, Latin
// Extended Additional, Greek and basic Cyrillic blocks. Other characters, and bytes that are not
// UTF-8, are kept as they are.
std::string ToLowerInvariant(std::string_view text);

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
