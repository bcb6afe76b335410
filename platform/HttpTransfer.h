// HttpTransfer: a web request started by WebRequests: its answer as a promise settled on the
// main thread, and Abort. Copies share the same request; dropping every copy does not stop it.
//
//   Platform::HttpTransfer transfer = Platform::WebRequests::Get(url);
//   transfer.Response().Then([](const Platform::HttpResponse& r) { /* main thread */ });
//   transfer.Abort();   // the promise rejects with WebError "Request aborted", unless settled
#pragma once

#include <cstdint>
#include <memory>

#include "platform/HttpResponse.h"
#include "platform/Promise.h"

namespace Platform {

namespace WebDetail {
struct TransferState;
}

class HttpTransfer {
 public:
  // An empty handle: no request. Response() of it is a rejected promise.
  HttpTransfer() = default;
  explicit HttpTransfer(std::shared_ptr<WebDetail::TransferState> state);

  // Resolves with the answer whatever its status; rejects with a WebError when no answer came
  // (name resolution, connection, time-out, dropped connection, abort, bad request).
  Promise<HttpResponse> Response() const;

  // Stops the request; its promise rejects with WebError kind Aborted ("Request aborted") at the
  // next frame's pump, and a download's partial file is deleted. Nothing once it has settled.
  // Safe from any thread.
  void Abort() const;

  // Whether the promise has settled.
  bool IsDone() const;
  // A number unique to the request in this run (0 for an empty handle).
  std::uint64_t Id() const;
  explicit operator bool() const { return _state != nullptr; }

 private:
  std::shared_ptr<WebDetail::TransferState> _state;
};

}  // namespace Platform
