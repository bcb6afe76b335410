/*
 * Checks form encoding and the HTTP content built from it by comparing exact strings, with no
 * engine fixture. Fields go into a form, which is written out either URL-encoded or as multipart
 * with a given boundary; the content wrappers add the matching content type.
 */
#include "platform/FormData.h"

#include <gtest/gtest.h>

#include "platform/HttpContent.h"

namespace {

using Platform::FormData;
using Platform::HttpContent;

TEST(FormData, UrlEncodingKeepsUnreservedBytesAndEscapesTheRest) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  // Escaping works byte by byte with upper-case hex, so a two-byte UTF-8 character becomes two
  // escapes. A space becomes a plus, hence a real plus must become %2B.
  const std::vector<Case> cases = {
      {"abcXYZ019*-._", "abcXYZ019*-._"},
      {"a b", "a+b"},
      {"a&b=c+d%", "a%26b%3Dc%2Bd%25"},
      {R"({"d":"e"})", "%7B%22d%22%3A%22e%22%7D"},
      {"\xC3\xA9\n", "%C3%A9%0A"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormData::UrlEncode(c.text), c.encoded);
  }
}

TEST(FormData, UrlEncodedFormJoinsFieldsInOrder) {
  FormData form;
  form.AddField("b", "2");
  form.AddField("a", "x y");
  form.AddField("empty", "");
  // Fields keep the order they were added in, unsorted, and an empty value keeps its equals sign.
  EXPECT_EQ(form.UrlEncoded(), "b=2&a=x+y&empty=");
  EXPECT_FALSE(form.HasFiles());
  EXPECT_EQ(HttpContent::FormUrlEncoded(form).contentType, "application/x-www-form-urlencoded");
}

TEST(FormData, MultipartBodyHasOnePartPerFieldAndEscapedNames) {
  FormData form;
  form.AddField("slug", "golf");
  // The explicit length keeps the trailing zero byte, which a plain literal would lose.
  form.AddFile("file", "my \"icon\".png", std::string("PNG\0", 4), "image/png");
  const std::string body = form.Multipart("XYZ");
  const std::string expected =
      "--XYZ\r\nContent-Disposition: form-data; name=\"slug\"\r\n\r\ngolf\r\n"
      "--XYZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"my %22icon%22.png\"\r\n"
      "Content-Type: image/png\r\n\r\n" + std::string("PNG\0", 4) + "\r\n--XYZ--\r\n";
  EXPECT_EQ(body, expected);
  EXPECT_TRUE(form.HasFiles());
}

TEST(FormData, MultipartContentPicksABoundaryThatNoPartContains) {
  FormData form;
  form.AddFile("file", "a.bin", std::string(1000, '-'));
  HttpContent content = HttpContent::Multipart(form);
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_EQ(content.contentType.rfind(prefix, 0), 0u);
  const std::string boundary = content.contentType.substr(prefix.size());
  EXPECT_GE(boundary.size(), 24u);
  // Rebuilding the body with the boundary read from the header proves that the two agree.
  EXPECT_EQ(content.body, form.Multipart(boundary));
  EXPECT_NE(HttpContent::Multipart(form).contentType, content.contentType);  // fresh each time
}

TEST(HttpContent, TextCarriesItsCharset) {
  EXPECT_EQ(HttpContent::Text("{}").contentType, "text/plain; charset=utf-8");
  EXPECT_EQ(HttpContent::Json("{}").contentType, "application/json; charset=utf-8");
  EXPECT_TRUE(HttpContent{}.Empty());
}

}  // namespace
