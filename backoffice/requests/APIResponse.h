// APIResponse: the back office's response envelope {"status", "data", "errors"}. The request
// handler resolves a post with the envelope only when Status is 1 (SUCCESS); otherwise it rejects
// with the first error.
//
//   APIResponse response(Platform::JsonNode::Parse(R"({"status":1,"data":{"profile":{}}})"));
//   if (response.IsSuccess()) use(response.Data["profile"]);
//   std::string text = response.ToString();   // "Status : SUCCESS\nData : {...}\n"
//
// Reading: "status" as an integer (missing: 0 = ERROR); "data" as an object (missing: an empty
// object; any other value: null, an absent node); "errors" one SelvikError per element (missing
// or not an array: none). The shared SuccessResponse and FailResponse are built once; callers
// must not change them (copy them instead, as the default constructor does).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backoffice/requests/SELVIK_STATUS.h"
#include "backoffice/requests/SelvikError.h"
#include "core/json/JSONBasedClass.h"
#include "platform/JsonNode.h"

namespace Selvik::Services::DevTools::Request {

class APIResponse : public Libs::JSON::JSONBasedClass {
 public:
  // A copy of SuccessResponse (through its JSON form).
  APIResponse();
  explicit APIResponse(const Platform::JsonNode& json) { Init(json); }

  // {"status": 1}: an empty Data object and no errors.
  static const APIResponse& SuccessResponse();
  // {"status": 0}: an empty Data object and no errors.
  static const APIResponse& FailResponse();

  bool IsSuccess() const { return Status == ToCode(SELVIK_STATUS::SUCCESS); }

  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // {"data": Data (a JSON null when there is none), "status": Status, "errors": [{"code",
  // "message"}, ...]}: read back, it gives the same Data, so copies and cached envelopes keep it.
  Platform::JsonNode ToJSON() const override;
  // "Status : NAME\n", then "Data : json\n" when Data is set, then "Errors : [" with
  // "\tCode : NAME-or-number\n\tMessage : text\n" per error and "]" when there are errors.
  std::string ToString() const;

  std::int32_t Status = ToCode(SELVIK_STATUS::ERROR);
  // A JSON object, or an absent node (null) when the envelope's "data" was not an object.
  Platform::JsonNode Data;
  std::vector<SelvikError> Errors;
};

}  // namespace Selvik::Services::DevTools::Request
