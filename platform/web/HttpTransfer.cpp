/*
 * A handle onto shared request state; an empty handle is tolerated throughout, giving a rejected
 * promise, ignoring aborts and counting as done.
 */
#include "platform/HttpTransfer.h"

#include "platform/WebError.h"
#include "platform/web/TransferState.h"

namespace Platform {

HttpTransfer::HttpTransfer(std::shared_ptr<WebDetail::TransferState> state) : _state(std::move(state)) {}

Promise<HttpResponse> HttpTransfer::Response() const {
  if (!_state)
    return Promise<HttpResponse>::Rejected(
        WebError(WebErrorKind::InvalidRequest, "Empty web request handle"));
  return _state->promise;
}

void HttpTransfer::Abort() const {
  if (_state) WebDetail::RequestAbort(_state);
}

bool HttpTransfer::IsDone() const { return !_state || !_state->promise.IsPending(); }

// Zero marks an empty handle; ids given by Enqueue start at 1.
std::uint64_t HttpTransfer::Id() const { return _state ? _state->id : 0; }

}  // namespace Platform
