/*
 * Converts between an error object of the envelope and the exception, in both directions. An empty
 * object gives code 0 and no text, which ToJSON writes out as both fields.
 */
#include "backoffice/requests/SelvikError.h"

namespace Selvik::Services::DevTools::Request {

namespace {
// A free function, because the runtime_error base needs its text before any member exists.
std::string MessageOf(const Platform::JsonNode& error) {
  Platform::JsonNode object = error.AsObject();
  Platform::JsonNode message = object["message"];
  return message.IsAbsent() ? std::string() : message.Value();
}
}  // namespace

SelvikError::SelvikError(const Platform::JsonNode& error)
    : std::runtime_error(MessageOf(error)), _code(error.AsObject()["code"].AsInt()) {}

Platform::JsonNode SelvikError::ToJSON() const {
  Platform::JsonNode json = Platform::JsonNode::Object();
  json.Set("code", _code);
  json.Set("message", std::string(what()));
  return json;
}

}  // namespace Selvik::Services::DevTools::Request
