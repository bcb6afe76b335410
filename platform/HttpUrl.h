// HttpUrl: an absolute http or https URL taken apart, or nothing for any other text. Every
// request checks its URL with it before anything is sent.
//
//   auto url = Platform::HttpUrl::Parse("https://example.com:8443/a?b=c");
//   if (!url) return;                       // relative, another scheme, no host, bad syntax
//   url->host;  url->port;  url->query;     // "example.com", 8443, "b=c"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

struct HttpUrl {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // lower case; an IPv6 address without its brackets
  int port = 0;        // the explicit port, else 80 or 443
  std::string path;    // at least "/"
  std::string query;   // without the "?"

  static std::optional<HttpUrl> Parse(std::string_view text);

  // 127.0.0.0/8, ::1 or "localhost".
  bool IsLoopback() const;
  // A name under the reserved top-level domain "invalid": such names never resolve, so no
  // query is ever made for them.
  bool IsReservedInvalidName() const;
};

}  // namespace Platform
