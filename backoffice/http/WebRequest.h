// WebRequest: the framework's thin layer over the engine's web requests: a GET answered with
// parsed JSON, a form POST with a time-out and an optional file, a text and a JSON download,
// and the query-string builder. Every promise settles on the main thread, in a later frame.
//
//   WebRequest::GetRequest(settings->LocationUrl()).Then([](const Platform::JsonNode& answer) { ... });
//   WebRequest::PostRequest(url, parameters, workspace->RequestTimeoutSeconds(), file);
//   std::string link = WebRequest::BuildQueryString(base, query);   // keys and values encoded
//
// Answers and failures:
// - GetRequest resolves with the body parsed as JSON whatever the HTTP status (an absent node
//   when the body is not JSON); it rejects only when no answer came, with the platform's
//   Platform::WebError ("Cannot resolve destination host", "Request timeout", ...), whose text
//   is also logged as an untagged info line.
// - PostRequest and DownloadTextFile reject on no answer (WebError) and on an HTTP error status
//   (HttpStatusError, what() "HTTP/1.1 500 Internal Server Error"); otherwise they resolve with
//   the parsed body / the text. DownloadJSON rejects with std::runtime_error
//   "Can't parse content at url : " + url when the text is not a JSON object.
//
// Time-outs are whole seconds for the whole exchange. A GET or download is bounded by
// kGetTimeoutSeconds; a post by its requestTimeout (0 or less: the transport's default of 30 s).
// Time-outs kept in milliseconds (WorkspaceSettings::RequestTimeout) must be converted first:
// pass WorkspaceSettings::RequestTimeoutSeconds(). TLS peer and host verification are always on.
//
// Requests start at the next frame's web pump; nothing is queued or locked here, so any number
// may be in flight at once. Calls are safe from any thread.
#pragma once

#include <memory>
#include <string>

#include "backoffice/http/FormFile.h"
#include "platform/HttpHeaders.h"
#include "platform/JsonNode.h"
#include "platform/Promise.h"

namespace Selvik::Tools::NET {

class WebRequest {
 public:
  WebRequest() = delete;

  // Bound of a GET or a download (the engine has none of its own here).
  static constexpr int kGetTimeoutSeconds = 30;
  // A post's default: the workspace settings' default of 5000 ms, in seconds.
  static constexpr int kDefaultPostTimeoutSeconds = 5;

  static Platform::Promise<Platform::JsonNode> GetRequest(std::string url);

  // The form: the parameters' members in order as text fields (a string as it is, a number as
  // decimal text, a boolean as "true"/"false", an object or array as compact JSON); no member
  // at all gives the one field "Fill" = "Empty", so a form is never empty. Absent parameters
  // count as an empty object. With a file, the form is multipart and carries it as the field
  // "file" under its name and type; otherwise it is URL-encoded.
  //
  // Refused, with the promise rejected and nothing sent: parameters that are not an object, a
  // member whose value is JSON null (it has no text form: std::invalid_argument naming the key),
  // and a file without bytes (FromPath of a file that could not be read). `headers` go with the
  // request (the offline pool's Idempotency-Key); a bad one is refused the same way.
  static Platform::Promise<Platform::JsonNode> PostRequest(
      std::string url, const Platform::JsonNode& parameters = {}, int requestTimeout = kDefaultPostTimeoutSeconds,
      std::shared_ptr<const Services::DevTools::Request::FormFile> file = nullptr, Platform::HttpHeaders headers = {});

  static Platform::Promise<std::string> DownloadTextFile(std::string url);

  // The text download, logged under source Web as "Content : " + the text (credentials
  // masked), then parsed; resolves with the JSON object.
  static Platform::Promise<Platform::JsonNode> DownloadJSON(std::string url);

  // url followed by the members of queryStrings as key=value pairs joined by "&", in order, keys
  // and values percent-encoded (RFC 3986); a value's text as in a form field, "" for null. The
  // pairs follow "?" when the URL has no query, nothing more when it ends in "?" or "&", "&"
  // otherwise; a fragment ("#...") stays at the end. No member (or no object) gives the URL
  // unchanged. Throws std::invalid_argument for a text that is not an absolute http(s) URL.
  static std::string BuildQueryString(const std::string& url, const Platform::JsonNode& queryStrings);
};

}  // namespace Selvik::Tools::NET
