#include "backoffice/requests/RequestsPool.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "backoffice/requests/RequestHandler.h"
#include "backoffice/requests/SelvikError.h"
#include "core/logging/ShellLog.h"
#include "core/persistence/DataCache.h"

namespace Selvik::Services::DevTools::Request {

namespace {

using Platform::JsonNode;
using Platform::Promise;
using Shell::DataCache;
using Shell::TIME_UNIT;

// Refusals after which a replay is done with: repeating it cannot succeed.
constexpr std::array<ERROR_STATUS, 5> kDoneCodes = {ERROR_STATUS::ALREADY_OPERATED, ERROR_STATUS::UNGIVEN_X,
                                                    ERROR_STATUS::USER_NOT_FOUND, ERROR_STATUS::WRONG_TOKEN,
                                                    ERROR_STATUS::NOT_LOGGED_IN};

bool CountsAsDone(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const SelvikError& refusal) {
    return std::any_of(kDoneCodes.begin(), kDoneCodes.end(),
                       [&](ERROR_STATUS code) { return ToCode(code) == refusal.Code(); });
  } catch (...) {
    return false;
  }
}

}  // namespace

struct RequestsPool::State {
  std::vector<APIRequest> requests;
  std::optional<Promise<bool>> running;

  void Persist() const {
    JsonNode array = JsonNode::Array();
    for (const APIRequest& request : requests) array.Add(request.ToJSON());
    DataCache::CacheJSONArray(CACHE_KEY, array, -1, TIME_UNIT::Milliseconds, false);
  }

  void RemoveHead() {
    requests.erase(requests.begin());
    Persist();
  }

  // Works through the list until it is empty, a replay is in flight or a replay failed. A
  // replay settled at once (a refusal without a session) is handled in this loop rather than by
  // recursion, so a long list cannot grow the stack.
  static void Continue(const std::shared_ptr<State>& self, const Promise<bool>& done, bool isSDKInit) {
    for (;;) {
      while (!self->requests.empty() && !self->requests.front().UseAdmin()) self->RemoveHead();
      if (self->requests.empty()) {
        done.Resolve(true);
        return;
      }
      const APIRequest& head = self->requests.front();
      Promise<APIResponse> replay = RequestHandler::PostAsAdmin(head.Route, std::nullopt, head.Parameters, true,
                                                                head.UseAppSlug, false, nullptr, std::nullopt);
      if (replay.IsPending()) {
        replay.Then([self, done, isSDKInit](const APIResponse&) { Settled(self, done, isSDKInit, nullptr); },
                    [self, done, isSDKInit](const std::exception_ptr& error) { Settled(self, done, isSDKInit, error); });
        return;
      }
      if (!Step(self, done, replay.Error())) return;
    }
  }

  // Handles one settled replay; true when the flush goes on with the next head.
  static bool Step(const std::shared_ptr<State>& self, const Promise<bool>& done, const std::exception_ptr& error) {
    if (error && !CountsAsDone(error)) {
      done.Reject(error);
      return false;
    }
    self->RemoveHead();
    return true;
  }

  static void Settled(const std::shared_ptr<State>& self, const Promise<bool>& done, bool isSDKInit,
                      const std::exception_ptr& error) {
    if (Step(self, done, error)) Continue(self, done, isSDKInit);
  }
};

RequestsPool::RequestsPool() : _state(std::make_shared<State>()) {
  JsonNode stored = DataCache::GetJSONArray(CACHE_KEY);
  for (JsonNode element : stored.AsArray().Children()) {
    if (!element.IsObject()) continue;
    APIRequest request;
    request.Init(element);
    _state->requests.push_back(std::move(request));
  }
}

void RequestsPool::AddRequest(const APIRequest& request) {
  _state->requests.push_back(request);
  _state->Persist();
}

Promise<bool> RequestsPool::Flush(bool isSDKInit) {
  if (_state->running && _state->running->IsPending()) return *_state->running;
  Promise<bool> done;
  _state->running = done;
  State::Continue(_state, done, isSDKInit);
  return done;
}

const std::vector<APIRequest>& RequestsPool::PooledRequests() const { return _state->requests; }

bool RequestsPool::IsFlushing() const { return _state->running && _state->running->IsPending(); }

}  // namespace Selvik::Services::DevTools::Request
