// SDK: the back-office client's entry: the cached initialisation that every post waits for, the
// start-up of the client's services, and a ping of the production server.
//
//   SDK::Init(/*autoCreateAccount=*/false).Then([](const LoginResponse&) { /* ready */ });
//   SDK::InitServices();    // start-up: both initialisations, failures logged, resolves true
//   SDK::Ping().Then([](const Platform::JsonNode& answer) { ... });
//
// No player login exists: initialisation resolves with LoginResponse::ValidResponse(). The first
// initialisation that asks for account creation (or the first one after a failure) flushes the
// offline request pool once; a failed flush is logged and initialisation goes on. Main thread
// only; the state is not locked.
#pragma once

#include "backoffice/requests/LoginResponse.h"
#include "platform/JsonNode.h"
#include "platform/Promise.h"

namespace Selvik::Services::DevTools::Request {

class SDK {
 public:
  SDK() = delete;

  // isSDKInit: a promise resolved at once with ValidResponse. A stored initialisation that has
  // not failed: with autoCreateAccount that stored promise, without it a fresh resolved one.
  // Otherwise a new initialisation is started and stored (isAdmin changes nothing).
  static Platform::Promise<LoginResponse> Init(bool autoCreateAccount = true, bool isAdmin = false,
                                               bool isSDKInit = false);
  // Init with and then without account creation, each failure logged; resolves true.
  static Platform::Promise<bool> InitServices();
  // A form POST with no fields to the production server's root URL; the raw answer.
  static Platform::Promise<Platform::JsonNode> Ping();
  // Nothing to clear.
  static void ClearCache() {}

  // Whether the stored initialisation failed.
  static bool HasFailed();
#ifdef PARVENZA_TEST_HOOKS
  // Tests: no initialisation stored, not failed (a restart).
  static void ResetForTests();
#endif
};

}  // namespace Selvik::Services::DevTools::Request
