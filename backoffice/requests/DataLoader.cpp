#include "backoffice/requests/DataLoader.h"

#include <exception>
#include <stdexcept>

#include "platform/WebError.h"

namespace Selvik::Services::DevTools {

namespace {

using Platform::JsonNode;
using Platform::Promise;
using Request::APIRequest;
using Request::APIResponse;
using Request::RequestHandler;

std::unique_ptr<Request::RequestsPool>& pool() {
  static std::unique_ptr<Request::RequestsPool> instance;
  return instance;
}

bool ReachesNetwork(const std::string& route, bool adminUse) {
  return adminUse || route.find("public") != std::string::npos;
}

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
Promise<APIResponse> Send(const std::string& route, const DataLoader::Text& serverUrl, const JsonNode& parameters,
                          bool useOrgSlug, bool useAppSlug, bool adminUse, bool poolRequest, bool needSDKInitialized,
                          DataLoader::File file, DataLoader::Environment environment) {
  Promise<bool> before = poolRequest ? DataLoader::FlushRequestsPool(false) : Promise<bool>::Resolved(true);
  return before
      .Then([=](bool) {
        if (adminUse)
          return RequestHandler::PostAsAdmin(route, serverUrl, parameters, useOrgSlug, useAppSlug, false, file,
                                             environment);
        return RequestHandler::Post(route, parameters, needSDKInitialized, file);
      })
      .Catch([=](const std::exception_ptr& error) {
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

void DataLoader::ResetForTests() { pool().reset(); }

Promise<JsonNode> DataLoader::GetJSONArray(const std::string& route, const Text& dataKey, const Text& serverUrl,
                                           const JsonNode& parameters, const Text& cacheKey, bool useOrgSlug,
                                           bool useAppSlug, const Text& pathInStreamingAssets, bool adminUse,
                                           bool poolRequest, bool forceReset, bool needSDKInitialized, File file,
                                           int nbCacheTime, TIME_UNIT timeUnit, Environment environment) {
  struct Call {
    std::optional<JsonNode> result;
    bool cachedInternetData = false;
  };
  auto call = std::make_shared<Call>();
  const bool bypass = adminUse && forceReset;

  std::shared_ptr<Shell::CachedData> stale;
  if (cacheKey && !bypass) {
    JsonNode cached = Shell::DataCache::GetJSONArray(*cacheKey, stale, false, environment);
    if (!cached.IsAbsent()) return Promise<JsonNode>::Resolved(cached);
  }

  Promise<JsonNode> fetch =
      GetInternetArray(route, dataKey, serverUrl, parameters, useOrgSlug, useAppSlug, true, adminUse, poolRequest,
                       needSDKInitialized, std::move(file), environment)
          .Then([call, cacheKey, nbCacheTime, timeUnit, environment](const JsonNode& array) {
            call->result = array;
            if (cacheKey) Shell::DataCache::CacheJSONArray(*cacheKey, array, nbCacheTime, timeUnit, false, environment);
            call->cachedInternetData = true;
            return array;
          });

  if (stale) {
    // Expired: answer with the old array now; the fetch refreshes the record.
    Detach(fetch);
    return Promise<JsonNode>::Resolved(stale->GetJSONArray().Clone());
  }

  Promise<JsonNode> source = fetch;
  if (!bypass) {
    if (JsonNode fileArray = StaticFile(pathInStreamingAssets, true); !fileArray.IsAbsent()) {
      Detach(fetch);
      source = Promise<JsonNode>::Resolved(fileArray);
    }
  }
  return source.Then([call, cacheKey, nbCacheTime, timeUnit, environment](const JsonNode& array) {
    if (call->result) return *call->result;
    call->result = array;
    if (cacheKey && !call->cachedInternetData)
      Shell::DataCache::CacheJSONArray(*cacheKey, array, nbCacheTime, timeUnit, false, environment);
    return array;
  });
}

Promise<JsonNode> DataLoader::GetInternetArray(const std::string& route, const Text& dataKey, const Text& serverUrl,
                                               const JsonNode& parameters, bool useOrgSlug, bool useAppSlug,
                                               bool isList, bool adminUse, bool poolRequest, bool needSDKInitialized,
                                               File file, Environment environment) {
  if (!ReachesNetwork(route, adminUse)) return Promise<JsonNode>::Rejected(std::runtime_error(kOfflineSelected));
  return Send(route, serverUrl, parameters, useOrgSlug, useAppSlug, adminUse, poolRequest, needSDKInitialized,
              std::move(file), environment)
      .Then([dataKey, isList](const APIResponse& response) {
        const JsonNode& data = response.Data;
        if (isList) {
          if (!dataKey) throw std::runtime_error(kDataKeyUndefined);
          if (!data.HasKey(*dataKey)) return JsonNode::Array();
          return data[*dataKey].AsArray();  // absent when the value is no array
        }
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

Promise<JsonNode> DataLoader::GetInternetObject(const std::string& route, const Text& dataKey, const Text& serverUrl,
                                                const JsonNode& parameters, bool useOrgSlug, bool useAppSlug,
                                                bool adminUse, bool poolRequest, bool needSDKInitialized, File file,
                                                Environment environment) {
  if (!ReachesNetwork(route, adminUse)) return Promise<JsonNode>::Rejected(std::runtime_error(kSetupNoInternet));
  return Send(route, serverUrl, parameters, useOrgSlug, useAppSlug, adminUse, poolRequest, needSDKInitialized,
              std::move(file), environment)
      .Then([dataKey](const APIResponse& response) {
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

void DataLoader::Detach(const Promise<JsonNode>& fetch) {
  fetch.Catch([](const std::exception_ptr&) {});
}

}  // namespace Selvik::Services::DevTools
