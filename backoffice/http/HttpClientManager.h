// HttpClientManager: the one general-purpose HTTP client of the game, for posts that carry their
// own headers (the analytics publisher's batches and its token requests). Posts wait in one
// first-in, first-out queue and are sent strictly one at a time, over the process-wide
// Platform::HttpClient (one kept-alive connection per host, TLS 1.2+ with peer and host
// verification, 20 s per send); each caller gets the raw answer to its own post.
//
//   Platform::HttpHeaders headers = HttpClientManager::RequestHeaders();
//   headers.Set("Authorization", "Bearer " + token);
//   HttpClientManager::Instance().PostJsonAsync(topicUrl, body, headers).Then([](const HttpClientManager::Answer& a) { ... });
//
// Answers: the promise resolves with the answer whatever its status (the caller tests
// IsSuccess itself), or with none (std::nullopt) when no answer came: no network, name
// resolution, time-out, a refused header, a shut-down client; the failure is then logged as the
// error "HTTPCLIENTMANAGER ERROR: " + its text. It rejects only for an endpoint that is not an
// absolute http(s) URL, at once and with nothing queued.
//
// Threads: posts may be started from any thread (the queue has its lock). Sends and the drain
// of the queue run on the HTTP client's worker, so the next post leaves as soon as the previous
// one is answered, not at the next frame; every caller's promise, and a flush's, is completed
// on the main thread through MainThreadExecutor (in the next frame step), in the order posted.
//
// Lifetime: the manager lives for the whole run. Shutdown() aborts the post on the wire, ends
// every waiting post with none and joins the worker; the next post starts it again. At process
// exit the platform's client joins its worker without completing anything.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backoffice/http/QueueModel.h"
#include "platform/HttpContent.h"
#include "platform/HttpHeaders.h"
#include "platform/HttpRequest.h"
#include "platform/HttpUrl.h"
#include "platform/Promise.h"

namespace Selvik::HTTPClient::Manager {

class HttpClientManager {
 public:
  using Answer = QueueModel::Answer;

  static constexpr int kRequestTimeoutSeconds = 20;
  static constexpr const char* kErrorPrefix = "HTTPCLIENTMANAGER ERROR: ";

  // The singleton, created on first use.
  static HttpClientManager& Instance();

  // A fresh, empty header set for the caller to fill.
  static Platform::HttpHeaders RequestHeaders() { return {}; }

  // A POST of the JSON text as UTF-8 ("text/plain; charset=utf-8"), with "application/json"
  // added to the Accept header of a copy of `headers` (the caller's set is never changed).
  Platform::Promise<Answer> PostJsonAsync(std::string_view endpoint, std::string json,
                                          std::optional<Platform::HttpHeaders> headers = std::nullopt);
  Platform::Promise<Answer> PostJsonAsync(const Platform::HttpUrl& endpoint, std::string json,
                                          std::optional<Platform::HttpHeaders> headers = std::nullopt);

  // A POST of the content with the headers (none: an empty set), queued behind every earlier
  // post; a flush starts unless one is running.
  Platform::Promise<Answer> PostAsync(std::string_view endpoint, Platform::HttpContent content,
                                      std::optional<Platform::HttpHeaders> headers = std::nullopt);
  Platform::Promise<Answer> PostAsync(const Platform::HttpUrl& endpoint, Platform::HttpContent content,
                                      std::optional<Platform::HttpHeaders> headers = std::nullopt);

  // Method POST, the endpoint, every header in the set's order, the content, the 20 s time-out.
  static Platform::HttpRequest CreatePostMessage(const Platform::HttpUrl& endpoint,
                                                 const Platform::HttpHeaders& headers,
                                                 Platform::HttpContent content);

  // Starts draining the queue. Resolves (on the main thread) once the queue is empty; at once
  // when it is already empty or another flush is draining it (that flush takes every post).
  Platform::Promise<void> FlushRequestsQueue();

  // Posts not yet answered: queued, and the one on the wire.
  std::size_t QueuedCount() const;
  // Whether a flush is draining the queue.
  bool IsProcessingQueue() const;

  // See above. Waiting posts end with none (on the main thread, like every answer).
  void Shutdown();

  struct State;

 private:
  HttpClientManager();

  Platform::Promise<Answer> Enqueue(Platform::HttpRequest request);

  std::shared_ptr<State> _state;  // shared with the worker's continuations
};

// The text form of a parsed URL (default ports left out; an IPv6 host in brackets).
std::string UrlText(const Platform::HttpUrl& url);

}  // namespace Selvik::HTTPClient::Manager
