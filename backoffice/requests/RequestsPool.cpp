#include "backoffice/requests/RequestsPool.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include "backoffice/requests/RequestHandler.h"
#include "backoffice/requests/SelvikError.h"
#include "core/logging/ShellLog.h"
#include "core/persistence/DataCache.h"
#include "platform/Crypto.h"
#include "platform/HttpHeaders.h"
#include "platform/Time.h"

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

// 128 random bits as 32 hexadecimal digits. Without a secure generator, the time and a counter
// still keep the keys of this device apart.
std::string NewIdempotencyKey() {
  static const char* kHex = "0123456789abcdef";
  std::string key;
  try {
    for (std::uint8_t byte : Platform::Crypto::RandomBytes(16)) {
      key += kHex[byte >> 4];
      key += kHex[byte & 0xF];
    }
  } catch (const std::exception& error) {
    static std::uint64_t counter = 0;
    Shell::ShellLog::LogWarning(Shell::LogSource::Web, "No secure random bytes for a pooled request's key:",
                                error.what());
    key = std::to_string(Platform::Time::UtcNowMilliseconds()) + "-" + std::to_string(++counter);
  }
  return key;
}

// A key read from the store goes into a header: anything but a plain token is replaced (a
// header the transport refuses would keep the entry at the head of the pool for ever).
bool IsUsableKey(const std::string& key) {
  if (key.empty() || key.size() > 64) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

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
      // The same key on every attempt: one whose answer was lost (a time-out, a kill) may have
      // been applied, and a back office that honours the key will not apply it again.
      Platform::HttpHeaders headers;
      headers.Add(kIdempotencyHeader, head.IdempotencyKey);
      Promise<APIResponse> replay = RequestHandler::PostAsAdmin(head.Route, std::nullopt, head.Parameters, true,
                                                                head.UseAppSlug, false, nullptr, std::nullopt,
                                                                std::move(headers));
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
  bool keysGiven = false;
  for (JsonNode element : stored.AsArray().Children()) {
    if (!element.IsObject()) continue;
    APIRequest request;
    request.Init(element);
    // Entries stored before keys existed (or with a key that cannot be sent) get one now, and
    // it is stored at once: a replay cut off before the next change must find the same key.
    if (!IsUsableKey(request.IdempotencyKey)) {
      request.IdempotencyKey = NewIdempotencyKey();
      keysGiven = true;
    }
    _state->requests.push_back(std::move(request));
  }
  if (keysGiven) _state->Persist();
}

void RequestsPool::AddRequest(const APIRequest& request) {
  _state->requests.push_back(request);
  if (!IsUsableKey(_state->requests.back().IdempotencyKey)) _state->requests.back().IdempotencyKey = NewIdempotencyKey();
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
