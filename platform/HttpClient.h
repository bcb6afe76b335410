// HttpClient: the one general HTTP client of the process, on a worker thread of its own. Keeps
// connections alive between requests (one libcurl multi handle and its connection cache), TLS
// 1.2 or later with peer and host verification always on, a 20 s time-out per request unless the
// request gives one (counted on the engine clock, Time::RealtimeSinceStartup, from its start),
// host names cached for 60 s process-wide (shared with WebRequests). Redirects follow the same
// rules as WebRequests' (no http hop once a hop used https).
//
//   Platform::HttpRequest post{.method = "POST", .url = url, .content = HttpContent::Text(json)};
//   Platform::HttpClient::Send(post).Then([](const Platform::HttpResponse& r) { /* worker */ });
//   Platform::HttpClient::SetMaxInFlight(1);   // strictly one at a time, in the order sent
//
// Answers are delivered on the worker thread: a promise resolves with every answer, whatever
// its status, and rejects with a WebError when none came (see WebRequests.h for the texts);
// callers hand results to the main thread through their executor. Requests start in the order
// they were sent, at most MaxInFlight() at once; with 1, each waits until the one before it has
// been answered or has failed. Continuations run on the worker and must not block it.
//
// Shutdown() stops the worker at once: requests in flight are aborted, every unanswered promise
// rejects with "HTTP client shut down", and the thread is joined; the next Send starts a new
// worker. At process exit a static does the same without settling the promises (continuations
// must not run into statics being torn down), so exit never waits for a request in flight.
#pragma once

#include <cstddef>

#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"
#include "platform/Promise.h"

namespace Platform {

class HttpClient {
 public:
  static constexpr int kDefaultTimeoutSeconds = 20;
  static constexpr int kDefaultMaxInFlight = 6;

  // Queues the request; safe from any thread. A bad URL, method or header rejects the promise
  // on the worker without sending anything.
  static Promise<HttpResponse> Send(HttpRequest request);

  // At least 1. Lowering it lets the requests in flight finish.
  static void SetMaxInFlight(int count);
  static int MaxInFlight();

  // Requests sent and not yet settled (queued and in flight).
  static std::size_t Pending();

  // See above. From a continuation on the worker itself it only asks the worker to stop.
  static void Shutdown();

  // The frame loop's check (Engine::Step calls it): wakes the worker when the time-out of a
  // request in flight has passed on the engine clock, which a manual clock reaches only between
  // frames. One atomic load when nothing is in flight.
  static void CheckTimeOuts();
};

}  // namespace Platform
