// DataSave: the player's own data (level, coins, skins, settings, ...), one JSON text per key,
// in memory and in the key-value cache ("user_data_" + key, the key list under "data_save_key"),
// mirrored to the back office by a push after a number of writes or after some time.
//
//   DataSave::Set("CURRENT_COIN_COUNT", 120);
//   int coins = DataSave::Get("CURRENT_COIN_COUNT", 0);       // the default when nothing is stored
//   std::string name = DataSave::Get<std::string>("PLAYER_NAME");   // throws UndefinedKeyException
//
// It lives in the back-office library, not in core/persistence, because its push and pull post
// to the back office (core must not depend on the back-office layer). The push goes through the
// data loader, whose offline rule refuses its route, so nothing leaves the device in this build.
// Values are never logged: lines give the key and the size of the text. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/requests/APIResponse.h"
#include "backoffice/requests/UndefinedKeyException.h"
#include "core/tools/Dictionary.h"
#include "platform/Promise.h"
#include "platform/Serializer.h"

namespace Selvik::Shell {

class DataSave {
 public:
  static constexpr const char* CACHE_KEY = "data_save_key";
  static constexpr const char* PULL_URL = "/custom_user_data/get";
  static constexpr const char* PUSH_URL = "/custom_user_data/send";
  static constexpr const char* CACHE_USER_KEY = "user_data";  // the keys are built from "user_data_"
  static constexpr int DEFAULT_MAX_TIME_PUSH = 30;            // seconds
  static constexpr int DEFAULT_MAX_SET_PUSH = 10;             // writes

  // The singleton, created (with the default push settings) on first use.
  static DataSave& Instance();

  // Stores the value's JSON text under the key (memory and cache), lists the key, and pushes when
  // a push rule says so (the push is not awaited). Returns the value, stored or not: use TrySet
  // to learn whether it was.
  template <class T>
  static T Set(const std::string& key, const T& value) {
    TrySet(key, value);
    return value;
  }
  // Set, returning whether the value was stored. False, with an error in the log, when the cache
  // refused it (a key that is not valid UTF-8, a text over the store's limit): memory and cache
  // then keep what they held, nothing is listed and the write does not count towards a push.
  template <class T>
  static bool TrySet(const std::string& key, const T& value) {
    return Instance().Store(key, Platform::Serializer::ToJson(value));
  }

  // The stored value read as T. Throws UndefinedKeyException when the key holds nothing (or
  // null), and Platform::SerializerError when its text cannot be read as T.
  template <class T>
  static T Get(const std::string& key) {
    std::optional<std::string> text = Instance().Load(key);
    if (!text) throw UndefinedKeyException(key);
    std::string reason;
    std::optional<T> value = Platform::Serializer::FromJson<T>(*text, &reason);
    if (!value) throw Platform::SerializerError("The value under \"" + key + "\" cannot be read: " + reason);
    return std::move(*value);
  }

  // The stored value, else the default; never throws. A text that cannot be read as T gives the
  // default too, with a warning naming the key and the text's size (not the text).
  template <class T>
  static T Get(const std::string& key, T defaultValue) {
    std::optional<std::string> text = Instance().Load(key);
    if (!text) return defaultValue;
    std::optional<T> value = Platform::Serializer::FromJson<T>(*text);
    if (!value) {
      LogUnreadable(key, text->size());
      return defaultValue;
    }
    return std::move(*value);
  }
  static std::string Get(const std::string& key, const char* defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
  }

  static bool Exist(const std::string& key) { return ExistInRam(key) || ExistInCache(key); }
  // The memory map holds a text for the key other than none or null.
  static bool ExistInRam(const std::string& key);
  // The cache holds a record under "user_data_" + key.
  static bool ExistInCache(const std::string& key);
  // The cached text (none when nothing readable is stored), kept in memory and returned.
  static std::optional<std::string> RetrieveFromCache(const std::string& key);

  // Forgets the key in memory and in the cache, then pushes; the key stays listed.
  static void Clear(const std::string& key);
  // Clears memory, then every listed key.
  static void ClearCache();

  // 2147483647 switches the rule off; any other value switches it on with that threshold.
  static void SetMaxTimePush(int seconds);
  static void SetMaxSetPush(int count);
  static void DisableTimePush();
  static void DisableSetPush();
  static bool TimePushEnabled();
  static void SetTimePushEnabled(bool enabled);
  static bool SetPushEnabled();
  static void SetSetPushEnabled(bool enabled);
  static int MAX_TIME_PUSH();
  static void SetMAX_TIME_PUSH(int seconds);
  static int MAX_SET_PUSH();
  static void SetMAX_SET_PUSH(int count);

  // Sends {"custom_user_data": {key: text, ...}} to PUSH_URL through the data loader (refused
  // offline in this build: the promise rejects with "OFFLINE SELECTED"). Resets the push rules.
  static Platform::Promise<Services::DevTools::Request::APIResponse> Push();
  // Asks PULL_URL for the listed keys and stores every key of the answer's "custom_user_data".
  static Platform::Promise<Services::DevTools::Request::APIResponse> Pull();

  static std::string DataCacheKey(const std::string& key) { return "user_data_" + key; }

  // The keys in the order first written.
  static const std::vector<std::string>& Keys();
  // Writes since the last push.
  static int CurrentNbSet();

#ifdef PARVENZA_TEST_HOOKS
  // Tests: a new instance at next use, as at a restart (the cache is not touched).
  static void ResetForTests();
#endif

 private:
  DataSave();

  bool Store(const std::string& key, std::string text);
  // The key's text from memory, else from the cache; none when absent or null.
  std::optional<std::string> Load(const std::string& key);
  void ListKey(const std::string& key, bool keepOnLogout);
  void StoreKeyList(bool keepOnLogout) const;
  static void LogUnreadable(const std::string& key, std::size_t size);

  std::vector<std::string> _cachedKey;
  Selvik::Tools::Dictionary<std::string, std::string> _cachedData;  // key -> JSON text ("" = not loaded)
};

}  // namespace Selvik::Shell
