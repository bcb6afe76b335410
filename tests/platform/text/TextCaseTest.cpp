/*
 * Runs ToLowerInvariant and ToUpperInvariant over tables that pair a UTF-8 input with its expected
 * lower and upper form. The first table holds well-formed text, including mappings that change the
 * length, such as ß to SS. The second holds malformed sequences, which must come through byte for
 * byte while the valid letters around them are still mapped.
 */
#include "platform/TextCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  std::string text;
  std::string lower;
  std::string upper;
};

TEST(TextCase, MapsEveryScriptWithTheRootLocalesRules) {
  const std::vector<Case> cases = {
      {"empty", "", "", ""},
      {"ASCII", "Level_Up 42!", "level_up 42!", "LEVEL_UP 42!"},
      {"Latin-1", "Été Ça", "été ça", "ÉTÉ ÇA"},
      {"Latin Extended-B digraph", "ǅ", "ǆ", "Ǆ"},
      {"Armenian", "Աբ", "աբ", "ԱԲ"},
      {"Cyrillic Supplement", "Ԁ", "ԁ", "Ԁ"},
      {"Georgian Mtavruli", "Ა", "ა", "Ა"},
      {"four-byte Deseret", "𐐀𐐨", "𐐨𐐨", "𐐀𐐀"},
      {"Greek final sigma", "ΟΔΟΣ ΣΑ", "οδος σα", "ΟΔΟΣ ΣΑ"},
      {"sharp s grows when upper-cased", "straße", "straße", "STRASSE"},
      {"dotted capital I keeps its dot apart", "İ", "i\xCC\x87", "İ"},
      {"dotless i is its own letter", "ı", "ı", "I"},
      {"no case at all", "漢字 123", "漢字 123", "漢字 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Platform::ToLowerInvariant(c.text), c.lower);
    EXPECT_EQ(Platform::ToUpperInvariant(c.text), c.upper);
  }
}

TEST(TextCase, BytesThatAreNoUtf8AreKeptAndTheRestStillMapped) {
  // Literals are split after a hex escape where the next letter is itself a hex digit, as "\xFFb"
  // would be read as one escape. The embedded zero needs an explicit length of 4 (A, zero, two
  // bytes of É), or the string would end at the zero.
  const std::vector<Case> cases = {
      {"stray byte", "A\xFF" "b", "a\xFF" "b", "A\xFF" "B"},
      {"cut sequence at the end", "É\xC3", "é\xC3", "É\xC3"},
      {"cut sequence in the middle", "\xE2\x82Z", "\xE2\x82z", "\xE2\x82Z"},
      {"encoded surrogate", "\xED\xA0\x80x", "\xED\xA0\x80x", "\xED\xA0\x80X"},
      {"overlong slash", "\xC0\xAF" "Ω", "\xC0\xAF" "ω", "\xC0\xAF" "Ω"},
      {"embedded zero", std::string("A\0É", 4), std::string("a\0é", 4), std::string("A\0É", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Platform::ToLowerInvariant(c.text), c.lower);
    EXPECT_EQ(Platform::ToUpperInvariant(c.text), c.upper);
  }
}

}  // namespace
