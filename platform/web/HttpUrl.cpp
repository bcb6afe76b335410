/*
 * Splits an http or https URL into lower-case scheme and host, port, path and query using
 * libcurl's URL parser, and classifies the resulting host by its text alone, without a name
 * lookup. Unusable input gives an empty optional, not an exception.
 */
#include "platform/HttpUrl.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

namespace Platform {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// libcurl allocates the text, so it is copied and then released with curl_free. An absent part and
// a failed read look the same to the caller.
std::optional<std::string> Part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return std::nullopt;
  std::string value(text);
  curl_free(text);
  return value;
}

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::optional<HttpUrl> HttpUrl::Parse(std::string_view text) {
  // Blanks and control bytes are never part of a URL; libcurl would otherwise accept some.
  if (text.empty() || std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 127; }))
    return std::nullopt;
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return std::nullopt;
  // A string_view need not end in a null, which libcurl's C interface requires.
  std::string copy(text);
  if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return std::nullopt;

  HttpUrl result;
  auto scheme = Part(url.get(), CURLUPART_SCHEME);
  auto host = Part(url.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return std::nullopt;
  result.scheme = Lowered(*scheme);
  if (result.scheme != "http" && result.scheme != "https") return std::nullopt;
  result.host = Lowered(*host);
  // IPv6 hosts arrive in brackets; "[::1]" is stored as "::1", the form IsLoopback compares with.
  if (result.host.size() >= 2 && result.host.front() == '[' && result.host.back() == ']') {
    result.host.pop_back();
    result.host.erase(0, 1);
  }

  // The scheme's default applies unless the URL names a port, which must parse as a number to its
  // last character.
  result.port = result.scheme == "https" ? 443 : 80;
  if (auto port = Part(url.get(), CURLUPART_PORT)) {
    int value = 0;
    auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
    if (error != std::errc{} || end != port->data() + port->size()) return std::nullopt;
    result.port = value;
  }
  result.path = Part(url.get(), CURLUPART_PATH).value_or("/");
  if (result.path.empty()) result.path.push_back('/');
  result.query = Part(url.get(), CURLUPART_QUERY).value_or("");
  return result;
}

bool HttpUrl::IsLoopback() const {
  if (host == "localhost" || host == "::1") return true;
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1 &&
         (ntohl(address.s_addr) >> 24) == 127;
}

bool HttpUrl::IsReservedInvalidName() const {
  std::string name = host;
  if (!name.empty() && name.back() == '.') name.pop_back();  // fully qualified form
  constexpr std::string_view kSuffix = ".invalid";
  // The suffix includes its dot, so "a.invalid" matches but "notinvalid" does not.
  return name == "invalid" ||
         (name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0);
}

}  // namespace Platform
