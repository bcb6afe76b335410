#include "backoffice/requests/APIResponse.h"

namespace Selvik::Services::DevTools::Request {

APIResponse::APIResponse() { Init(SuccessResponse().ToJSON().Clone()); }

const APIResponse& APIResponse::SuccessResponse() {
  static const APIResponse response(Platform::JsonNode::Parse(R"({"status":1})"));
  return response;
}

const APIResponse& APIResponse::FailResponse() {
  static const APIResponse response(Platform::JsonNode::Parse(R"({"status":0})"));
  return response;
}

void APIResponse::Init(const Platform::JsonNode& json) {
  Platform::JsonNode object = json.AsObject();
  Status = object["status"].AsInt();
  if (!object.HasKey("data"))
    Data = Platform::JsonNode::Object();
  else
    Data = object["data"].AsObject();  // the object itself; absent for any other value
  Errors.clear();
  Platform::JsonNode errors = object["errors"];
  if (!errors.IsArray()) return;
  Errors.reserve(static_cast<std::size_t>(errors.Count()));
  for (Platform::JsonNode error : errors.Children()) Errors.emplace_back(error);
}

Platform::JsonNode APIResponse::ToJSON() const {
  // A missing "data" reads as an empty object, so an envelope without data writes a JSON null
  // to read back the same. Set stores no null (a null is absent); parsed text keeps one.
  Platform::JsonNode json = Data.IsAbsent() ? Platform::JsonNode::Parse(R"({"data":null})") : Platform::JsonNode::Object();
  if (!Data.IsAbsent()) json.Set("data", Data);
  json.Set("status", Status);
  Platform::JsonNode errors = Platform::JsonNode::Array();
  for (const SelvikError& error : Errors) errors.Add(error.ToJSON());
  json.Set("errors", errors);
  return json;
}

std::string APIResponse::ToString() const {
  std::string text = "Status : " + SelvikStatusText(Status) + "\n";
  if (!Data.IsAbsent()) text += "Data : " + Data.ToString() + "\n";
  if (Errors.empty()) return text;
  text += "Errors : [";
  for (const SelvikError& error : Errors) {
    text += "\tCode : " + ErrorStatusText(error.Code()) + "\n";
    text += "\tMessage : " + error.Message() + "\n";
  }
  text += "]";
  return text;
}

}  // namespace Selvik::Services::DevTools::Request
