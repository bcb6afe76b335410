/*
 * Sends HTTP posts one at a time in the order they were queued. Enqueue appends a post and starts
 * a drain unless one is running; SendHead takes the head, and its answer or failure moves the
 * drain on through Answered. Queued posts are resolved through the main-thread executor, even when
 * the send failed. The queue and its flags live in a shared State behind one mutex, which is
 * released before anything is sent or resolved.
 */
#include "backoffice/http/HttpClientManager.h"
#include "platform/ErrorMessage.h"

#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/runtime/MainThreadExecutor.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

namespace Selvik::HTTPClient::Manager {

using Platform::HttpContent;
using Platform::HttpHeaders;
using Platform::HttpRequest;
using Platform::HttpResponse;
using Platform::HttpUrl;
using Platform::Promise;
using Shell::MainThreadExecutor;

// Held by shared_ptr and captured by the continuations of a send, so it lives until the last of
// them has run.
struct HttpClientManager::State {
  mutable std::mutex mutex;  // guards everything below
  std::deque<std::shared_ptr<QueueModel>> _requestQueue;
  bool _processingQueue = false;
  bool onTheWire = false;  // from taking a head until the drain takes the next or ends
  bool stopping = false;
  std::vector<Promise<void>> flushes;  // resolved when the running flush ends
};

namespace {

using State = HttpClientManager::State;

HttpRequest PostMessage(std::string url, const HttpHeaders& headers, HttpContent content) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers = headers;
  request.content = std::move(content);
  request.timeoutSeconds = HttpClientManager::kRequestTimeoutSeconds;
  return request;
}

HttpHeaders WithJsonAccept(std::optional<HttpHeaders> headers) {
  HttpHeaders copy = headers ? std::move(*headers) : HttpClientManager::RequestHeaders();
  // The match is exact: "application/json;q=0.9" does not count, and a second Accept value is
  // added beside it.
  for (const std::string& value : copy.GetAll("Accept"))
    if (value == "application/json") return copy;
  copy.Add("Accept", "application/json");
  return copy;
}

void CompleteInFrame(const std::shared_ptr<QueueModel>& model) {
  MainThreadExecutor::ExecuteInFrame([model] { model->Task.Resolve(model->ResponseMessage); });
}

void SendHead(const std::shared_ptr<State>& state);

// Sends heads until one is pending on the wire or the queue is empty. A send that fails at once
// (the client refusing it on its own thread) completes inside Send; looping here instead of
// recursing keeps a long queue of such failures off the stack.
void Drain(const std::shared_ptr<State>& state) {
  // Per thread, since only a nested call on the same stack has to be turned into a loop; an answer
  // arriving on another thread runs its own drain there.
  thread_local bool draining = false;
  thread_local bool again = false;
  if (draining) {
    again = true;
    return;
  }
  draining = true;
  do {
    // Cleared before the send, because a send that fails at once sets it from inside SendHead.
    // With A and B both refused, A's failure sets it, the second pass sends B, and the third finds
    // the queue empty.
    again = false;
    SendHead(state);
  } while (again);
  draining = false;
}

void Answered(const std::shared_ptr<State>& state, const std::shared_ptr<QueueModel>& model) {
  // Queue the answer before moving on: SendHead may find the queue empty and queue the flush's
  // resolution, which must come after it.
  CompleteInFrame(model);
  Drain(state);
}

void SendHead(const std::shared_ptr<State>& state) {
  std::shared_ptr<QueueModel> model;
  std::vector<Promise<void>> finished;
  {
    std::lock_guard lock(state->mutex);
    // The empty test and the clearing of _processingQueue share one lock. A post pushed earlier is
    // seen here; one pushed later finds the flag false and starts its own drain.
    if (state->stopping || state->_requestQueue.empty()) {
      state->_processingQueue = false;
      state->onTheWire = false;
      finished.swap(state->flushes);
    } else {
      model = state->_requestQueue.front();
      state->_requestQueue.pop_front();
      state->onTheWire = true;
    }
  }
  if (!model) {
    // After every answer of the drain: the executor keeps the order.
    for (auto& flush : finished) MainThreadExecutor::ExecuteInFrame([flush] { flush.Resolve(); });
    return;
  }
  Platform::HttpClient::Send(model->RequestMessage)
      .Then(
          [state, model](const HttpResponse& response) {
            model->ResponseMessage = response;
            Answered(state, model);
          },
          [state, model](std::exception_ptr error) {
            // ResponseMessage is left untouched on failure, so the caller's promise still
            // resolves, without a response. Answered has to run here too, or _processingQueue
            // would stay true and the queue would stop.
            Platform::Log::Error(std::string(HttpClientManager::kErrorPrefix) + Platform::ErrorMessage(error));
            Answered(state, model);
          });
}

// Results reach the main thread through the executor, which only the main thread can create.
void EnsureExecutor() {
  if (MainThreadExecutor::IsMainThread() && !MainThreadExecutor::instance()) MainThreadExecutor::initEngineThread(false);
}

template <class T>
Promise<T> RejectedInvalidEndpoint(std::string_view endpoint) {
  Promise<T> promise;
  promise.Reject(std::invalid_argument("Invalid URI: '" + std::string(endpoint) + "' is not an absolute http(s) URL"));
  return promise;
}

}  // namespace

// An IPv6 host such as "::1" goes in brackets so its colons are not taken for the port. Port 8443
// on https is written out and 443 is left off; an empty path becomes "/".
std::string UrlText(const HttpUrl& url) {
  std::string text = url.scheme + "://";
  text += url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  const int defaultPort = url.scheme == "https" ? 443 : 80;
  if (url.port != defaultPort) text += ":" + std::to_string(url.port);
  text += url.path.empty() ? "/" : url.path;
  if (!url.query.empty()) text += "?" + url.query;
  return text;
}

HttpClientManager& HttpClientManager::Instance() {
  static HttpClientManager instance;
  return instance;
}

HttpClientManager::HttpClientManager() : _state(std::make_shared<State>()) {}

Promise<HttpClientManager::Answer> HttpClientManager::PostJsonAsync(std::string_view endpoint, std::string json,
                                                                    std::optional<HttpHeaders> headers) {
  if (!HttpUrl::Parse(endpoint)) return RejectedInvalidEndpoint<Answer>(endpoint);
  return Enqueue(PostMessage(std::string(endpoint), WithJsonAccept(std::move(headers)), HttpContent::Text(std::move(json))));
}

Promise<HttpClientManager::Answer> HttpClientManager::PostJsonAsync(const HttpUrl& endpoint, std::string json,
                                                                    std::optional<HttpHeaders> headers) {
  return Enqueue(CreatePostMessage(endpoint, WithJsonAccept(std::move(headers)), HttpContent::Text(std::move(json))));
}

Promise<HttpClientManager::Answer> HttpClientManager::PostAsync(std::string_view endpoint, HttpContent content,
                                                                std::optional<HttpHeaders> headers) {
  if (!HttpUrl::Parse(endpoint)) return RejectedInvalidEndpoint<Answer>(endpoint);
  return Enqueue(PostMessage(std::string(endpoint), headers ? *headers : RequestHeaders(), std::move(content)));
}

Promise<HttpClientManager::Answer> HttpClientManager::PostAsync(const HttpUrl& endpoint, HttpContent content,
                                                                std::optional<HttpHeaders> headers) {
  return Enqueue(CreatePostMessage(endpoint, headers ? *headers : RequestHeaders(), std::move(content)));
}

HttpRequest HttpClientManager::CreatePostMessage(const HttpUrl& endpoint, const HttpHeaders& headers,
                                                 HttpContent content) {
  return PostMessage(UrlText(endpoint), headers, std::move(content));
}

Promise<HttpClientManager::Answer> HttpClientManager::Enqueue(HttpRequest request) {
  EnsureExecutor();
  auto model = std::make_shared<QueueModel>(std::move(request));
  {
    std::lock_guard lock(_state->mutex);
    _state->_requestQueue.push_back(model);
  }
  FlushRequestsQueue();
  return model->Task;
}

// The promise follows the drain only for the call that starts it. With an empty queue, a running
// drain or a shutdown under way it comes back already resolved, so it does not tell that earlier
// posts were answered.
Promise<void> HttpClientManager::FlushRequestsQueue() {
  Promise<void> done;
  bool start = false;
  {
    std::lock_guard lock(_state->mutex);
    if (!_state->_processingQueue && !_state->stopping && !_state->_requestQueue.empty()) {
      _state->_processingQueue = true;
      _state->flushes.push_back(done);
      start = true;
    }
  }
  if (!start) {
    done.Resolve();
    return done;
  }
  // Outside the lock: SendHead takes the same mutex, which is not recursive.
  Drain(_state);
  return done;
}

std::size_t HttpClientManager::QueuedCount() const {
  std::lock_guard lock(_state->mutex);
  return _state->_requestQueue.size() + (_state->onTheWire ? 1 : 0);
}

bool HttpClientManager::IsProcessingQueue() const {
  std::lock_guard lock(_state->mutex);
  return _state->_processingQueue;
}

void HttpClientManager::Shutdown() {
  std::deque<std::shared_ptr<QueueModel>> waiting;
  {
    std::lock_guard lock(_state->mutex);
    // Set before the client is shut down, so the continuation of the rejected post ends the drain
    // instead of sending another. The waiting posts are taken out under the same lock, to be
    // completed below without a response.
    _state->stopping = true;
    waiting.swap(_state->_requestQueue);
  }
  // The post on the wire rejects with "HTTP client shut down" on the worker before it is
  // joined: its continuation logs it, completes it with none and ends the drain.
  Platform::HttpClient::Shutdown();
  for (auto& model : waiting) CompleteInFrame(model);

  std::vector<Promise<void>> finished;
  bool restart;
  {
    std::lock_guard lock(_state->mutex);
    _state->stopping = false;
    _state->_processingQueue = false;
    _state->onTheWire = false;
    finished.swap(_state->flushes);
    restart = !_state->_requestQueue.empty();  // posted from another thread meanwhile
  }
  for (auto& flush : finished) MainThreadExecutor::ExecuteInFrame([flush] { flush.Resolve(); });
  // While stopping was set, Enqueue could add a post but not start a drain; without this call it
  // would wait for the next post or flush.
  if (restart) FlushRequestsQueue();
}

}  // namespace Selvik::HTTPClient::Manager
