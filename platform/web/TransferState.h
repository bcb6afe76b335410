// TransferState: the shared state behind an HttpTransfer handle and the engine's pump.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"
#include "platform/Promise.h"
#include "platform/web/CurlTransfer.h"

namespace Platform::WebDetail {

struct TransferState {
  std::uint64_t id = 0;
  Promise<HttpResponse> promise;
  std::atomic<bool> abortRequested{false};

  // Main thread only (the pump): what to send until it starts, then the transfer in flight.
  HttpRequest request;
  std::filesystem::path downloadFile;
  std::unique_ptr<CurlTransfer> transfer;
  // Time::RealtimeSinceStartup at which its time-out passes once started; 0: none (a download
  // bounded by stalls).
  double deadline = 0;
  bool finished = false;  // settled or dropped
};

// Asks the pump to abort the request (any thread).
void RequestAbort(const std::shared_ptr<TransferState>& state);

}  // namespace Platform::WebDetail
