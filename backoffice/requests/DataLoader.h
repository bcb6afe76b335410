// DataLoader: loads back-office data cache-first: a valid cached record answers at once; a stale
// one answers at once too while a fetch refreshes it; a JSON file of the static data may stand in
// for the first fetch; what the network brings is cached for the caller's lifetime. Offline rule:
// only routes containing "public", and admin requests, reach the network ("OFFLINE SELECTED",
// or "SETUP NO INTERNET" for objects and maps, otherwise).
//
//   DataLoader::LoadJSONArray({.route = "https://host/public/cross_promotion/get/promotions",
//                              .dataKey = "applications", .cacheKey = "CROSS_PROMOTION_APPS_banner_android",
//                              .pathInStreamingAssets = "cross_promotion_apps_banner_android.json",
//                              .nbCacheTime = 7, .timeUnit = TIME_UNIT::Days})
//       .Then([](const Platform::JsonNode& apps) { ... });
//
// A fetch started for a stale record, or shadowed by a static file, runs to its end after the
// caller was answered; its result only updates the cache and its failure goes nowhere. The
// loader owns the offline request pool (REQUESTS_POOL). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backoffice/requests/APIResponse.h"
#include "backoffice/requests/RequestHandler.h"
#include "backoffice/requests/RequestsPool.h"
#include "core/json/JSONExtensions.h"
#include "core/persistence/CachedData.h"
#include "core/persistence/DataCache.h"
#include "core/persistence/TIME_UNIT.h"
#include "core/runtime/ShellStaticData.h"
#include "platform/JsonNode.h"
#include "platform/Promise.h"

namespace Selvik::Services::DevTools {

class DataLoader {
 public:
  using Environment = Request::RequestHandler::Environment;
  using File = Request::RequestHandler::File;
  using Text = std::optional<std::string>;
  using TIME_UNIT = Shell::TIME_UNIT;
  template <class T>
  using RecordList = Tools::Extensions::RecordList<T>;
  template <class T>
  using RecordDictionary = Tools::Extensions::RecordDictionary<T>;

  static constexpr const char* kOfflineSelected = "OFFLINE SELECTED";
  static constexpr const char* kSetupNoInternet = "SETUP NO INTERNET";
  static constexpr const char* kDataKeyUndefined = "dataKey should be defined";

  DataLoader() = delete;

  // Everything a load is asked, by name, with the defaults of the named operations. Those keep
  // their long positional forms (GetMap even orders needSDKInitialized before forceReset); each
  // only fills a Query, and all the work goes through the Load and Fetch operations below. New
  // callers name what they change:
  //
  //   DataLoader::LoadJSONArray({.route = url, .dataKey = "applications", .cacheKey = key,
  //                              .nbCacheTime = 7, .timeUnit = DataLoader::TIME_UNIT::Days});
  struct Query {
    std::string route;              // back-office route, or an absolute URL
    Text dataKey;                   // key of the wanted value in the envelope's data; none: the data
    Text serverUrl;                 // server base URL of an admin request (ordinary ones ignore it)
    Platform::JsonNode parameters;  // the request's parameters; none: an empty object
    Text cacheKey;                  // key of the cached record; none: no cache read or write
    bool useOrgSlug = true;         // slugs of the URL (RequestHandler::GetURL)
    bool useAppSlug = true;
    bool isList = true;             // typed loads: the value is an array of records, else one record
    Text pathInStreamingAssets;     // key of a static-data JSON file that stands in for the network
    bool adminUse = false;          // sent as an admin post
    bool poolRequest = false;       // flush the pool first; pool the request when the host is unknown
    bool forceReset = false;        // with adminUse: neither the cache nor the static file is read
    bool needSDKInitialized = true; // ordinary posts: account creation first (SDK::Init)
    File file;                      // the post's file field
    int nbCacheTime = 3;            // lifetime of a stored answer: nbCacheTime x timeUnit,
    TIME_UNIT timeUnit = TIME_UNIT::Hours;  // never expiring when negative
    Environment environment;        // of the cache and the admin session; none: the current one
  };

  // The single pool, loaded from the cache on first use.
  static Request::RequestsPool& REQUESTS_POOL();
  static Platform::Promise<bool> FlushRequestsPool(bool isSDKInit = false);

  // ---- Loads by query ------------------------------------------------------------------------

  // A JSON array (the query's isList is not used: the value is always an array).
  static Platform::Promise<Platform::JsonNode> LoadJSONArray(const Query& query);
  // Records of T: a typed reload keeps the cached instances that match new ones (IsSame, then
  // Update) and drops the others.
  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<RecordList<T>> Load(const Query& query);
  // One record (isList is not used: always one), or null when the answer holds none.
  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<std::shared_ptr<T>> LoadOne(Query query) {
    query.isList = false;
    return Load<T>(query).Then([](const RecordList<T>& list) { return list.empty() ? std::shared_ptr<T>() : list.front(); });
  }
  // A text-keyed map of T; no stale answer for maps.
  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<RecordDictionary<T>> LoadMap(const Query& query);
  // The network steps: the offline rule, the pool, the post, and the value taken from the data
  // (FetchArray: an array with isList, else an array of the one object).
  static Platform::Promise<Platform::JsonNode> FetchArray(const Query& query);
  static Platform::Promise<Platform::JsonNode> FetchObject(const Query& query);

  // ---- The named operations: thin wrappers over the loads above --------------------------------

  static Platform::Promise<Platform::JsonNode> GetJSONArray(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, const Text& pathInStreamingAssets = std::nullopt, bool adminUse = false,
      bool poolRequest = false, bool forceReset = false, bool needSDKInitialized = true, File file = nullptr,
      int nbCacheTime = 3, TIME_UNIT timeUnit = TIME_UNIT::Hours, Environment environment = std::nullopt) {
    return LoadJSONArray(PositionalQuery(route, dataKey, serverUrl, parameters, cacheKey, useOrgSlug, useAppSlug,
                                         pathInStreamingAssets, adminUse, poolRequest, forceReset,
                                         needSDKInitialized, std::move(file), nbCacheTime, timeUnit, environment));
  }

  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<RecordList<T>> GetData(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, bool isList = true, const Text& pathInStreamingAssets = std::nullopt,
      bool adminUse = false, bool poolRequest = false, bool forceReset = false, bool needSDKInitialized = true,
      File file = nullptr, int nbCacheTime = 3, TIME_UNIT timeUnit = TIME_UNIT::Hours,
      Environment environment = std::nullopt) {
    return Load<T>({.route = route, .dataKey = dataKey, .serverUrl = serverUrl, .parameters = parameters,
                    .cacheKey = cacheKey, .useOrgSlug = useOrgSlug, .useAppSlug = useAppSlug, .isList = isList,
                    .pathInStreamingAssets = pathInStreamingAssets, .adminUse = adminUse,
                    .poolRequest = poolRequest, .forceReset = forceReset, .needSDKInitialized = needSDKInitialized,
                    .file = std::move(file), .nbCacheTime = nbCacheTime, .timeUnit = timeUnit,
                    .environment = environment});
  }

  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<RecordList<T>> GetList(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, const Text& pathInStreamingAssets = std::nullopt, bool adminUse = false,
      bool poolRequest = false, bool forceReset = false, bool needSDKInitialized = true, File file = nullptr,
      int nbCacheTime = 3, TIME_UNIT timeUnit = TIME_UNIT::Hours, Environment environment = std::nullopt) {
    return Load<T>(PositionalQuery(route, dataKey, serverUrl, parameters, cacheKey, useOrgSlug, useAppSlug,
                                   pathInStreamingAssets, adminUse, poolRequest, forceReset, needSDKInitialized,
                                   std::move(file), nbCacheTime, timeUnit, environment));
  }

  // The first record, or null when the list is empty.
  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<std::shared_ptr<T>> GetOne(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, const Text& pathInStreamingAssets = std::nullopt, bool adminUse = false,
      bool poolRequest = false, bool forceReset = false, bool needSDKInitialized = true, File file = nullptr,
      int nbCacheTime = 3, TIME_UNIT timeUnit = TIME_UNIT::Hours, Environment environment = std::nullopt) {
    return LoadOne<T>(PositionalQuery(route, dataKey, serverUrl, parameters, cacheKey, useOrgSlug, useAppSlug,
                                      pathInStreamingAssets, adminUse, poolRequest, forceReset, needSDKInitialized,
                                      std::move(file), nbCacheTime, timeUnit, environment));
  }

  // needSDKInitialized comes before forceReset here, and there is no file.
  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<RecordDictionary<T>> GetMap(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, const Text& pathInStreamingAssets = std::nullopt, bool adminUse = false,
      bool poolRequest = false, bool needSDKInitialized = true, bool forceReset = false, int nbCacheTime = 3,
      TIME_UNIT timeUnit = TIME_UNIT::Hours, Environment environment = std::nullopt) {
    return LoadMap<T>({.route = route, .dataKey = dataKey, .serverUrl = serverUrl, .parameters = parameters,
                       .cacheKey = cacheKey, .useOrgSlug = useOrgSlug, .useAppSlug = useAppSlug,
                       .pathInStreamingAssets = pathInStreamingAssets, .adminUse = adminUse,
                       .poolRequest = poolRequest, .forceReset = forceReset,
                       .needSDKInitialized = needSDKInitialized, .nbCacheTime = nbCacheTime, .timeUnit = timeUnit,
                       .environment = environment});
  }

  // The network steps. environment: the admin post's session (absent: the current one).
  static Platform::Promise<Platform::JsonNode> GetInternetArray(
      const std::string& route, const Text& dataKey, const Text& serverUrl, const Platform::JsonNode& parameters,
      bool useOrgSlug, bool useAppSlug, bool isList, bool adminUse, bool poolRequest, bool needSDKInitialized,
      File file, Environment environment = std::nullopt) {
    return FetchArray({.route = route, .dataKey = dataKey, .serverUrl = serverUrl, .parameters = parameters,
                       .useOrgSlug = useOrgSlug, .useAppSlug = useAppSlug, .isList = isList, .adminUse = adminUse,
                       .poolRequest = poolRequest, .needSDKInitialized = needSDKInitialized,
                       .file = std::move(file), .environment = environment});
  }
  static Platform::Promise<Platform::JsonNode> GetInternetObject(
      const std::string& route, const Text& dataKey, const Text& serverUrl, const Platform::JsonNode& parameters,
      bool useOrgSlug, bool useAppSlug, bool adminUse, bool poolRequest, bool needSDKInitialized, File file,
      Environment environment = std::nullopt) {
    return FetchObject({.route = route, .dataKey = dataKey, .serverUrl = serverUrl, .parameters = parameters,
                        .useOrgSlug = useOrgSlug, .useAppSlug = useAppSlug, .adminUse = adminUse,
                        .poolRequest = poolRequest, .needSDKInitialized = needSDKInitialized,
                        .file = std::move(file), .environment = environment});
  }

#ifdef PARVENZA_TEST_HOOKS
  // Tests: the pool is loaded again from the cache at its next use (a restart).
  static void ResetForTests();
#endif

 private:
  // The query of the positional forms of GetJSONArray, GetList and GetOne (isList keeps its default).
  static Query PositionalQuery(const std::string& route, const Text& dataKey, const Text& serverUrl,
                               const Platform::JsonNode& parameters, const Text& cacheKey, bool useOrgSlug,
                               bool useAppSlug, const Text& pathInStreamingAssets, bool adminUse, bool poolRequest,
                               bool forceReset, bool needSDKInitialized, File file, int nbCacheTime,
                               TIME_UNIT timeUnit, const Environment& environment) {
    return {.route = route, .dataKey = dataKey, .serverUrl = serverUrl, .parameters = parameters,
            .cacheKey = cacheKey, .useOrgSlug = useOrgSlug, .useAppSlug = useAppSlug,
            .pathInStreamingAssets = pathInStreamingAssets, .adminUse = adminUse, .poolRequest = poolRequest,
            .forceReset = forceReset, .needSDKInitialized = needSDKInitialized, .file = std::move(file),
            .nbCacheTime = nbCacheTime, .timeUnit = timeUnit, .environment = environment};
  }
  // Where a load keeps what it answers: the record's key (none: nothing is cached), its lifetime
  // and environment; copied into the load's continuations.
  struct CacheSlot {
    explicit CacheSlot(const Query& query)
        : key(query.cacheKey), nbCacheTime(query.nbCacheTime), timeUnit(query.timeUnit),
          environment(query.environment) {}
    Text key;
    int nbCacheTime;
    TIME_UNIT timeUnit;
    Environment environment;
  };
  // The static-data file's JSON when it is of the kind wanted (an array, or an object).
  static Platform::JsonNode StaticFile(const Text& pathInStreamingAssets, bool wantArray);
  // What answers the caller after the cache: the static-data file when there is one and the
  // query does not bypass it (the fetch then only refreshes the cache), else the fetch.
  static Platform::Promise<Platform::JsonNode> FileOrFetch(const Query& query,
                                                           Platform::Promise<Platform::JsonNode> fetch, bool wantArray);
  // Swallows the failure of a fetch whose caller was answered from elsewhere.
  static void Detach(const Platform::Promise<Platform::JsonNode>& fetch);
};

// ---- Templates ---------------------------------------------------------------------------------

template <Tools::Extensions::CreatableRecord T>
Platform::Promise<DataLoader::RecordList<T>> DataLoader::Load(const Query& query) {
  using Platform::JsonNode;
  using Platform::Promise;
  using Tools::Extensions::JSONExtensions;
  struct Call {
    std::optional<RecordList<T>> result;
    bool cachedInternetData = false;
  };
  auto call = std::make_shared<Call>();
  const bool bypass = query.adminUse && query.forceReset;
  const CacheSlot slot(query);

  std::shared_ptr<Shell::CachedData> stale;
  if (slot.key && !bypass) {
    if (auto list = Shell::DataCache::GetList<T>(*slot.key, stale, false, slot.environment))
      return Promise<RecordList<T>>::Resolved(std::move(*list));
  }

  Promise<JsonNode> fetch =
      FetchArray(query).Then([call, slot](const JsonNode& array) {
        RecordList<T> fresh = JSONExtensions::ConvertIntoList<T>(array).value_or(RecordList<T>{});
        if (slot.key) {
          std::shared_ptr<Shell::CachedData> record;
          Shell::DataCache::GetJSONArray(*slot.key, record, false, slot.environment);
          RecordList<T> cached;
          if (record) cached = record->ConvertToList<T>().value_or(RecordList<T>{});
          for (auto& item : fresh) {
            if (!item) continue;
            for (const auto& old : cached) {
              if (!old || !item->IsSame(*old)) continue;
              old->Update(*item);
              item = old;
              break;
            }
          }
          Shell::DataCache::CacheList(*slot.key, fresh, slot.nbCacheTime, slot.timeUnit, false, slot.environment);
        }
        call->cachedInternetData = true;
        call->result = fresh;
        return array;
      });

  if (stale) {
    // Expired: answer with the old records now; the fetch refreshes the record.
    Detach(fetch);
    return Promise<RecordList<T>>::Resolved(stale->ConvertToList<T>().value_or(RecordList<T>{}));
  }

  return FileOrFetch(query, fetch, true).Then([call, slot](const JsonNode& array) {
    if (call->result) return *call->result;
    RecordList<T> list = JSONExtensions::ConvertIntoList<T>(array).value_or(RecordList<T>{});
    call->result = list;
    if (slot.key && !call->cachedInternetData)
      Shell::DataCache::CacheList(*slot.key, list, slot.nbCacheTime, slot.timeUnit, false, slot.environment);
    return list;
  });
}

template <Tools::Extensions::CreatableRecord T>
Platform::Promise<DataLoader::RecordDictionary<T>> DataLoader::LoadMap(const Query& query) {
  using Platform::JsonNode;
  using Platform::Promise;
  using Tools::Extensions::JSONExtensions;
  struct Call {
    bool cachedInternetData = false;
  };
  auto call = std::make_shared<Call>();
  const bool bypass = query.adminUse && query.forceReset;
  const CacheSlot slot(query);

  if (slot.key && !bypass) {
    if (auto map = Shell::DataCache::GetDictionary<T>(*slot.key, false, slot.environment))
      return Promise<RecordDictionary<T>>::Resolved(std::move(*map));
  }

  Promise<JsonNode> fetch =
      FetchObject(query).Then([call, slot](const JsonNode& object) {
        RecordDictionary<T> map = JSONExtensions::ConvertIntoDictionary<T>(object);
        if (slot.key)
          Shell::DataCache::CacheDictionary(*slot.key, map, slot.nbCacheTime, slot.timeUnit, false, slot.environment);
        call->cachedInternetData = true;
        return object;
      });

  return FileOrFetch(query, fetch, false).Then([call, slot](const JsonNode& object) {
    if (slot.key && call->cachedInternetData) {
      if (auto map = Shell::DataCache::GetDictionary<T>(*slot.key, false, slot.environment)) return std::move(*map);
    }
    RecordDictionary<T> map = JSONExtensions::ConvertIntoDictionary<T>(object);
    if (slot.key && !call->cachedInternetData)
      Shell::DataCache::CacheDictionary(*slot.key, map, slot.nbCacheTime, slot.timeUnit, false, slot.environment);
    return map;
  });
}

}  // namespace Selvik::Services::DevTools
