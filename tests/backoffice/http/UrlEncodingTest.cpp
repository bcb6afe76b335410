/*
 * Checks percent-encoding for URL parts and the rule for slugs that may stand in a path unencoded.
 * EncodePathSegment gives the same result as EncodeComponent except for a segment that is just one
 * or two dots.
 */
#include "backoffice/http/UrlEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Selvik::Tools::NET::UrlEncoding;

TEST(UrlEncoding, ComponentKeepsOnlyUnreservedCharacters) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  // The explicit length 2 keeps the zero byte, at which a plain literal would end.
  const std::vector<Case> cases = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"a b", "a%20b"},  // a blank is %20 in a URL, never "+"
      {"k=v&x=y", "k%3Dv%26x%3Dy"},
      {"/?#[]@", "%2F%3F%23%5B%5D%40"},
      {"+%", "%2B%25"},
      {"é", "%C3%A9"},  // UTF-8, byte by byte
      {std::string("\0\n", 2), "%00%0A"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UrlEncoding::EncodeComponent(c.text), c.encoded);
  }
}

TEST(UrlEncoding, SafeSlugsAreLettersDigitsDotsUnderscoresAndDashes) {
  struct Case {
    std::string slug;
    bool safe;
  };
  // Three dots pass because only "." and ".." have a meaning of their own in a path.
  const std::vector<Case> cases = {
      {"golf-race_2.0", true}, {"Org", true},    {"", false},       {".", false},
      {"..", false},           {"...", true},    {"a/b", false},    {"../admin", false},
      {"a b", false},          {"a?x=1", false}, {"a%2Fb", false},  {"caf\xC3\xA9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slug);
    EXPECT_EQ(UrlEncoding::IsSafeSlug(c.slug), c.safe);
  }
}

TEST(UrlEncoding, PathSegmentCanNeitherSplitNorClimbThePath) {
  EXPECT_EQ(UrlEncoding::EncodePathSegment("org.app"), "org.app");
  // The dots can stay here, since the slash becomes %2F and the text remains one segment that is
  // not "..". In the next two cases the dots are the whole segment and are encoded too.
  EXPECT_EQ(UrlEncoding::EncodePathSegment("../admin"), "..%2Fadmin");
  EXPECT_EQ(UrlEncoding::EncodePathSegment(".."), "%2E%2E");
  EXPECT_EQ(UrlEncoding::EncodePathSegment("."), "%2E");
  EXPECT_EQ(UrlEncoding::EncodePathSegment("a b?c#d"), "a%20b%3Fc%23d");
}

}  // namespace
