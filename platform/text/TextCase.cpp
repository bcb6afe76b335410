#include "platform/TextCase.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>

#include <cstdint>
#include <limits>

namespace Platform {
namespace {

enum class Direction { Lower, Upper };

char MapAsciiLetter(char c, Direction direction) {
  if (direction == Direction::Lower) return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// The fast path: maps the text in place while it is ASCII; false at the first byte above 0x7F
// (the text is then partly mapped and must be mapped again from the source).
bool MapIfAscii(std::string& text, Direction direction) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    c = MapAsciiLetter(c, direction);
  }
  return true;
}

// ASCII letters only, every other byte kept: the fallback when ICU cannot map the text.
std::string MapAsciiLetters(std::string_view text, Direction direction) {
  std::string out(text);
  for (char& c : out) c = MapAsciiLetter(c, direction);
  return out;
}

std::string Map(std::string_view text, Direction direction) {
  std::string out(text);
  if (MapIfAscii(out, direction)) return out;
  // ICU measures texts in int32_t; a longer one (never a key or a label) gets the ASCII mapping.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return MapAsciiLetters(text, direction);

  out.clear();
  out.reserve(text.size());
  icu::StringByteSink<std::string> sink(&out);
  const icu::StringPiece source(text.data(), static_cast<std::int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  // "" is the root locale: the same rules whatever the device's language. Ill-formed UTF-8 is
  // copied through unchanged by ICU.
  if (direction == Direction::Lower)
    icu::CaseMap::utf8ToLower("", 0, source, sink, nullptr, status);
  else
    icu::CaseMap::utf8ToUpper("", 0, source, sink, nullptr, status);
  // Only running out of memory gets here: keep the text, with its ASCII letters mapped.
  if (U_FAILURE(status)) return MapAsciiLetters(text, direction);
  return out;
}

}  // namespace

std::string ToLowerInvariant(std::string_view text) { return Map(text, Direction::Lower); }

std::string ToUpperInvariant(std::string_view text) { return Map(text, Direction::Upper); }

}  // namespace Platform
