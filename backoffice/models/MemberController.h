// MemberController: the staff member sessions, one per back-office environment. The request
// handler refuses admin requests unless the current environment's session is open, sends its
// device id and token with them, and logs out when the back office calls the token wrong.
//
//   if (!MemberController::IsSessionOpen()) return Reject(607, "You are not logged in.");
//   const MemberSession& session = MemberController::GetSession();
//   MemberController::LogOut();   // the token goes, the device id stays
//
// The sessions exist from the first use (PRODUCTION and LOCAL, both closed) and live in memory
// for the run. Main thread only.
#pragma once

#include <map>
#include <optional>

#include "backoffice/models/MemberSession.h"
#include "core/persistence/WorkspaceSettings.h"

namespace Selvik::Services::Brevanta {

class MemberController {
 public:
  using ENVIRONMENT = WorkspaceSettings::ENVIRONMENT;

  MemberController() = delete;

  // Every environment's session; the map never changes, only the sessions' fields do.
  static std::map<ENVIRONMENT, MemberSession>& SESSIONS();
  // The session of the environment; none given means WorkspaceSettings::GetEnvironment().
  static MemberSession& GetSession(std::optional<ENVIRONMENT> environment = std::nullopt);
  static bool IsSessionOpen(std::optional<ENVIRONMENT> environment = std::nullopt) {
    return GetSession(environment).IsOpen();
  }
  // Closes the current environment's session.
  static void LogOut() { GetSession().Close(); }
};

}  // namespace Selvik::Services::Brevanta
