// DataCache: the framework's persistent key-value cache over the preferences store. Two layers
// share it:
// - Typed values (main thread only): ints, floats, strings, bools and longs under the caller's key
//   as given; objects as {"value": v} and dictionaries as {"keys": [...], "values": [...]} in JSON
//   text; temporary values with an expiry under key + "_date"; the list of keys written, saved
//   under "DataCache_Keys" at every loss of focus (OnGameStart subscribes the flush).
//
//   DataCache::SetInt("PLAYER_LEVEL", 4);                        // stored at once
//   DataCache::SetObject("scores", std::vector<int>{1, 2});       // text {"value":[1,2]}
//   int bonus = DataCache::GetTemporaryInt("BONUS", 0);           // 0 once the expiry passed
//
// Stored forms: SetInt, SetFloat and SetString write the preference of that type; SetBool the
// int 1 or 0; SetLong its decimal text; SetObject and SetDictionary their JSON text. Longs,
// objects and dictionaries written in this run are kept in memory (`cache`) and read from there.
//
// Nothing here logs a stored value: values carry consent answers and tokens.
#pragma once

#include <any>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/persistence/TIME_UNIT.h"
#include "platform/Preferences.h"
#include "platform/Serializer.h"

namespace Selvik::Shell {

namespace DataCacheInternal {

// {"value": v}: the stored form of an object. "value" must be there for the text to read.
template <class T>
struct ValueBox {
  T value{};
};

// Writes {"value": v} without copying v.
template <class T>
struct ValueView {
  const T& value;
};

template <class Json, class T>
void to_json(Json& json, const ValueView<T>& view) {
  json = Json::object();
  Platform::SerializerInternal::WriteField(json, "value", view.value);
}

template <class Json, class T>
void from_json(const Json& json, ValueBox<T>& box) {
  if (!json.is_object() || !json.contains("value"))
    throw Platform::SerializerError("the text is not an object with a \"value\" member");
  Platform::SerializerInternal::ReadField(json, "value", box.value);
}

// {"keys": [...], "values": [...]}: the stored form of a dictionary, pairs in enumeration order.
template <class K, class V>
struct DictionaryBox {
  std::vector<K> keys;
  std::vector<V> values;
};

template <class Map>
struct DictionaryView {
  const Map& map;
};

template <class Json, class Map>
void to_json(Json& json, const DictionaryView<Map>& view) {
  Json keys = Json::array();
  Json values = Json::array();
  for (const auto& [key, value] : view.map) {
    keys.push_back(Platform::SerializerInternal::ForWriting(key));
    values.push_back(Platform::SerializerInternal::ForWriting(value));
  }
  json = Json::object();
  json["keys"] = std::move(keys);
  json["values"] = std::move(values);
}

template <class Json, class K, class V>
void from_json(const Json& json, DictionaryBox<K, V>& box) {
  if (!json.is_object() || !json.contains("keys") || !json.contains("values"))
    throw Platform::SerializerError("the text is not an object with \"keys\" and \"values\" members");
  Platform::SerializerInternal::ReadField(json, "keys", box.keys);
  Platform::SerializerInternal::ReadField(json, "values", box.values);
  if (box.keys.size() != box.values.size())
    throw Platform::SerializerError("\"keys\" and \"values\" differ in length");
}

}  // namespace DataCacheInternal

// A dictionary type the typed layer stores: std::map, std::unordered_map and the like.
template <class Map>
concept CacheDictionaryType = requires(Map map, typename Map::key_type key, typename Map::mapped_type value) {
  map.insert_or_assign(key, value);
  map.begin();
  map.end();
};

class DataCache {
 public:
  DataCache() = delete;

  static constexpr std::string_view TemporaryKeySuffix = "_date";
  static constexpr std::string_view CacheKeysKey = "DataCache_Keys";

  // ---- Typed values (main thread only) -----------------------------------------------------

  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void SetBool(std::string_view key, bool value);
  static void SetLong(std::string_view key, std::int64_t value);

  // The stored value, or 0, 0.0, "", false (or the default) when absent or of another type.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool GetBool(std::string_view key, bool defaultValue = false);
  // The long in memory, else the stored text read as a decimal long; the default for an absent
  // or empty text, and (with a warning naming the key) for a text that is not a whole number.
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0);

  // Objects: any type the Serializer reads and writes (numbers, strings, vectors, maps, records
  // declared with PLATFORM_SERIALIZABLE, JsonNode, ...).
  template <class T>
  static void SetObject(std::string_view key, const T& value) {
    KeepInCache(key, value);
    Platform::Preferences::SetString(key, Platform::Serializer::ToJson(DataCacheInternal::ValueView<T>{value}));
    AddCacheKey(key);
  }

  // The object in memory when this run wrote one; else the stored text read as T; none for an
  // absent, empty or unreadable text.
  template <class T>
  static std::optional<T> GetObject(std::string_view key) {
    if (const std::any* held = FindInCache(key)) {
      if (!held->has_value()) return std::nullopt;
      if (const T* value = std::any_cast<T>(held)) return *value;
      LogWrongTypeInCache(key);
      return std::nullopt;
    }
    std::optional<DataCacheInternal::ValueBox<T>> box = ReadStored<DataCacheInternal::ValueBox<T>>(key);
    if (!box) return std::nullopt;
    return std::move(box->value);
  }
  template <class T>
  static T GetObject(std::string_view key, T defaultValue) {
    std::optional<T> value = GetObject<T>(key);
    return value ? std::move(*value) : std::move(defaultValue);
  }

  template <CacheDictionaryType Map>
  static void SetDictionary(std::string_view key, const Map& dictionary) {
    KeepInCache(key, dictionary);
    Platform::Preferences::SetString(key, Platform::Serializer::ToJson(DataCacheInternal::DictionaryView<Map>{dictionary}));
    AddCacheKey(key);
  }

  // Rebuilt pair by pair in the stored order; none for an absent, empty or unreadable text
  // (keys and values of different lengths included).
  template <CacheDictionaryType Map>
  static std::optional<Map> GetDictionary(std::string_view key) {
    if (const std::any* held = FindInCache(key)) {
      if (!held->has_value()) return std::nullopt;
      if (const Map* value = std::any_cast<Map>(held)) return *value;
      LogWrongTypeInCache(key);
      return std::nullopt;
    }
    using Box = DataCacheInternal::DictionaryBox<typename Map::key_type, typename Map::mapped_type>;
    std::optional<Box> box = ReadStored<Box>(key);
    if (!box) return std::nullopt;
    Map dictionary;
    for (std::size_t i = 0; i < box->keys.size(); ++i)
      dictionary.insert_or_assign(std::move(box->keys[i]), std::move(box->values[i]));
    return dictionary;
  }
  template <CacheDictionaryType Map>
  static Map GetDictionary(std::string_view key, Map defaultValue) {
    std::optional<Map> value = GetDictionary<Map>(key);
    return value ? std::move(*value) : std::move(defaultValue);
  }

  // ---- Temporary values: the value as above, then its expiry (now + duration x unit, Unix ms)
  // under key + "_date" --------------------------------------------------------------------

  static void SetInt(std::string_view key, int value, int duration, TIME_UNIT timeUnit);
  static void SetLong(std::string_view key, std::int64_t value, int duration, TIME_UNIT timeUnit);
  static void SetFloat(std::string_view key, float value, int duration, TIME_UNIT timeUnit);
  static void SetString(std::string_view key, std::string_view value, int duration, TIME_UNIT timeUnit);
  static void SetBool(std::string_view key, bool value, int duration, TIME_UNIT timeUnit);
  template <class T>
  static void SetObject(std::string_view key, const T& value, int duration, TIME_UNIT timeUnit) {
    SetObject(key, value);
    SetExpiry(key, duration, timeUnit);
  }
  template <CacheDictionaryType Map>
  static void SetDictionary(std::string_view key, const Map& dictionary, int duration, TIME_UNIT timeUnit) {
    SetDictionary(key, dictionary);
    SetExpiry(key, duration, timeUnit);
  }

  // Before the expiry (strictly): the value as the plain Get gives it; from then on the zero
  // value or the default. The stale entries stay stored.
  static int GetTemporaryInt(std::string_view key, int defaultValue = 0);
  static std::int64_t GetTemporaryLong(std::string_view key, std::int64_t defaultValue = 0);
  static float GetTemporaryFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetTemporaryString(std::string_view key, std::string_view defaultValue = {});
  static bool GetTemporaryBool(std::string_view key, bool defaultValue = false);
  template <class T>
  static std::optional<T> GetTemporaryObject(std::string_view key) {
    return IsTemporaryValid(key) ? GetObject<T>(key) : std::nullopt;
  }
  template <class T>
  static T GetTemporaryObject(std::string_view key, T defaultValue) {
    return IsTemporaryValid(key) ? GetObject<T>(key, std::move(defaultValue)) : std::move(defaultValue);
  }
  template <CacheDictionaryType Map>
  static std::optional<Map> GetTemporaryDictionary(std::string_view key) {
    return IsTemporaryValid(key) ? GetDictionary<Map>(key) : std::nullopt;
  }
  template <CacheDictionaryType Map>
  static Map GetTemporaryDictionary(std::string_view key, Map defaultValue) {
    return IsTemporaryValid(key) ? GetDictionary<Map>(key, std::move(defaultValue)) : std::move(defaultValue);
  }

  // ---- Key list and flushing ----------------------------------------------------------------

  // Lists the key (once) and marks the list changed.
  static void AddCacheKey(std::string_view key);
  // The keys this layer has written, in the order first written (loaded on first use).
  static std::vector<std::string> GetSavedKeys();
  // Saves the key list when it changed (a SetObject of it under "DataCache_Keys"), then commits
  // the preferences store to its file and waits for it.
  static void Save();
  static void SaveOnUnfocus();
  // Forgets the key (list, memory, store); the "_date" entry of a temporary value stays.
  static void DeleteKey(std::string_view key);
  // Deletes every listed key and the list itself, clears memory and commits.
  static void DeleteDataCache();

  // The load hook, run once when the game loads: an empty `cache`, and Save at every loss of
  // focus. Later calls do nothing.
  static void OnGameStart();
  static bool IsInitialized();

  // Logs "Saving Preferences!" and "DataCache Initialized!" when set. Off by default.
  static bool IsDebugging();
  static void SetIsDebugging(bool debugging);

  // ---- Time ---------------------------------------------------------------------------------

  // The engine clock's Unix time in milliseconds (UTC); with an offset, or duration x unit, added.
  static std::int64_t GetTimeStamp();
  static std::int64_t GetTimeStamp(std::int64_t offset);
  static std::int64_t GetTimeStamp(std::int64_t duration, TIME_UNIT timeUnit);
  static double GetOldTimeStamp();

  // Tests: forgets every in-memory state (cache, key list, flags, focus subscription) as a
  // restart would; the preferences store is not touched.
  static void ResetForTests();

 private:
  static void PutInCache(std::string_view key, std::any value);
  // The held value, or nullptr when the key is not in memory.
  static std::any* FindInCache(std::string_view key);
  // Rewriting a key with a value of the same type assigns in place, reusing its storage.
  template <class T>
  static void KeepInCache(std::string_view key, const T& value) {
    if (std::any* held = FindInCache(key)) {
      if (T* same = std::any_cast<T>(held))
        *same = value;
      else
        *held = value;
      return;
    }
    PutInCache(key, std::any(value));
  }
  static void LogWrongTypeInCache(std::string_view key);
  static void LogUnreadable(std::string_view key, const std::string& reason);
  static void SetExpiry(std::string_view key, int duration, TIME_UNIT timeUnit);
  static bool IsTemporaryValid(std::string_view key);
  static void EnsureKeyList();

  template <class Box>
  static std::optional<Box> ReadStored(std::string_view key) {
    std::string text = Platform::Preferences::GetString(key);
    if (text.empty()) return std::nullopt;
    std::string reason;
    std::optional<Box> box = Platform::Serializer::FromJson<Box>(text, &reason);
    if (!box) LogUnreadable(key, reason);
    return box;
  }
};

}  // namespace Selvik::Shell
