#include "backoffice/models/MemberController.h"

#include "platform/TestHooks.h"

namespace Selvik::Services::Brevanta {

std::map<MemberController::ENVIRONMENT, MemberSession>& MemberController::SESSIONS() {
  static std::map<ENVIRONMENT, MemberSession> sessions = [] {
    std::map<ENVIRONMENT, MemberSession> made;
    for (ENVIRONMENT environment : WorkspaceSettings::kAllEnvironments) made.emplace(environment, MemberSession(environment));
    return made;
  }();
  return sessions;
}
// Every session closed again (the state a new run starts in).
PARVENZA_TEST_RESET("Selvik::Services::Brevanta::MemberController", State, [] {
  for (auto& [environment, session] : MemberController::SESSIONS()) session.Open(Platform::JsonNode());
});

MemberSession& MemberController::GetSession(std::optional<ENVIRONMENT> environment) {
  // Every ENVIRONMENT member has a session, so at() finds one for any value the enum names.
  return SESSIONS().at(environment.value_or(WorkspaceSettings::GetEnvironment()));
}

}  // namespace Selvik::Services::Brevanta
