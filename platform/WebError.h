// WebError: why a web request or an HTTP client request got no answer. Promises of HTTP
// answers reject with it; what() is a fixed text per kind that callers may key on.
//
//   transfer.Response().Catch([](std::exception_ptr e) {
//     try { std::rethrow_exception(e); } catch (const Platform::WebError& w) { w.Kind(); w.what(); }
//   });
#pragma once

#include <stdexcept>
#include <string>

namespace Platform {

enum class WebErrorKind {
  InvalidRequest,     // bad URL, method or header: nothing was sent
  CannotResolveHost,  // the host name has no address
  CannotConnect,      // no connection to the host
  Timeout,            // the time-out of the request passed
  ConnectionDropped,  // the connection closed before the answer was complete
  SecureConnection,   // TLS failed (handshake, certificate, host name)
  TooManyRedirects,
  AnswerTooLarge,     // the answer exceeded the in-memory limit
  FileError,          // a download could not write its file
  Aborted,            // Abort() on the request
  ShutDown,           // the HTTP client shut down with the request unanswered
  Other,
};

class WebError : public std::runtime_error {
 public:
  WebError(WebErrorKind kind, const std::string& text) : std::runtime_error(text), _kind(kind) {}

  WebErrorKind Kind() const { return _kind; }

  // The fixed texts.
  static constexpr const char* kCannotResolveHost = "Cannot resolve destination host";
  static constexpr const char* kCannotConnect = "Cannot connect to destination host";
  static constexpr const char* kTimeout = "Request timeout";
  static constexpr const char* kConnectionDropped = "Connection dropped before the answer was complete";
  static constexpr const char* kAborted = "Request aborted";
  static constexpr const char* kShutDown = "HTTP client shut down";
  static constexpr const char* kTooManyRedirects = "Too many redirects";
  static constexpr const char* kAnswerTooLarge = "Answer too large";
  // Kind SecureConnection: a redirect chain that reached https led back to http.
  static constexpr const char* kInsecureRedirect = "Redirect from https to http refused";

 private:
  WebErrorKind _kind;
};

}  // namespace Platform
