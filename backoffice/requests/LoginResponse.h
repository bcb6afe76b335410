// LoginResponse: the envelope the SDK initialisation resolves with. No player login exists in
// this system: the shared ValidResponse and InvalidResponse are all it ever carries.
//
//   SDK::Init().Then([](const LoginResponse& login) { if (login.IsSuccess()) ...; });
//   LoginResponse copy(APIResponse::SuccessResponse());   // IsNewUser false, no MergeFrom
//   bool fresh = LoginResponse::ValidResponse().IsNewUser;
#pragma once

#include <optional>
#include <string>

#include "backoffice/requests/APIResponse.h"

namespace Selvik::Services::DevTools::Request {

class LoginResponse : public APIResponse {
 public:
  LoginResponse() = default;
  // The envelope copied through its JSON form; with Data set, IsNewUser = data "new_user" as a
  // bool and MergeFrom = data "mergeFrom" as text (none when missing).
  explicit LoginResponse(const APIResponse& response);

  // Built from SuccessResponse and FailResponse, once; callers must not change them.
  static const LoginResponse& ValidResponse();
  static const LoginResponse& InvalidResponse();

  bool IsNewUser = false;
  std::optional<std::string> MergeFrom;
};

}  // namespace Selvik::Services::DevTools::Request
