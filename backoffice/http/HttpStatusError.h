// HttpStatusError: the rejection of a web request whose answer came with an HTTP error status
// (400 or more), where the caller wanted a success. what() is the status line the engine gives
// as its error text ("HTTP/1.1 500 Internal Server Error"); the status and the body stay
// readable for callers that want them.
//
//   try { std::rethrow_exception(error); }
//   catch (const HttpStatusError& e) { if (e.Status() == 404) ShowMissing(); }
//   catch (const Platform::WebError& e) { /* no answer at all */ }
#pragma once

#include <stdexcept>
#include <string>

#include "platform/HttpResponse.h"

namespace Selvik::Tools::NET {

class HttpStatusError : public std::runtime_error {
 public:
  explicit HttpStatusError(const Platform::HttpResponse& response)
      : std::runtime_error(response.ErrorText()), _status(response.status), _body(response.body) {}

  int Status() const { return _status; }
  const std::string& Body() const { return _body; }

 private:
  int _status;
  std::string _body;
};

}  // namespace Selvik::Tools::NET
