#include "backoffice/requests/APIRequest.h"

namespace Selvik::Services::DevTools::Request {

bool APIRequest::UseAdmin() const {
  return Route.find("admin") != std::string::npos || Route.find("master") != std::string::npos;
}

void APIRequest::Init(const Platform::JsonNode& json) {
  Platform::JsonNode object = json.AsObject();
  if (object.IsAbsent()) return;
  Route = object["route"].Value();
  Parameters = object["parameters"].AsObject();
  UseAppSlug = object["useAppSlug"].AsBool();
  IdempotencyKey = object["idempotencyKey"].Value();
}

Platform::JsonNode APIRequest::ToJSON() const {
  Platform::JsonNode json = Platform::JsonNode::Object();
  json.Set("route", Route);
  // The parameters are copied: the stored form must not change with the caller's object.
  json.Set("parameters", Parameters.IsObject() ? Parameters.Clone() : Platform::JsonNode::Object());
  json.Set("useAppSlug", UseAppSlug);
  json.Add("idempotencyKey", IdempotencyKey);  // Add leaves an empty key out
  return json;
}

}  // namespace Selvik::Services::DevTools::Request
