/*
 * Turns a plain envelope into a login envelope by rebuilding the base from a clone of its JSON and
 * reading two more fields from its data.
 */
#include "backoffice/requests/LoginResponse.h"

namespace Selvik::Services::DevTools::Request {

LoginResponse::LoginResponse(const APIResponse& response) : APIResponse(response.ToJSON().Clone()) {
  // Without data both fields keep their defaults, false and none.
  if (response.Data.IsAbsent()) return;
  IsNewUser = response.Data["new_user"].AsBool();
  if (Platform::JsonNode merge = response.Data["mergeFrom"]; !merge.IsAbsent()) MergeFrom = merge.Value();
}

const LoginResponse& LoginResponse::ValidResponse() {
  static const LoginResponse response(APIResponse::SuccessResponse());
  return response;
}

const LoginResponse& LoginResponse::InvalidResponse() {
  static const LoginResponse response(APIResponse::FailResponse());
  return response;
}

}  // namespace Selvik::Services::DevTools::Request
