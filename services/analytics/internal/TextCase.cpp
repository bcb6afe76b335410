#include "services/analytics/internal/TextCase.h"

#include <cstdint>

namespace Selvik::Services::ExternalServices::Analytics::internal {
namespace {

bool Between(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

// Simple lower-case mapping of the blocks named in the header; other code points are returned.
char32_t LowerCodePoint(char32_t c) {
  if (Between(c, U'A', U'Z')) return c + 32;
  if (c < 0xC0) return c;
  if (Between(c, 0xC0, 0xDE) && c != 0xD7) return c + 32;
  if (c < 0x100) return c;
  if (c <= 0x17F) {
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    // Pairs upper/lower: even-odd, except the two runs that pair odd-even.
    const bool oddUpper = Between(c, 0x139, 0x148) || Between(c, 0x179, 0x17E);
    if (oddUpper) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (Between(c, 0x386, 0x3AB)) {
    if (c == 0x386) return 0x3AC;
    if (Between(c, 0x388, 0x38A)) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (Between(c, 0x391, 0x3AB) && c != 0x3A2) return c + 32;
    return c;
  }
  if (Between(c, 0x400, 0x40F)) return c + 80;
  if (Between(c, 0x410, 0x42F)) return c + 32;
  if (c == 0x1E9E) return 0xDF;
  if ((Between(c, 0x1E00, 0x1E95) || Between(c, 0x1EA0, 0x1EFF)) && c % 2 == 0) return c + 1;
  return c;
}

// Decodes one UTF-8 sequence at text[i]; false (and nothing read) for a byte that starts none.
bool Decode(std::string_view text, std::size_t i, char32_t& code, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  if (first < 0x80) {
    code = first;
    length = 1;
    return true;
  }
  if (first >= 0xC2 && first <= 0xDF) length = 2;
  else if (first >= 0xE0 && first <= 0xEF) length = 3;
  else if (first >= 0xF0 && first <= 0xF4) length = 4;
  else return false;
  if (i + length > text.size()) return false;
  code = first & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  return true;
}

void Encode(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool NeedsHarmonizing(std::string_view text) {
  for (char c : text)
    if (c == '_' || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

std::string Harmonized(std::string_view text) {
  std::string lowered = ToLowerInvariant(text);
  for (char& c : lowered)
    if (c == '_') c = ' ';
  return lowered;
}

std::string ToLowerInvariant(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + 32) : static_cast<char>(byte);
      ++i;
      continue;
    }
    char32_t code = 0;
    std::size_t length = 0;
    if (!Decode(text, i, code, length)) {
      out += text[i];  // not UTF-8: kept as it is
      ++i;
      continue;
    }
    const char32_t lower = LowerCodePoint(code);
    if (lower == code)
      out.append(text.substr(i, length));
    else
      Encode(lower, out);
    i += length;
  }
  return out;
}

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
