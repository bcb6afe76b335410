// RequestsPool: back-office requests that could not leave the device because the server's host
// name did not resolve, kept in the key-value cache under "POOLED_REQUESTS" (never expiring) so
// they survive a restart, and replayed one at a time, oldest first, on Flush.
//
//   RequestsPool& pool = DataLoader::REQUESTS_POOL();
//   pool.AddRequest(APIRequest("/admin/application/update", parameters, true));
//   pool.Flush(false).Then([](bool emptied) { ... });
//
// Flush replays admin entries as admin posts and drops the others unsent. An entry counts as
// done when answered, or refused with 702, 100, 302, 601 or 607; any other failure ends the
// flush (rejected with it) and keeps the entry at the head. A Flush asked while one runs joins
// it (gets the running flush's promise), so no head entry is ever replayed or removed twice.
// Entries never hold credentials: the admin fields are added to a copy at each post.
//
// Replays are sent at least once: one answered after its time-out, or cut off by a kill, stays
// at the head and is sent again. So each entry gets a random IdempotencyKey when it is pooled
// (or, for entries stored without one, when it is loaded), stored with it and sent with every
// replay as the "Idempotency-Key" header; a back office that honours it applies the request
// once, and one that ignores it loses nothing.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "backoffice/requests/APIRequest.h"
#include "platform/Promise.h"

namespace Selvik::Services::DevTools::Request {

class RequestsPool {
 public:
  static constexpr const char* CACHE_KEY = "POOLED_REQUESTS";
  // The header of every replay, carrying the entry's IdempotencyKey.
  static constexpr const char* kIdempotencyHeader = "Idempotency-Key";

  // Loads the list stored under CACHE_KEY (empty when nothing readable is stored).
  RequestsPool();

  // Appends the request and stores the whole list.
  void AddRequest(const APIRequest& request);
  // Resolves true once the list is empty; see above. isSDKInit tells who asked and changes
  // nothing.
  Platform::Promise<bool> Flush(bool isSDKInit);

  // The pooled requests, oldest first.
  const std::vector<APIRequest>& PooledRequests() const;
  std::size_t Count() const { return PooledRequests().size(); }
  bool IsFlushing() const;

 private:
  struct State;
  std::shared_ptr<State> _state;  // shared with the continuations of a running flush
};

}  // namespace Selvik::Services::DevTools::Request
