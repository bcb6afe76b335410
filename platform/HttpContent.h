// HttpContent: the body of a request with its content type. A plain value: build it once and
// hand it to a request.
//
//   auto json = Platform::HttpContent::Text(R"({"a":1})");      // text/plain; charset=utf-8
//   auto form = Platform::HttpContent::FormUrlEncoded(fields);    // application/x-www-form-urlencoded
//   auto parts = Platform::HttpContent::Multipart(formWithFile);  // multipart/form-data; boundary=...
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/FormData.h"

namespace Platform {

struct HttpContent {
  std::string contentType;  // empty: no Content-Type header
  std::string body;         // raw bytes

  bool Empty() const { return contentType.empty() && body.empty(); }

  // UTF-8 text: the content type is mediaType + "; charset=utf-8".
  static HttpContent Text(std::string text, std::string_view mediaType = "text/plain");
  static HttpContent Json(std::string json) { return Text(std::move(json), "application/json"); }
  static HttpContent Bytes(std::string bytes, std::string contentType);
  static HttpContent FormUrlEncoded(const FormData& form);
  // Multipart form data with a fresh random boundary that occurs in no part.
  static HttpContent Multipart(const FormData& form);
};

}  // namespace Platform
