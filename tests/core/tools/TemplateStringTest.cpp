/*
 * Checks how TemplateString replaces patterns built from keys with their values, by default the
 * key in double braces. Keys are handled one after another, each logged at Info level, and
 * patterns without a key stay in the text.
 */
#include "core/tools/TemplateString.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

namespace {

using Platform::LogCapture;
using Platform::LogLevel;
using Shell::Tools::Class::TemplateString;
using ::testing::ElementsAre;

}  // namespace

TEST(TemplateString, EachDoubleBracedKeyBecomesItsValue) {
  LogCapture capture;
  EXPECT_EQ(TemplateString::replace("{{name}} meets {{name}} in {{place}}; {{other}} stays",
                                    {{"name", "Ann"}, {"place", "Oslo"}}),
            "Ann meets Ann in Oslo; {{other}} stays");
  // The name pattern occurs twice but is logged once: there is one line per key, not per
  // replacement.
  EXPECT_THAT(capture.Texts(LogLevel::Info),
              ElementsAre("replacement string {{name}}", "replacement string {{place}}"));
}

TEST(TemplateString, KeyMappedToNothingRemovesItsPattern) {
  LogCapture capture;
  EXPECT_EQ(TemplateString::replace("a{{gone}}b{{gone}}c", {{"gone", std::nullopt}}), "abc");
}

TEST(TemplateString, KeysAndValuesAreTakenLiterally) {
  struct Case {
    const char* key;
    const char* value;
    const char* input;
    const char* expected;
  };
  LogCapture capture;
  const Case cases[] = {
      {"price", "$1.50", "cost: {{price}}", "cost: $1.50"},
      {"path", R"(C:\games\$0)", "at {{path}}", R"(at C:\games\$0)"},
      {"a.b", "x", "{{a.b}} {{aXb}}", "x {{aXb}}"},
      {"(k)", "v", "{{(k)}}", "v"},
      {"self", "{{self}}", "{{self}}!", "{{self}}!"},  // inserted text is not scanned again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A regular expression would read the dot in "a.b" as any character and also match aXb, or
    // take "$1" in a value as a group reference.
    EXPECT_EQ(TemplateString::replace(c.input, {{c.key, c.value}}), c.expected);
  }
}

TEST(TemplateString, PatternBuilderChoosesThePatternAndKeysApplyInOrder) {
  LogCapture capture;
  auto dollars = [](const std::string& key) { return "$" + key + "$"; };
  // The first key gives "$b$ and $b$", and the second then turns both into "two", including the
  // one that a value brought in.
  EXPECT_EQ(TemplateString::replace("$a$ and $b$", {{"a", "$b$"}, {"b", "two"}}, dollars), "two and two");
  EXPECT_EQ(TemplateString::replace("abc", {{"x", "y"}}, [](const std::string&) { return std::string(); }), "abc");
}
