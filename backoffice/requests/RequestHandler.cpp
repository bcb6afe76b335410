/*
 * Sends posts to the back office and turns each answer into a resolved or rejected promise. Post
 * and PostAsAdmin share one path: Init starts the SDK and gathers server, time-out and slugs into
 * a text map, the callback copies the parameters, adds the common fields and builds the URL, and
 * Send hands the result to the transport. ResolvePromise then reads the envelope and settles the
 * promise the caller already holds. An exception thrown while the post is being prepared rejects
 * that same promise instead of reaching the caller directly.
 */
#include "backoffice/requests/RequestHandler.h"
#include "platform/ErrorMessage.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>

#include "backoffice/http/LogMasking.h"
#include "backoffice/http/UrlEncoding.h"
#include "backoffice/http/WebRequest.h"
#include "backoffice/localization/LanguageConverter.h"
#include "backoffice/models/ApplicationController.h"
#include "backoffice/models/MemberController.h"
#include "backoffice/requests/SDK.h"
#include "core/logging/ShellLog.h"
#include "platform/Time.h"

namespace Selvik::Services::DevTools::Request {

namespace {

using Brevanta::ApplicationController;
using Brevanta::MemberController;
using Brevanta::WorkspaceSettings;
using Platform::JsonNode;
using Platform::Promise;
using Shell::LogSource;
using Shell::ShellLog;

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Keeps a missing setting apart from an empty one; GetURL picks the path segment by whether a slug
// is present.
std::optional<std::string> Find(const RequestHandler::Settings& settings, const std::string& key) {
  auto it = settings.find(key);
  if (it == settings.end()) return std::nullopt;
  return it->second;
}

// The settings' time-out as whole seconds; the map holds text, so a bad value fails the post.
int ParseTimeout(const RequestHandler::Settings& settings) {
  std::string text = Find(settings, "RequestTimeout").value_or("");
  int seconds = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Both checks are needed: from_chars stops at the first character that does not fit without
  // reporting an error, so "30s" would pass as 30 without the end test. A number too large for an
  // int comes back as an error.
  if (error != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("The request time-out \"" + text + "\" is not a whole number of seconds.");
  return seconds;
}

// The caller's object is copied: the common and admin fields (a token among them) must not leak
// into an object the caller keeps, pools or logs.
JsonNode CopyOfParameters(const JsonNode& parameters) {
  // Absent parameters become an empty object, so the common fields still have somewhere to go.
  if (parameters.IsAbsent()) return JsonNode::Object();
  if (!parameters.IsObject()) throw std::invalid_argument("The parameters of a back-office post must be a JSON object.");
  return parameters.AsObject().Clone();
}

// The exchange lines: credentials masked at any depth, never the raw text; built only when the
// line is written (the Web source is on).
using ForLog = Tools::NET::LogMasking::Masked;

// Slugs come from stored application records: one that could leave its path segment (a "/",
// "..", "?", "#") is refused rather than sent. An empty slug is allowed: it counts as given.
void CheckSlug(const std::optional<std::string>& slug, const char* what) {
  if (!slug || slug->empty() || Tools::NET::UrlEncoding::IsSafeSlug(*slug)) return;
  // Thrown inside the callback of Post or PostAsAdmin, this ends in their Catch: the promise is
  // rejected before anything is sent.
  throw std::invalid_argument(std::string("The ") + what + " slug \"" + *slug +
                              "\" cannot go into a URL path (letters, digits, \".\", \"_\" and \"-\" only).");
}

// Serves failures that come without a back-office error: the transport's own, an answer that is
// not an object, and a refusal with an empty error list.
void LogTransportFailure(const std::string& url, const std::string& text) {
  ShellLog::LogError(LogSource::Web, "[POST][<--][" + url + "] ERROR : " + text);
}

// Sends the prepared post and settles the caller's promise; shared by both kinds of post.
void Send(const std::string& url, const JsonNode& parameters, int timeoutSeconds, const RequestHandler::File& file,
          const Promise<APIResponse>& promise, bool isAdmin, RequestHandler::Environment environment,
          Platform::HttpHeaders headers = {}) {
  ShellLog::Log(LogSource::Web, "[POST][-->][" + std::to_string(Platform::Time::UtcNowMilliseconds()) + "][" + url + "]",
                ForLog(parameters));
  // The callbacks run after Send may have returned, so they capture copies of the URL and the
  // promise, not the references.
  Tools::NET::WebRequest::PostRequest(url, parameters, timeoutSeconds, file, std::move(headers))
      .Then(
          [url, promise, isAdmin, environment](const JsonNode& body) {
            RequestHandler::ResolvePromise(url, body, promise, isAdmin, environment);
          },
          [url, promise](const std::exception_ptr& error) {
            LogTransportFailure(url, Platform::ErrorMessage(error));
            promise.Reject(error);
          });
}

}  // namespace

Promise<RequestHandler::Settings> RequestHandler::Init(bool autoCreateAccount, std::optional<std::string> serverUrl,
                                                       bool isAdmin, bool useOrgSlug, bool useAppSlug,
                                                       Environment environment) {
  // Captured by value, since the callback can run after Init has returned and its arguments are
  // gone.
  return SDK::Init(autoCreateAccount, isAdmin, false).Then([=](const LoginResponse&) {
    std::shared_ptr<WorkspaceSettings> workspace = WorkspaceSettings::Get();
    Settings settings;
    // A server URL given by the caller wins over the workspace's URL for the environment.
    settings["ProdServerURL"] = serverUrl ? *serverUrl : workspace->GetUrl(environment);
    // The transport counts whole seconds; the workspace keeps milliseconds.
    settings["RequestTimeout"] = std::to_string(workspace->RequestTimeoutSeconds());
    // Without slugs, or without a selected application below, the map holds just the server and
    // the time-out, and GetURL falls back to "api".
    if (!useAppSlug && !useOrgSlug) return settings;
    std::shared_ptr<Brevanta::Application> application = ApplicationController::GetSelectedApplication();
    if (!application) return settings;
    if (useAppSlug) {
      settings["AppSlug"] = application->Slug;
      settings["VersionNumber"] = application->VersionNumber;
    }
    // Set for either flag, so useAppSlug yields "org.app" in the URL while useOrgSlug alone yields
    // "org".
    settings["OrgSlug"] = application->OrgSlug;
    return settings;
  });
}

Promise<APIResponse> RequestHandler::Post(const std::string& route, JsonNode parameters, bool needSDKInitialized,
                                          File file) {
  Promise<APIResponse> promise;
  // The flag does not skip Init, it only decides its first argument. "public" is matched anywhere
  // in the route: "/custom_user_data/get" with the flag set gives true, "/public/list" gives
  // false.
  const bool createAccount = needSDKInitialized && !Contains(route, "public");
  Init(createAccount, std::nullopt, false, true, true, std::nullopt)
      .Then([route, parameters, file, promise](const Settings& settings) {
        JsonNode fields = CopyOfParameters(parameters);
        // Set on the copy, so a caller that reuses its parameters does not carry an old timestamp
        // along.
        if (Contains(route, "signed")) fields.Set("timestamp", Platform::Time::UtcNowMilliseconds());
        AddParameters(fields, Find(settings, "VersionNumber"));
        std::string url = GetURL(route, Find(settings, "ProdServerURL").value_or(""), Find(settings, "OrgSlug"),
                                 Find(settings, "AppSlug"));
        Send(url, fields, ParseTimeout(settings), file, promise, false, std::nullopt);
      })
      .Catch([promise](const std::exception_ptr& error) { promise.Reject(error); });
  return promise;
}

Promise<APIResponse> RequestHandler::PostAsAdmin(const std::string& route, std::optional<std::string> serverUrl,
                                                 JsonNode parameters, bool useOrgSlug, bool useAppSlug,
                                                 bool noCredentials, File file, Environment environment,
                                                 Platform::HttpHeaders headers) {
  // Checked before Init, so a closed session fails at once without starting the SDK. With
  // noCredentials the check is skipped, though AddAdminParameters still adds the token of an open
  // session.
  if (!noCredentials && !MemberController::IsSessionOpen(environment)) {
    MemberController::GetSession(environment).Close();
    ShellLog::Log(LogSource::Web, kNotLoggedInMessage);
    return Promise<APIResponse>::Rejected(SelvikError(ERROR_STATUS::NOT_LOGGED_IN, kNotLoggedInMessage));
  }
  Promise<APIResponse> promise;
  // An admin post passes false for account creation, whatever the route.
  Init(false, std::move(serverUrl), true, useOrgSlug, useAppSlug, environment)
      .Then([route, parameters, file, promise, environment, headers](const Settings& settings) {
        JsonNode fields = CopyOfParameters(parameters);
        // Admin posts get their own fields in place of AddParameters', so they carry no app
        // version or language from here.
        AddAdminParameters(fields, environment);
        std::string url = GetURL(route, Find(settings, "ProdServerURL").value_or(""), Find(settings, "OrgSlug"),
                                 Find(settings, "AppSlug"));
        Send(url, fields, ParseTimeout(settings), file, promise, true, environment, headers);
      })
      .Catch([promise](const std::exception_ptr& error) { promise.Reject(error); });
  return promise;
}

std::string RequestHandler::GetURL(const std::string& route, const std::string& prodServerURL,
                                   const std::optional<std::string>& orgSlug, const std::optional<std::string>& appSlug) {
  // A full URL is used as it stands: server and slugs are ignored, and the slugs are not checked.
  if (route.starts_with("http://") || route.starts_with("https://")) return route;
  // Slugs come from stored application records: checked, so none can change the path.
  CheckSlug(orgSlug, "organisation");
  CheckSlug(appSlug, "application");
  std::string slugPart;
  if (orgSlug && appSlug)
    slugPart = *orgSlug + "." + *appSlug;
  else if (orgSlug)
    slugPart = *orgSlug;
  else if (appSlug)
    slugPart = *appSlug;
  else
    slugPart = "api";
  // No slash is put before the route, so it must start with its own. With slugs "org" and "app",
  // "/custom_user_data/get" becomes the server URL followed by "/org.app/custom_user_data/get";
  // without slugs the middle part is "/api".
  return prodServerURL + "/" + slugPart + route;
}

// The version comes from the selected application through Init, so a post made without one carries
// no "app_version".
JsonNode RequestHandler::AddParameters(JsonNode parameters, const std::optional<std::string>& versionNumber) {
  // Add leaves out null and empty values, so "app_version" is absent without a version.
  if (versionNumber) parameters.Add("app_version", *versionNumber);
  parameters.Add("language", Language::LanguageConverter::GetFromDictionnary(false));
  parameters.Add("device", "android");
  return parameters;
}

JsonNode RequestHandler::AddAdminParameters(JsonNode parameters, Environment environment) {
  const Brevanta::MemberSession& session = MemberController::GetSession(environment);
  parameters.Add("device", "editor");
  parameters.Add("deviceId", session.DeviceId);
  // A post with noCredentials can get here with a closed session, so the token is read only after
  // IsOpen.
  if (session.IsOpen()) parameters.Add("token", *session.Token);
  return parameters;
}

// Each path settles the promise once and returns: success resolves it, the others reject it.
// Callers get a SelvikError with a code when the envelope names an error, and a plain
// runtime_error otherwise.
void RequestHandler::ResolvePromise(const std::string& url, const JsonNode& body, const Promise<APIResponse>& promise,
                                    bool isAdmin, Environment environment) {
  if (!body.IsObject() || body.IsRecord()) {
    const std::string text = "The answer is not a JSON object.";
    LogTransportFailure(url, text);
    promise.Reject(std::runtime_error(text));
    return;
  }
  APIResponse response(body);
  ShellLog::Log(LogSource::Web, "[POST][<--][" + url + "]", ForLog(response.ToJSON()));
  if (response.IsSuccess()) {
    promise.Resolve(std::move(response));
    return;
  }
  // This guard has to stay ahead of front(), which needs at least one entry.
  if (response.Errors.empty()) {
    const std::string text = "The back office refused the request (status " + std::to_string(response.Status) +
                             ") without an error.";
    LogTransportFailure(url, text);
    promise.Reject(std::runtime_error(text));
    return;
  }
  // The first error alone decides the rejection; later ones are not passed on. For an admin post,
  // WRONG_TOKEN closes the session before the promise is rejected, so a handler already finds it
  // closed. The same code on a player post leaves the sessions alone.
  const SelvikError& error = response.Errors.front();
  // The session of the post's own environment: another environment's login stays.
  if (isAdmin && error.Code() == ToCode(ERROR_STATUS::WRONG_TOKEN)) MemberController::GetSession(environment).Close();
  promise.Reject(error);
}

}  // namespace Selvik::Services::DevTools::Request
