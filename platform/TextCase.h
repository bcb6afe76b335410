// TextCase: culture-invariant case mapping of UTF-8 text, the same on every device whatever its
// language settings (a Turkish phone lower-cases "TITLE" to "title", not to a dotless ı).
//
//   std::string key = Platform::ToLowerInvariant("Player_Ωmega");   // "player_ωmega"
//   std::string title = Platform::ToUpperInvariant("straße");       // "STRASSE"
//   std::string same = Platform::ToLowerInvariant("abc");           // ASCII: no ICU call
//
// Full Unicode case mapping of the root locale (ICU): every script, context rules such as the
// Greek final sigma, and mappings that change the length ("ß" upper-cases to "SS", "İ" lowers to
// "i" + U+0307). Text that is all ASCII is mapped in place without reaching ICU, so the common
// case costs one pass over the bytes. Bytes that are not well-formed UTF-8 are kept as they are
// and the text around them is still mapped. Never throws for any input; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

std::string ToLowerInvariant(std::string_view text);
std::string ToUpperInvariant(std::string_view text);

}  // namespace Platform
