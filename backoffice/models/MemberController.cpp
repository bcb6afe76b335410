#include "backoffice/models/MemberController.h"

namespace Selvik::Services::Brevanta {

std::map<MemberController::ENVIRONMENT, MemberSession>& MemberController::SESSIONS() {
  static std::map<ENVIRONMENT, MemberSession> sessions = [] {
    std::map<ENVIRONMENT, MemberSession> made;
    for (ENVIRONMENT environment : WorkspaceSettings::kAllEnvironments) made.emplace(environment, MemberSession(environment));
    return made;
  }();
  return sessions;
}

MemberSession& MemberController::GetSession(std::optional<ENVIRONMENT> environment) {
  // Every ENVIRONMENT member has a session, so at() finds one for any value the enum names.
  return SESSIONS().at(environment.value_or(WorkspaceSettings::GetEnvironment()));
}

}  // namespace Selvik::Services::Brevanta
