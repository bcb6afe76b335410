// HttpRequest: what to send, for WebRequests::Send and HttpClient::Send: method, URL, headers,
// body and time-out. A plain value.
//
//   Platform::HttpRequest request{.method = "POST", .url = endpoint};
//   request.headers.Add("Authorization", "Bearer " + token);
//   request.content = Platform::HttpContent::Text(json);
#pragma once

#include <string>

#include "platform/HttpContent.h"
#include "platform/HttpHeaders.h"

namespace Platform {

struct HttpRequest {
  std::string method = "GET";  // an HTTP token: GET, POST, PUT, DELETE, HEAD, PATCH, ...
  std::string url;             // absolute http or https URL
  HttpHeaders headers{};       // sent in order; Content-Type comes from content
  HttpContent content{};       // empty: no body
  // Whole seconds for the whole exchange; 0 or less: the sender's default.
  int timeoutSeconds = 0;
};

}  // namespace Platform
