// SelvikError: the rejection value of a back-office request the back office refused (a coded
// error of the envelope), and of the request layer's own coded refusals (607 "You are not logged
// in."). Other packages build it with code -1 for their local failures.
//
//   try { std::rethrow_exception(error); }
//   catch (const SelvikError& e) { if (e.Code() == ToCode(ERROR_STATUS::WRONG_TOKEN)) ...; e.what(); }
//   SelvikError fromJson(Platform::JsonNode::Parse(R"({"code":702,"message":"done"})"));
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "backoffice/requests/ERROR_STATUS.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::DevTools::Request {

class SelvikError : public std::runtime_error {
 public:
  SelvikError(std::int32_t code, const std::string& message) : std::runtime_error(message), _code(code) {}
  SelvikError(ERROR_STATUS code, const std::string& message) : SelvikError(ToCode(code), message) {}
  // One error object of an envelope: "code" read as an integer (missing: 0), "message" its text
  // (missing or null: no text, what() is ""). Anything that is not an object reads as {}.
  explicit SelvikError(const Platform::JsonNode& error);

  // An ERROR_STATUS value, or any other number the back office sent.
  std::int32_t Code() const { return _code; }
  std::string Message() const { return what(); }

  // {"code": number, "message": text}.
  Platform::JsonNode ToJSON() const;

 private:
  std::int32_t _code = 0;
};

}  // namespace Selvik::Services::DevTools::Request
