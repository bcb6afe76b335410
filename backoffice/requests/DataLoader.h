// DataLoader: loads back-office data cache-first: a valid cached record answers at once; a stale
// one answers at once too while a fetch refreshes it; a JSON file of the static data may stand in
// for the first fetch; what the network brings is cached for the caller's lifetime. Offline rule:
// only routes containing "public", and admin requests, reach the network ("OFFLINE SELECTED",
// or "SETUP NO INTERNET" for objects and maps, otherwise).
//
//   DataLoader::GetJSONArray("https://host/public/cross_promotion/get/promotions", "applications",
//                            {}, {}, "CROSS_PROMOTION_APPS_banner_android", true, true,
//                            "cross_promotion_apps_banner_android.json", false, false, false, true,
//                            nullptr, 7, TIME_UNIT::Days).Then([](const Platform::JsonNode& apps) { ... });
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

  // The single pool, loaded from the cache on first use.
  static Request::RequestsPool& REQUESTS_POOL();
  static Platform::Promise<bool> FlushRequestsPool(bool isSDKInit = false);

  static Platform::Promise<Platform::JsonNode> GetJSONArray(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, const Text& pathInStreamingAssets = std::nullopt, bool adminUse = false,
      bool poolRequest = false, bool forceReset = false, bool needSDKInitialized = true, File file = nullptr,
      int nbCacheTime = 3, TIME_UNIT timeUnit = TIME_UNIT::Hours, Environment environment = std::nullopt);

  // Records of T: a typed reload keeps the cached instances that match new ones (IsSame, then
  // Update) and drops the others.
  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<RecordList<T>> GetData(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, bool isList = true, const Text& pathInStreamingAssets = std::nullopt,
      bool adminUse = false, bool poolRequest = false, bool forceReset = false, bool needSDKInitialized = true,
      File file = nullptr, int nbCacheTime = 3, TIME_UNIT timeUnit = TIME_UNIT::Hours,
      Environment environment = std::nullopt);

  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<RecordList<T>> GetList(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, const Text& pathInStreamingAssets = std::nullopt, bool adminUse = false,
      bool poolRequest = false, bool forceReset = false, bool needSDKInitialized = true, File file = nullptr,
      int nbCacheTime = 3, TIME_UNIT timeUnit = TIME_UNIT::Hours, Environment environment = std::nullopt) {
    return GetData<T>(route, dataKey, serverUrl, parameters, cacheKey, useOrgSlug, useAppSlug, true,
                      pathInStreamingAssets, adminUse, poolRequest, forceReset, needSDKInitialized, std::move(file),
                      nbCacheTime, timeUnit, environment);
  }

  // The first record, or null when the list is empty.
  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<std::shared_ptr<T>> GetOne(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, const Text& pathInStreamingAssets = std::nullopt, bool adminUse = false,
      bool poolRequest = false, bool forceReset = false, bool needSDKInitialized = true, File file = nullptr,
      int nbCacheTime = 3, TIME_UNIT timeUnit = TIME_UNIT::Hours, Environment environment = std::nullopt) {
    return GetData<T>(route, dataKey, serverUrl, parameters, cacheKey, useOrgSlug, useAppSlug, false,
                      pathInStreamingAssets, adminUse, poolRequest, forceReset, needSDKInitialized, std::move(file),
                      nbCacheTime, timeUnit, environment)
        .Then([](const RecordList<T>& list) { return list.empty() ? std::shared_ptr<T>() : list.front(); });
  }

  // A text-keyed map of T; no stale answer for maps. needSDKInitialized comes before forceReset
  // here, and there is no file.
  template <Tools::Extensions::CreatableRecord T>
  static Platform::Promise<RecordDictionary<T>> GetMap(
      const std::string& route, const Text& dataKey, const Text& serverUrl = std::nullopt,
      const Platform::JsonNode& parameters = {}, const Text& cacheKey = std::nullopt, bool useOrgSlug = true,
      bool useAppSlug = true, const Text& pathInStreamingAssets = std::nullopt, bool adminUse = false,
      bool poolRequest = false, bool needSDKInitialized = true, bool forceReset = false, int nbCacheTime = 3,
      TIME_UNIT timeUnit = TIME_UNIT::Hours, Environment environment = std::nullopt);

  // The network steps. environment: the admin post's session (absent: the current one).
  static Platform::Promise<Platform::JsonNode> GetInternetArray(
      const std::string& route, const Text& dataKey, const Text& serverUrl, const Platform::JsonNode& parameters,
      bool useOrgSlug, bool useAppSlug, bool isList, bool adminUse, bool poolRequest, bool needSDKInitialized,
      File file, Environment environment = std::nullopt);
  static Platform::Promise<Platform::JsonNode> GetInternetObject(
      const std::string& route, const Text& dataKey, const Text& serverUrl, const Platform::JsonNode& parameters,
      bool useOrgSlug, bool useAppSlug, bool adminUse, bool poolRequest, bool needSDKInitialized, File file,
      Environment environment = std::nullopt);

  // Tests: the pool is loaded again from the cache at its next use (a restart).
  static void ResetForTests();

 private:
  // The static-data file's JSON when it is of the kind wanted (an array, or an object).
  static Platform::JsonNode StaticFile(const Text& pathInStreamingAssets, bool wantArray);
  // Swallows the failure of a fetch whose caller was answered from elsewhere.
  static void Detach(const Platform::Promise<Platform::JsonNode>& fetch);
};

// ---- Templates ---------------------------------------------------------------------------------

template <Tools::Extensions::CreatableRecord T>
Platform::Promise<DataLoader::RecordList<T>> DataLoader::GetData(
    const std::string& route, const Text& dataKey, const Text& serverUrl, const Platform::JsonNode& parameters,
    const Text& cacheKey, bool useOrgSlug, bool useAppSlug, bool isList, const Text& pathInStreamingAssets,
    bool adminUse, bool poolRequest, bool forceReset, bool needSDKInitialized, File file, int nbCacheTime,
    TIME_UNIT timeUnit, Environment environment) {
  using Platform::JsonNode;
  using Platform::Promise;
  using Tools::Extensions::JSONExtensions;
  struct Call {
    std::optional<RecordList<T>> result;
    bool cachedInternetData = false;
  };
  auto call = std::make_shared<Call>();
  const bool bypass = adminUse && forceReset;

  std::shared_ptr<Shell::CachedData> stale;
  if (cacheKey && !bypass) {
    if (auto list = Shell::DataCache::GetList<T>(*cacheKey, stale, false, environment))
      return Promise<RecordList<T>>::Resolved(std::move(*list));
  }

  Promise<JsonNode> fetch =
      GetInternetArray(route, dataKey, serverUrl, parameters, useOrgSlug, useAppSlug, isList, adminUse, poolRequest,
                       needSDKInitialized, std::move(file), environment)
          .Then([call, cacheKey, nbCacheTime, timeUnit, environment](const JsonNode& array) {
            RecordList<T> fresh = JSONExtensions::ConvertIntoList<T>(array).value_or(RecordList<T>{});
            if (cacheKey) {
              std::shared_ptr<Shell::CachedData> record;
              Shell::DataCache::GetJSONArray(*cacheKey, record, false, environment);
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
              Shell::DataCache::CacheList(*cacheKey, fresh, nbCacheTime, timeUnit, false, environment);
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

  Promise<JsonNode> source = fetch;
  if (!bypass) {
    if (JsonNode file = StaticFile(pathInStreamingAssets, true); !file.IsAbsent()) {
      Detach(fetch);
      source = Promise<JsonNode>::Resolved(file);
    }
  }
  return source.Then([call, cacheKey, nbCacheTime, timeUnit, environment](const JsonNode& array) {
    if (call->result) return *call->result;
    RecordList<T> list = JSONExtensions::ConvertIntoList<T>(array).value_or(RecordList<T>{});
    call->result = list;
    if (cacheKey && !call->cachedInternetData)
      Shell::DataCache::CacheList(*cacheKey, list, nbCacheTime, timeUnit, false, environment);
    return list;
  });
}

template <Tools::Extensions::CreatableRecord T>
Platform::Promise<DataLoader::RecordDictionary<T>> DataLoader::GetMap(
    const std::string& route, const Text& dataKey, const Text& serverUrl, const Platform::JsonNode& parameters,
    const Text& cacheKey, bool useOrgSlug, bool useAppSlug, const Text& pathInStreamingAssets, bool adminUse,
    bool poolRequest, bool needSDKInitialized, bool forceReset, int nbCacheTime, TIME_UNIT timeUnit,
    Environment environment) {
  using Platform::JsonNode;
  using Platform::Promise;
  using Tools::Extensions::JSONExtensions;
  struct Call {
    bool cachedInternetData = false;
  };
  auto call = std::make_shared<Call>();
  const bool bypass = adminUse && forceReset;

  if (cacheKey && !bypass) {
    if (auto map = Shell::DataCache::GetDictionary<T>(*cacheKey, false, environment))
      return Promise<RecordDictionary<T>>::Resolved(std::move(*map));
  }

  Promise<JsonNode> fetch =
      GetInternetObject(route, dataKey, serverUrl, parameters, useOrgSlug, useAppSlug, adminUse, poolRequest,
                        needSDKInitialized, nullptr, environment)
          .Then([call, cacheKey, nbCacheTime, timeUnit, environment](const JsonNode& object) {
            RecordDictionary<T> map = JSONExtensions::ConvertIntoDictionary<T>(object);
            if (cacheKey) Shell::DataCache::CacheDictionary(*cacheKey, map, nbCacheTime, timeUnit, false, environment);
            call->cachedInternetData = true;
            return object;
          });

  Promise<JsonNode> source = fetch;
  if (!bypass) {
    if (JsonNode file = StaticFile(pathInStreamingAssets, false); !file.IsAbsent()) {
      Detach(fetch);
      source = Promise<JsonNode>::Resolved(file);
    }
  }
  return source.Then([call, cacheKey, nbCacheTime, timeUnit, environment](const JsonNode& object) {
    if (cacheKey && call->cachedInternetData) {
      if (auto map = Shell::DataCache::GetDictionary<T>(*cacheKey, false, environment)) return std::move(*map);
    }
    RecordDictionary<T> map = JSONExtensions::ConvertIntoDictionary<T>(object);
    if (cacheKey && !call->cachedInternetData)
      Shell::DataCache::CacheDictionary(*cacheKey, map, nbCacheTime, timeUnit, false, environment);
    return map;
  });
}

}  // namespace Selvik::Services::DevTools
