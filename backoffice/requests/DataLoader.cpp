/*
 * Each load passes through the same stages: the cache may answer at once, otherwise a fetch is
 * started and either the expired record, a static file or the fetch itself answers the caller.
 * FetchArray and FetchObject apply the route rule, hand the post to Send and cut the wanted value
 * out of the response envelope. The fetch's own continuation writes the cache, so the record is
 * refreshed even when nobody waits for the result. Continuations outlive the call that made them,
 * so they hold copies of the query's values and share state through a shared pointer.
 */
#include "backoffice/requests/DataLoader.h"

#include <exception>
#include <stdexcept>

#include "platform/TestHooks.h"
#include "platform/WebError.h"

namespace Selvik::Services::DevTools {

namespace {

using Platform::JsonNode;
using Platform::Promise;
using Request::APIRequest;
using Request::APIResponse;
using Request::RequestHandler;

// Held by pointer so that the pool is built on first use and can be dropped and built again.
std::unique_ptr<Request::RequestsPool>& pool() {
  static std::unique_ptr<Request::RequestsPool> instance;
  return instance;
}

bool ReachesNetwork(const std::string& route, bool adminUse) {
  return adminUse || route.find("public") != std::string::npos;
}

// Rethrowing is the only way to look inside an exception_ptr. The message must equal the constant
// exactly; added text around it would keep a request out of the pool.
bool IsUnresolvedHost(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return std::string_view(e.what()) == Platform::WebError::kCannotResolveHost;
  } catch (...) {
    return false;
  }
}

// Flushes the pool first when asked, then sends as an admin or an ordinary post; a request that
// failed for an unresolved host name joins the pool (when it asked to), and the failure goes on.
Promise<APIResponse> Send(const DataLoader::Query& query) {
  Promise<bool> before = query.poolRequest ? DataLoader::FlushRequestsPool(false) : Promise<bool>::Resolved(true);
  return before
      .Then([query](bool) {
        // The flush's bool is ignored: the post goes out whether it is true or false.
        if (query.adminUse)
          return RequestHandler::PostAsAdmin(query.route, query.serverUrl, query.parameters, query.useOrgSlug,
                                             query.useAppSlug, false, query.file, query.environment);
        return RequestHandler::Post(query.route, query.parameters, query.needSDKInitialized, query.file);
      })
      .Catch([route = query.route, parameters = query.parameters, useAppSlug = query.useAppSlug,
              poolRequest = query.poolRequest](const std::exception_ptr& error) {
        if (poolRequest && IsUnresolvedHost(error))
          DataLoader::REQUESTS_POOL().AddRequest(APIRequest(route, parameters, useAppSlug));
      });
}

}  // namespace

Request::RequestsPool& DataLoader::REQUESTS_POOL() {
  if (!pool()) pool() = std::make_unique<Request::RequestsPool>();
  return *pool();
}

Promise<bool> DataLoader::FlushRequestsPool(bool isSDKInit) { return REQUESTS_POOL().Flush(isSDKInit); }

#ifdef PARVENZA_TEST_HOOKS
// References obtained earlier from REQUESTS_POOL() dangle after this.
void DataLoader::ResetForTests() { pool().reset(); }
PARVENZA_TEST_RESET("Selvik::Services::DevTools::DataLoader", State, &DataLoader::ResetForTests);
#endif

Promise<JsonNode> DataLoader::LoadJSONArray(const Query& query) {
  struct Call {
    std::optional<JsonNode> result;
    bool cachedInternetData = false;
  };
  auto call = std::make_shared<Call>();
  // Needs both flags; forceReset alone still reads the cache. Only reading is bypassed: the
  // fetched array is still stored under the key.
  const bool bypass = query.adminUse && query.forceReset;
  const CacheSlot slot(query);

  std::shared_ptr<Shell::CachedData> stale;
  if (slot.key && !bypass) {
    JsonNode cached = Shell::DataCache::GetJSONArray(*slot.key, stale, false, slot.environment);
    if (!cached.IsAbsent()) return Promise<JsonNode>::Resolved(cached);
  }

  Query arrays = query;
  arrays.isList = true;
  Promise<JsonNode> fetch =
      FetchArray(arrays).Then([call, slot](const JsonNode& array) {
        call->result = array;
        if (slot.key)
          Shell::DataCache::CacheJSONArray(*slot.key, array, slot.nbCacheTime, slot.timeUnit, false, slot.environment);
        call->cachedInternetData = true;
        return array;
      });

  if (stale) {
    // Expired: answer with the old array now; the fetch refreshes the record.
    Detach(fetch);
    return Promise<JsonNode>::Resolved(stale->GetJSONArray().Clone());
  }

  // When the fetch has already delivered, its array wins over the file's. Otherwise the file's
  // array is stored with the normal lifetime, so with the default 3 hours it keeps answering that
  // long unless the fetch overwrites it.
  return FileOrFetch(query, fetch, true).Then([call, slot](const JsonNode& array) {
    if (call->result) return *call->result;
    call->result = array;
    if (slot.key && !call->cachedInternetData)
      Shell::DataCache::CacheJSONArray(*slot.key, array, slot.nbCacheTime, slot.timeUnit, false, slot.environment);
    return array;
  });
}

Promise<JsonNode> DataLoader::FetchArray(const Query& query) {
  if (!ReachesNetwork(query.route, query.adminUse))
    return Promise<JsonNode>::Rejected(std::runtime_error(kOfflineSelected));
  return Send(query).Then([dataKey = query.dataKey, isList = query.isList](const APIResponse& response) {
    const JsonNode& data = response.Data;
    if (isList) {
      // Checked only once the response is in, so the post has been sent by then.
      if (!dataKey) throw std::runtime_error(kDataKeyUndefined);
      if (!data.HasKey(*dataKey)) return JsonNode::Array();
      return data[*dataKey].AsArray();  // absent when the value is no array
    }
    // With dataKey "profile", data {"profile":{"id":1}} gives [{"id":1}], and data without that
    // key gives [{}], not an empty array.
    JsonNode one = JsonNode::Array();
    if (!dataKey)
      one.Add(data);
    else if (!data.HasKey(*dataKey))
      one.Add(JsonNode::Object());
    else
      one.Add(data[*dataKey].AsObject());
    return one;
  });
}

Promise<JsonNode> DataLoader::FetchObject(const Query& query) {
  if (!ReachesNetwork(query.route, query.adminUse))
    return Promise<JsonNode>::Rejected(std::runtime_error(kSetupNoInternet));
  return Send(query).Then([dataKey = query.dataKey](const APIResponse& response) {
    if (!dataKey) return response.Data;
    if (!response.Data.HasKey(*dataKey)) return JsonNode::Object();
    return response.Data[*dataKey].AsObject();
  });
}

JsonNode DataLoader::StaticFile(const Text& pathInStreamingAssets, bool wantArray) {
  if (!pathInStreamingAssets) return {};
  JsonNode json = Shell::ShellStaticData::Instance()->GetJSON(*pathInStreamingAssets);
  if (wantArray) return json.AsArray();
  return json.IsObject() ? json : JsonNode();
}

// The fetch is already running when it arrives here, so choosing the file does not save the
// request.
Promise<JsonNode> DataLoader::FileOrFetch(const Query& query, Promise<JsonNode> fetch, bool wantArray) {
  if (query.adminUse && query.forceReset) return fetch;
  JsonNode file = StaticFile(query.pathInStreamingAssets, wantArray);
  if (file.IsAbsent()) return fetch;
  Detach(fetch);
  return Promise<JsonNode>::Resolved(file);
}

void DataLoader::Detach(const Promise<JsonNode>& fetch) {
  fetch.Catch([](const std::exception_ptr&) {});
}

}  // namespace Selvik::Services::DevTools
