/*
 * Keeps one initialisation run for the whole process and hands its promise to later callers, so
 * the offline pool is flushed by the run that starts it and not by every post. A failed run sets a
 * flag that makes the next call start over. Start-up chains two such calls and turns their
 * failures into values so that it can carry on.
 */
#include "backoffice/requests/SDK.h"
#include "platform/ErrorMessage.h"

#include <exception>
#include <optional>
#include <string>

#include "backoffice/http/WebRequest.h"
#include "backoffice/models/ApplicationController.h"
#include "backoffice/requests/DataLoader.h"
#include "core/logging/ShellLog.h"
#include "core/persistence/WorkspaceSettings.h"
#include "platform/TestHooks.h"

namespace Selvik::Services::DevTools::Request {

namespace {

using Platform::Promise;
using Shell::ShellLog;

// A rejected promise stays in initPromise until the next start replaces it; hasFailed is what
// tells it from a usable one.
struct State {
  std::optional<Promise<LoginResponse>> initPromise;
  bool hasFailed = false;
};

State& state() {
  static State instance;
  return instance;
}

}  // namespace

Promise<LoginResponse> SDK::Init(bool autoCreateAccount, bool isAdmin, bool isSDKInit) {
  if (isSDKInit) return Promise<LoginResponse>::Resolved(LoginResponse::ValidResponse());
  State& s = state();
  // A run still pending counts too: without autoCreateAccount the caller goes on at once, with it
  // the caller waits for that run.
  if (s.initPromise && !s.hasFailed) {
    if (!autoCreateAccount) return Promise<LoginResponse>::Resolved(LoginResponse::ValidResponse());
    return *s.initPromise;
  }
  // Cleared before the chain is built, so a failure recorded by the Catch below is not
  // overwritten.
  s.hasFailed = false;
  Brevanta::ApplicationController::GetSelectedApplication();
  Promise<LoginResponse> chain = Promise<void>::All({}).Then([autoCreateAccount]() -> Promise<LoginResponse> {
    if (!autoCreateAccount) return Promise<LoginResponse>::Resolved(LoginResponse::ValidResponse());
    // Both outcomes become ValidResponse, so a rejected flush leaves hasFailed false and later
    // calls do not repeat it.
    return DataLoader::FlushRequestsPool(true).Then(
        [](bool) { return LoginResponse::ValidResponse(); },
        [](const std::exception_ptr& error) {
          ShellLog::LogError("Failed to flush the requests queue");
          ShellLog::LogError(Platform::ErrorMessage(error));
          return LoginResponse::ValidResponse();
        });
  });
  s.initPromise = chain;
  chain.Catch([](const std::exception_ptr& error) {
    ShellLog::LogError(Platform::ErrorMessage(error));
    state().hasFailed = true;
  });
  return chain;
}

Promise<bool> SDK::InitServices() {
  // Each Catch returns a value, so the next step runs either way. After a success the second Init
  // resolves at once from the stored run; after a failure it starts a new one, without a flush.
  return Init(true, false, false)
      .Catch([](const std::exception_ptr& error) {
        ShellLog::LogError("Failed to init the SDK with account creation");
        ShellLog::LogError(Platform::ErrorMessage(error));
        return LoginResponse::InvalidResponse();
      })
      .Then([](const LoginResponse&) {
        return Init(false, false, false).Catch([](const std::exception_ptr& error) {
          ShellLog::LogError("Failed to init the SDK without account creation");
          ShellLog::LogError(Platform::ErrorMessage(error));
          return LoginResponse::InvalidResponse();
        });
      })
      .Then([](const LoginResponse&) {
        Brevanta::ApplicationController::GetSelectedApplication();
        return true;
      });
}

Promise<Platform::JsonNode> SDK::Ping() {
  auto workspace = Brevanta::WorkspaceSettings::Get();
  const std::string url = workspace->GetUrl(Brevanta::WorkspaceSettings::ENVIRONMENT::PRODUCTION) + "/";
  return Tools::NET::WebRequest::PostRequest(url, Platform::JsonNode::Object(), workspace->RequestTimeoutSeconds(),
                                             nullptr);
}

bool SDK::HasFailed() { return state().hasFailed; }

#ifdef PARVENZA_TEST_HOOKS
void SDK::ResetForTests() { state() = State{}; }
PARVENZA_TEST_RESET("Selvik::Services::DevTools::Request::SDK", State, &SDK::ResetForTests);
#endif

}  // namespace Selvik::Services::DevTools::Request
