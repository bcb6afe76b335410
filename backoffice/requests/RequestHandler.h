// RequestHandler: turns a back-office route and a JSON object of parameters into a form POST
// against the back-office server, with the common fields, logs the exchange with credentials
// masked, and settles the caller's promise from the response envelope (APIResponse).
//
//   RequestHandler::Post("/public/cross_promotion/get", params)
//       .Then([](const APIResponse& r) { use(r.Data); })                 // only Status 1 resolves
//       .Catch([](std::exception_ptr e) { /* SelvikError, or the transport's WebError */ });
//
// Two kinds of post: an ordinary one (fields "app_version", "language", "device" = "android")
// and an admin one for staff tooling, which needs the member session of its environment open
// (else SelvikError 607 "You are not logged in.") and carries "device" = "editor", "deviceId"
// and "token". The URL is server + "/" + slug part + route; the slugs are checked before they
// go into the path. The caller's parameter object is never changed: the fields are added to a
// copy, so a request kept for replay never holds a token.
//
// Everything runs on the main thread: posts are started there and the transport settles its
// promise in the frame loop. No state is kept between posts; the workspace settings and the
// selected application are read again for every post.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backoffice/http/FormFile.h"
#include "backoffice/requests/APIResponse.h"
#include "core/persistence/WorkspaceSettings.h"
#include "platform/HttpHeaders.h"
#include "platform/JsonNode.h"
#include "platform/Promise.h"

namespace Selvik::Services::DevTools::Request {

class RequestHandler {
 public:
  using ENVIRONMENT = Brevanta::WorkspaceSettings::ENVIRONMENT;
  // Absent: the current environment (WorkspaceSettings::GetEnvironment).
  using Environment = std::optional<ENVIRONMENT>;
  // "ProdServerURL", "RequestTimeout" (whole seconds), and with a selected application
  // "AppSlug", "VersionNumber" (with useAppSlug) and "OrgSlug" (with either slug flag).
  using Settings = std::map<std::string, std::string>;
  using File = std::shared_ptr<const FormFile>;

  RequestHandler() = delete;

  static constexpr const char* kNotLoggedInMessage = "You are not logged in.";

  // The settings of one post, after the SDK initialisation (SDK::Init(autoCreateAccount)).
  static Platform::Promise<Settings> Init(bool autoCreateAccount, std::optional<std::string> serverUrl = std::nullopt,
                                          bool isAdmin = false, bool useOrgSlug = true, bool useAppSlug = true,
                                          Environment environment = std::nullopt);

  // Resolves with an envelope of Status 1; rejects with its first SelvikError when the back
  // office refused, with the transport's error when it did not answer (or answered an HTTP error
  // status or a body that is no envelope), and with std::invalid_argument for parameters the
  // form cannot carry (a JSON null value) or a slug that cannot go into a URL path; nothing is
  // sent then. A route containing "public" never creates an account first.
  static Platform::Promise<APIResponse> Post(const std::string& route, Platform::JsonNode parameters = {},
                                             bool needSDKInitialized = true, File file = nullptr);

  // As Post, with the admin fields; rejects at once with SelvikError 607 (and closes that
  // environment's session) unless noCredentials is set or the session is open. An answer with
  // code 601 (WRONG_TOKEN) closes the session of the post's environment. `headers` go with the
  // request (the offline pool sends its Idempotency-Key).
  static Platform::Promise<APIResponse> PostAsAdmin(const std::string& route,
                                                    std::optional<std::string> serverUrl = std::nullopt,
                                                    Platform::JsonNode parameters = {}, bool useOrgSlug = true,
                                                    bool useAppSlug = true, bool noCredentials = false,
                                                    File file = nullptr, Environment environment = std::nullopt,
                                                    Platform::HttpHeaders headers = {});

  // A route starting with "http://" or "https://" unchanged; otherwise prodServerURL + "/" +
  // (orgSlug + "." + appSlug, orgSlug, appSlug or "api": a slug given counts, even empty) + route.
  // Throws std::invalid_argument for a slug that could leave its path segment (only letters,
  // digits, ".", "_" and "-", and no "." or ".." alone).
  static std::string GetURL(const std::string& route, const std::string& prodServerURL,
                            const std::optional<std::string>& orgSlug = std::nullopt,
                            const std::optional<std::string>& appSlug = std::nullopt);

  // Adds "app_version" (when known), "language" ("fr" or "en") and "device" = "android" to the
  // object itself, replacing fields of those names; returns it.
  static Platform::JsonNode AddParameters(Platform::JsonNode parameters, const std::optional<std::string>& versionNumber);
  // Adds "device" = "editor", the session's "deviceId" (when not empty) and, when the session of
  // the environment is open, its "token"; returns the object.
  static Platform::JsonNode AddAdminParameters(Platform::JsonNode parameters, Environment environment = std::nullopt);

  // Settles the promise from the body: resolved with an envelope of Status 1, rejected with the
  // first error otherwise (with isAdmin and code 601, the environment's session is closed
  // first). A body that is no JSON object, or an error envelope without errors, fails as the
  // transport does: the "[POST][<--][url] ERROR : " line and a rejection.
  static void ResolvePromise(const std::string& url, const Platform::JsonNode& body,
                             const Platform::Promise<APIResponse>& promise, bool isAdmin = false,
                             Environment environment = std::nullopt);
};

}  // namespace Selvik::Services::DevTools::Request
