// HttpResponse: an HTTP answer as it arrived (any status), with helpers for the texts callers
// show or log: the status name, the reason phrase and the error text of an error status.
//
//   answers.Then([](const Platform::HttpResponse& r) {
//     if (!r.IsSuccess()) Log::Info(fmt::format("{} {}", r.StatusName(), r.reasonPhrase));
//   });
#pragma once

#include <filesystem>
#include <string>

#include "platform/HttpHeaders.h"

namespace Platform {

struct HttpResponse {
  int status = 0;
  // From the status line; the standard phrase of the status when the line had none (HTTP/2).
  std::string reasonPhrase;
  std::string httpVersion;  // "1.0", "1.1", "2"
  HttpHeaders headers;      // of the final answer (after redirects)
  std::string body;         // raw bytes; empty for a download saved to its file
  std::string url;          // the URL that answered, after redirects
  std::filesystem::path file;  // the file a download wrote (empty for other requests)

  bool IsSuccess() const { return status >= 200 && status <= 299; }
  // The status as a name: "OK", "NotFound", "InternalServerError"; the number for a status
  // without a standard name.
  std::string StatusName() const;
  // "HTTP/1.1 404 Not Found" for a status of 400 or more, "" otherwise.
  std::string ErrorText() const;
};

// PascalCase name of a standard status ("NotFound"), or the number as text.
std::string HttpStatusName(int status);
// Standard reason phrase ("Not Found"), or "" for a status without one.
std::string HttpReasonPhrase(int status);

}  // namespace Platform
