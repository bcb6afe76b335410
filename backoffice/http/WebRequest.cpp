/*
 * Starts GETs and form posts through Platform::WebRequests and turns each answer into a promise of
 * parsed JSON or of text. Each request creates its own promise, hands copies of it to the success
 * and failure continuations and returns at once; nothing is kept between calls. Both downloads go
 * through DownloadText, which, like PostRequest, turns an error status into a rejection, while
 * GetRequest parses the body whatever the status. BuildQueryString sends nothing and reports a bad
 * URL by throwing.
 */
#include "backoffice/http/WebRequest.h"
#include "platform/ErrorMessage.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "backoffice/http/HttpStatusError.h"
#include "backoffice/http/LogMasking.h"
#include "backoffice/http/UrlEncoding.h"
#include "core/logging/ShellLog.h"
#include "core/runtime/MainThreadExecutor.h"
#include "platform/FormData.h"
#include "platform/HttpUrl.h"
#include "platform/WebRequests.h"

namespace Selvik::Tools::NET {
namespace {

using Platform::HttpResponse;
using Platform::JsonNode;
using Platform::Promise;
using Services::DevTools::Request::FormFile;
using Shell::LogSource;
using Shell::MainThreadExecutor;
using Shell::ShellLog;

// A refusal found before anything was sent still settles on the main thread, in a later
// frame, like every answer: callers attach their continuations after the call either way.
template <class T>
void RejectInFrame(const Promise<T>& promise, std::exception_ptr error) {
  // The lambda holds copies because the caller's locals are gone by the time it runs.
  MainThreadExecutor::ExecuteInFrame([promise, error] { promise.Reject(error); });
}

// The form of a post, or the reason it cannot be sent.
std::exception_ptr BuildForm(const JsonNode& parameters, const FormFile* file, Platform::FormData& form) {
  // A null file means a post without one; a file whose Bytes are missing refuses the whole post.
  if (file) {
    if (!file->Bytes) {
      return std::make_exception_ptr(std::invalid_argument(
          "The file '" + file->Path.value_or(file->Name.value_or("")) + "' could not be read; the post was not sent."));
    }
    form.AddFile("file", file->Name.value_or(""), *file->Bytes, file->MimeType.value_or(""));
  }
  if (!parameters.IsAbsent() && (!parameters.IsObject() || parameters.IsArray()))
    return std::make_exception_ptr(std::invalid_argument("The parameters of a post must be a JSON object."));
  // A record stands for its ToJSON object.
  JsonNode fields = parameters.IsRecord() ? parameters.AsObject() : parameters;
  // Only the parameters are counted, so a post with a file and no parameters carries "Fill" beside
  // the file.
  if (fields.Count() == 0) {
    form.AddField("Fill", "Empty");
    return nullptr;
  }
  // A null member may be met after earlier fields were added; PostRequest then drops the
  // half-filled form unsent.
  for (auto [key, value] : fields.Members()) {
    if (value.IsNull()) {
      return std::make_exception_ptr(
          std::invalid_argument("The parameter '" + key + "' is null; a form field needs a text. The post was not sent."));
    }
    form.AddField(key, value.Value());
  }
  // A null exception_ptr means the form is complete.
  return nullptr;
}

// A GET whose answer is wanted only with a success status.
Promise<std::string> DownloadText(std::string url) {
  Promise<std::string> result;
  Platform::WebRequests::Get(std::move(url), {}, WebRequest::kGetTimeoutSeconds)
      .Response()
      .Then(
          [result](const HttpResponse& response) {
            // The limit is 400, so a 399 would still resolve with its body.
            if (response.status >= 400)
              result.Reject(HttpStatusError(response));
            else
              result.Resolve(response.body);
          },
          [result](std::exception_ptr error) { result.Reject(error); });
  return result;
}

}  // namespace

Promise<JsonNode> WebRequest::GetRequest(std::string url) {
  Promise<JsonNode> result;
  // The status is not tested: a 404 with a JSON body resolves just like a 200, and the caller gets
  // no status to tell them apart.
  Platform::WebRequests::Get(std::move(url), {}, kGetTimeoutSeconds)
      .Response()
      .Then([result](const HttpResponse& response) { result.Resolve(JsonNode::Parse(response.body)); },
            [result](std::exception_ptr error) {
              ShellLog::Log(Platform::ErrorMessage(error));
              result.Reject(error);
            });
  return result;
}

Promise<JsonNode> WebRequest::PostRequest(std::string url, const JsonNode& parameters, int requestTimeout,
                                          std::shared_ptr<const FormFile> file, Platform::HttpHeaders headers) {
  Promise<JsonNode> result;
  Platform::FormData form;
  // The pointer tests true only when it holds an error, so a complete form goes on to the send.
  if (auto refused = BuildForm(parameters, file.get(), form)) {
    RejectInFrame(result, refused);
    return result;
  }
  Platform::WebRequests::PostForm(std::move(url), form, requestTimeout, std::move(headers))
      .Response()
      .Then(
          [result](const HttpResponse& response) {
            if (response.status >= 400)
              result.Reject(HttpStatusError(response));
            else
              result.Resolve(JsonNode::Parse(response.body));
          },
          [result](std::exception_ptr error) { result.Reject(error); });
  return result;
}

Promise<std::string> WebRequest::DownloadTextFile(std::string url) { return DownloadText(std::move(url)); }

Promise<JsonNode> WebRequest::DownloadJSON(std::string url) {
  Promise<JsonNode> result;
  // The URL is copied rather than moved because the continuation needs it later for its error
  // text. A failed download goes to the second handler, so its WebError or HttpStatusError reaches
  // the caller instead of the parse error.
  DownloadText(url).Then(
      [result, url](const std::string& text) {
        // Logged before parsing, so a text that turns out not to be an object can still be seen in
        // the log.
        ShellLog::Log(LogSource::Web, "Content :", LogMasking::MaskedBody(text));
        JsonNode node = JsonNode::Parse(text);
        // An array or a plain value is no more the object the caller wants than a bad text.
        if (!node.IsObject()) {
          result.Reject(std::runtime_error("Can't parse content at url : " + url));
          return;
        }
        result.Resolve(node);
      },
      [result](std::exception_ptr error) { result.Reject(error); });
  return result;
}

std::string WebRequest::BuildQueryString(const std::string& url, const JsonNode& queryStrings) {
  // Thrown straight to the caller, since there is no promise here to reject.
  if (!Platform::HttpUrl::Parse(url)) throw std::invalid_argument("Not an absolute http(s) URL: '" + url + "'");

  std::string pairs;
  for (auto [key, value] : queryStrings.Members()) {
    // Each pair holds at least its "=", so empty text here means the first pair, even after an
    // empty key and value.
    if (!pairs.empty()) pairs += '&';
    pairs += UrlEncoding::EncodeComponent(key);
    pairs += '=';
    pairs += UrlEncoding::EncodeComponent(value.Value());
  }
  // Without this return, a URL with nothing to add would still gain a "?" or "&".
  if (pairs.empty()) return url;

  // The query goes before a fragment.
  auto hash = url.find('#');
  // With no "#", find gives npos and substr takes the whole URL.
  std::string base = url.substr(0, hash);
  std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
  // Only the part before the fragment is searched, so a "?" inside the fragment does not count as
  // a query. A URL ending in "/p?a=1#top" with the member b=2 has a base ending in "1", gets "&",
  // and ends in "/p?a=1&b=2#top".
  if (base.find('?') == std::string::npos)
    base += '?';
  else if (base.back() != '?' && base.back() != '&')
    base += '&';
  return base + pairs + fragment;
}

}  // namespace Selvik::Tools::NET
