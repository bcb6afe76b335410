/*
 * Turns arbitrary bytes into text that can stand inside a URL, and tests whether a slug may go
 * into a path unencoded. Both rest on the same ASCII letter test, which ignores the locale.
 */
#include "backoffice/http/UrlEncoding.h"

#include <algorithm>

namespace Selvik::Tools::NET {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAsciiAlnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsUnreserved(unsigned char c) { return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool IsDotSegment(std::string_view text) { return text == "." || text == ".."; }

}  // namespace

std::string UrlEncoding::EncodeComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  // The byte is read as unsigned so that 0x80 and above shift to an index from 0 to 15: "é" in
  // UTF-8, C3 A9, becomes "%C3%A9".
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool UrlEncoding::IsSafeSlug(std::string_view slug) {
  // std::all_of is true for an empty range, so an empty slug has to be refused here.
  if (slug.empty() || IsDotSegment(slug)) return false;
  return std::all_of(slug.begin(), slug.end(), [](unsigned char c) {
    return IsAsciiAlnum(c) || c == '.' || c == '_' || c == '-';
  });
}

std::string UrlEncoding::EncodePathSegment(std::string_view text) {
  // "." is unreserved, so EncodeComponent keeps it; a whole segment of dots must not stay one.
  if (IsDotSegment(text)) return text.size() == 1 ? "%2E" : "%2E%2E";
  return EncodeComponent(text);
}

}  // namespace Selvik::Tools::NET
