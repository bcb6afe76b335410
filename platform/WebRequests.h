// WebRequests: the engine's web requests. GET, form POST (URL-encoded, or multipart with file
// fields), download straight into a file, any method with headers; every answer is delivered on
// the main thread, in the frame loop, as the settling of the request's promise.
//
//   auto transfer = Platform::WebRequests::PostForm(url, form, /*timeoutSeconds=*/10);
//   transfer.Response().Then([](const Platform::HttpResponse& r) { use(r.status, r.body); })
//       .Catch([](std::exception_ptr e) { /* WebError: no answer */ });
//
// Requests start at the next frame: starting one only queues it (from any thread). The frame
// loop calls Pump() once per frame (at the end of frame, after the EndOfFrame routines and
// before the end-of-frame hooks), which drives every transfer through one libcurl multi handle
// with epoll: its cost follows the sockets that are ready, not the number of requests in flight
// (a frame with 200 requests waiting for their answers costs one epoll_wait). Promises settle
// inside Pump(), so their continuations run on the main thread.
//
// Frame budget: starting a request (its connect) and reading an answer cost tens of
// microseconds of system calls each, so a burst of them is spread over frames: the pump starts
// requests and reads sockets until FrameBudget() is spent (2 ms by default), always making some
// progress, and leaves the rest for the next frames. Promise continuations come on top.
//
// Answers: a promise resolves with every answer that arrives, whatever its HTTP status (callers
// that treat 4xx/5xx as failures test HttpResponse::IsSuccess / ErrorText themselves), and
// rejects with a WebError when none arrives: "Cannot resolve destination host", "Cannot connect
// to destination host", "Request timeout", a dropped connection, an abort, a bad URL or header.
// A host name under ".invalid" fails as unresolvable without any lookup.
//
// Time-outs are whole seconds for the whole exchange; 0 (or less) means kDefaultTimeoutSeconds,
// so no request stays pending for ever. They count on the engine clock (RealtimeSinceStartup)
// from the request's start and are checked by the pump, so a test's manual clock moves them.
// Redirects are followed (at most 10, http and https only; once a hop used https, a later http
// hop is refused before anything is sent to it, with the WebError kInsecureRedirect). TLS 1.2
// or later with peer and host verification, always. Host names are cached for 60 s,
// process-wide (shared with HttpClient). Answers held in memory are limited to kMaxAnswerBytes;
// downloads to a file are not.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/FormData.h"
#include "platform/HttpHeaders.h"
#include "platform/HttpRequest.h"
#include "platform/HttpTransfer.h"

namespace Platform {

class WebRequests {
 public:
  static constexpr int kDefaultTimeoutSeconds = 30;
  static constexpr std::size_t kMaxAnswerBytes = std::size_t{64} << 20;

  static HttpTransfer Get(std::string url, HttpHeaders headers = {}, int timeoutSeconds = 0);

  // POST of the form: multipart form data when it has a file field, URL-encoded otherwise.
  static HttpTransfer PostForm(std::string url, const FormData& form, int timeoutSeconds = 0,
                               HttpHeaders headers = {});

  // GET whose body is written into `file` as it arrives. The body goes to a temporary file
  // beside it, renamed over `file` only once the whole body has arrived with a status below
  // 400; so `file` never holds a partial body, and two downloads to the same file never write
  // into each other. A failure, an abort or an error status deletes the temporary file and
  // leaves `file` as it was (the body of an error status is in HttpResponse::body). Missing
  // parent folders are created. With timeoutSeconds 0 a download has no limit on its whole
  // length, only on stalls: it fails with "Request timeout" when connecting, or receiving less
  // than a byte per second, lasts kDefaultTimeoutSeconds.
  static HttpTransfer DownloadToFile(std::string url, std::filesystem::path file,
                                     HttpHeaders headers = {}, int timeoutSeconds = 0);

  static HttpTransfer Send(HttpRequest request);

  // Requests started and not yet settled.
  static std::size_t InFlight();

  // Main-thread time the pump may spend per frame before it leaves work for the next one.
  static void SetFrameBudget(double seconds);
  static double FrameBudget();

  // The frame loop's step (Engine::Step calls it). One atomic load when nothing is in flight.
  static void Pump();

  // Main thread: blocks until a socket of a request in flight is ready, libcurl's timer or a
  // time-out is due, or maxSeconds have passed; returns at once when nothing is in flight or a request is
  // waiting to start. For headless loops and tests that wait for the network without spinning.
  // Returns whether something is ready for the next Pump().
  static bool WaitForActivity(double maxSeconds);

#ifdef PARVENZA_TEST_HOOKS
  // Tests: drops every request (engine reset); their promises never settle.
  static void ResetForTests();

  // Tests: every transfer of the process started from now on (these requests and HttpClient's)
  // trusts only the certificates of `pem` (PEM text), so a loopback TLS server with a
  // certificate of its own can be reached; peer and host verification stay on. Empty: the
  // system's roots again.
  static void SetTrustedRootsForTests(std::string pem);
#endif
};

}  // namespace Platform
