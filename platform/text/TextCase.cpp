#include "platform/TextCase.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>

#include <cstdint>
#include <limits>

namespace Platform {
namespace {

enum class Direction { Lower, Upper };

template <Direction D>
char MapAsciiLetter(char c) {
  // Branch-free, so the loops over a text vectorise.
  constexpr char first = D == Direction::Lower ? 'A' : 'a';
  constexpr int shift = D == Direction::Lower ? 'a' - 'A' : 'A' - 'a';
  const bool letter = static_cast<unsigned char>(c - first) < 26;
  return static_cast<char>(c + (letter ? shift : 0));
}

// Whether every byte is ASCII: one OR over the text, no early exit, so it vectorises too.
bool IsAscii(std::string_view text) {
  unsigned char bits = 0;
  for (char c : text) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

// ASCII letters only, every other byte kept: the fallback when ICU cannot map the text.
template <Direction D>
std::string MapAsciiLetters(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = MapAsciiLetter<D>(c);
  return out;
}

template <Direction D>
std::string Map(std::string_view text) {
  // The common case, a key or label in ASCII, never reaches ICU.
  if (IsAscii(text)) return MapAsciiLetters<D>(text);
  // ICU measures texts in int32_t; a longer one (never a key or a label) gets the ASCII mapping.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return MapAsciiLetters<D>(text);

  std::string out;
  out.reserve(text.size());
  icu::StringByteSink<std::string> sink(&out);
  const icu::StringPiece source(text.data(), static_cast<std::int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  // "" is the root locale: the same rules whatever the device's language. Ill-formed UTF-8 is
  // copied through unchanged by ICU.
  if constexpr (D == Direction::Lower)
    icu::CaseMap::utf8ToLower("", 0, source, sink, nullptr, status);
  else
    icu::CaseMap::utf8ToUpper("", 0, source, sink, nullptr, status);
  // Only running out of memory gets here: keep the text, with its ASCII letters mapped.
  if (U_FAILURE(status)) return MapAsciiLetters<D>(text);
  return out;
}

}  // namespace

std::string ToLowerInvariant(std::string_view text) { return Map<Direction::Lower>(text); }

std::string ToUpperInvariant(std::string_view text) { return Map<Direction::Upper>(text); }

}  // namespace Platform
