// UrlEncoding: percent-encoding of text that goes into a URL (RFC 3986), and the check of slugs
// that the back-office routes put into URL paths.
//
//   std::string q = "?q=" + UrlEncoding::EncodeComponent("a b&c");     // "?q=a%20b%26c"
//   if (!UrlEncoding::IsSafeSlug(app->Slug)) return Refuse(app->Slug);  // letters, digits . _ -
//   std::string segment = UrlEncoding::EncodePathSegment(userText);     // never "/", "..", "?"
//
// EncodeComponent keeps only the unreserved characters (letters, digits, "-", ".", "_", "~")
// and writes every other byte as %XX (upper-case hex), so a key or value can never add a pair,
// a path segment or a fragment of its own. UTF-8 text is encoded byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace Selvik::Tools::NET {

class UrlEncoding {
 public:
  UrlEncoding() = delete;

  // Every byte outside the unreserved set as %XX.
  static std::string EncodeComponent(std::string_view text);

  // A slug that can go into a URL path as it is: at least one character, only ASCII letters,
  // digits, ".", "_" and "-", and not a dot segment ("." or ".."), which would move the path
  // up a level.
  static bool IsSafeSlug(std::string_view slug);

  // One path segment: EncodeComponent, with the dot segments "." and ".." written as %2E so
  // they stay plain names. An empty text stays empty.
  static std::string EncodePathSegment(std::string_view text);
};

}  // namespace Selvik::Tools::NET
