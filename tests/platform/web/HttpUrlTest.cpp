/*
 * Checks how HttpUrl splits absolute http and https URLs, what it refuses to parse, and which
 * hosts it counts as reserved or loopback.
 */
#include "platform/HttpUrl.h"

#include <gtest/gtest.h>

namespace {

using Platform::HttpUrl;

TEST(HttpUrl, AbsoluteHttpUrlsAreTakenApart) {
  auto url = HttpUrl::Parse("HTTPS://Api.Example.com:8443/v1/topics?a=b&c=d");
  ASSERT_TRUE(url);
  // Scheme and host come back in lower case, whatever the input used.
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->host, "api.example.com");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(url->path, "/v1/topics");
  EXPECT_EQ(url->query, "a=b&c=d");

  auto plain = HttpUrl::Parse("http://127.0.0.1");
  ASSERT_TRUE(plain);
  // Parts left out are filled in: port 80 for http and "/" for the path. The IPv6 host below loses
  // its brackets.
  EXPECT_EQ(plain->port, 80);
  EXPECT_EQ(plain->path, "/");
  EXPECT_EQ(HttpUrl::Parse("https://[::1]/x")->host, "::1");
}

TEST(HttpUrl, AnythingElseIsRefused) {
  for (const char* text : {"", "/relative/path", "example.com/x", "ftp://example.com/f", "file:///etc/passwd",
                           "http://", "http://exa mple.com/", "http://a.com/\r\nX: y", "javascript:alert(1)"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(HttpUrl::Parse(text));
  }
}

TEST(HttpUrl, ReservedInvalidNamesAndLoopbackAreRecognised) {
  struct Case {
    const char* url;
    bool invalidName;
    bool loopback;
  };
  // The reserved name is matched on the whole last label, ignoring case and a trailing dot, so
  // invalidator.com does not count. Loopback needs a full 127.x.x.x address, so 127.example.com
  // does not count either.
  const std::vector<Case> cases = {
      {"http://backoffice.invalid/", true, false}, {"http://x.INVALID./", true, false},
      {"http://invalid/", true, false},            {"http://invalidator.com/", false, false},
      {"http://127.0.0.1:81/", false, true},       {"http://127.9.9.9/", false, true},
      {"http://localhost/", false, true},          {"http://[::1]/", false, true},
      {"http://127.example.com/", false, false},   {"http://10.0.0.1/", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto url = HttpUrl::Parse(c.url);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->IsReservedInvalidName(), c.invalidName);
    EXPECT_EQ(url->IsLoopback(), c.loopback);
  }
}

}  // namespace
