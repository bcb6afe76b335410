/*
 * Checks HttpHeaders as a list that ignores case in lookups but keeps spelling, order and repeats,
 * and its checks on which names and values may go on a header line.
 */
#include "platform/HttpHeaders.h"

#include <gtest/gtest.h>

namespace {

using Platform::HttpHeaders;

TEST(HttpHeaders, NamesMatchWithoutRegardToCaseAndKeepOrderAndRepeats) {
  HttpHeaders headers{{"Accept", "application/json"}};
  headers.Add("accept", "text/plain");
  headers.Add("X-Id", "7");
  // Get returns the first of the repeats. A missing name gives an empty string, so Has is needed
  // to tell missing from empty.
  EXPECT_EQ(headers.Get("ACCEPT"), "application/json");
  EXPECT_EQ(headers.GetAll("Accept"), (std::vector<std::string>{"application/json", "text/plain"}));
  EXPECT_EQ(headers.Get("Missing"), "");
  EXPECT_FALSE(headers.Has("Missing"));
  EXPECT_EQ(headers.Size(), 3u);
}

TEST(HttpHeaders, SetReplacesEveryFieldOfTheNameInPlace) {
  HttpHeaders headers{{"A", "1"}, {"B", "2"}, {"a", "3"}};
  // The first match keeps its place and spelling, and later ones go: A=1, B=2, a=3 becomes A=9,
  // B=2.
  headers.Set("a", "9");
  const std::vector<HttpHeaders::Entry> expected = {{"A", "9"}, {"B", "2"}};
  EXPECT_EQ(headers.Entries(), expected);
  headers.Set("C", "4");
  EXPECT_EQ(headers.Get("c"), "4");
  EXPECT_TRUE(headers.Remove("b"));
  EXPECT_FALSE(headers.Remove("b"));
}

TEST(HttpHeaders, NamesAreTokensAndValuesCannotSplitALine) {
  EXPECT_TRUE(HttpHeaders::IsValidName("X-Custom_1.a"));
  for (const char* name : {"", "Bad Name", "Colon:", "New\nLine", "Quote\""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(HttpHeaders::IsValidName(name));
  }
  EXPECT_TRUE(HttpHeaders::IsValidValue("Bearer a.b.c; x=\"y\""));
  EXPECT_TRUE(HttpHeaders::IsValidValue(""));
  EXPECT_FALSE(HttpHeaders::IsValidValue("1\r\nX-Evil: 2"));
  EXPECT_FALSE(HttpHeaders::IsValidValue(std::string("a\0b", 3)));
}

}  // namespace
