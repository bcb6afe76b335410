// DataCache: the framework's persistent key-value cache over the preferences store. Two layers
// share it:
// - Typed values (main thread only): ints, floats, strings, bools and longs under the caller's key
//   as given; objects as {"value": v} and dictionaries as {"keys": [...], "values": [...]} in JSON
//   text; temporary values with an expiry under key + "_date"; the list of keys written, saved
//   under "DataCache_Keys" at every loss of focus (OnGameStart subscribes the flush).
// - Expiring JSON records (any thread): a CachedData per key, in memory at once and stored as
//   compact JSON {"data", "lifetime", "date"} on the main thread, under a key that carries the
//   back-office environment outside production; records not kept at logout are listed under
//   "key_for_keys".
//
//   DataCache::SetInt("PLAYER_LEVEL", 4);                                  // typed, stored at once
//   DataCache::CacheValue("consent", Platform::JsonNode(1), 30, TIME_UNIT::Days);  // a record
//   Platform::JsonNode answer = DataCache::GetValue("consent");            // absent once expired
//
// Typed stored forms: SetInt, SetFloat and SetString write the preference of that type; SetBool
// the int 1 or 0; SetLong its decimal text; SetObject and SetDictionary their JSON text. Longs,
// objects and dictionaries written in this run are kept in memory (`cache`) and read from there.
//
// Refused writes: the store refuses a key that is not valid UTF-8 and an entry over
// Preferences::MaxEntryBytes. Every write here then returns false, with an error in the log, and
// changes nothing: not the memory, not the store, not the key lists. A refused record is refused
// at the call, whatever the thread, not when its store step runs.
//
// Records and threads: the record map, the remove list and the record entries of the store are
// changed under one lock. The store is written on the main thread (the thread of the frame loop):
// at once when the caller is on it, otherwise in the next frame step through MainThreadExecutor;
// the frame's group commit then takes it to the file with the frame's other writes. A queued
// store write stores the text of the record it was queued with, and only when no later write or
// removal of the key came after it; a removal is ordered after the writes queued before it. So
// the store always ends as the last operation of each key left it, and until then reads (and
// HasDataKey) answer as if the queued steps had run.
//
// Nodes the reads return are the cache's own, except the copies of GetJSONArray from memory and
// of GetValue: read and change them on the main thread only, since another thread's removal or
// rewrite of the record may free the tree they belong to. From other threads, read through those
// copies. Nothing here logs a stored value (values carry consent
// answers, back-office answers and tokens): log lines give the key and the size of the text.
#pragma once

#include <any>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json/DictionnaryExtensions.h"
#include "core/json/JSONExtensions.h"
#include "core/persistence/CachedData.h"
#include "core/persistence/TIME_UNIT.h"
#include "core/persistence/WorkspaceSettings.h"
#include "platform/JsonNode.h"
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

  // False when the store refused the write (see above).
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);
  static bool SetBool(std::string_view key, bool value);
  static bool SetLong(std::string_view key, std::int64_t value);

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
  static bool SetObject(std::string_view key, const T& value) {
    // Stored first: memory follows only what the store took.
    if (!Platform::Preferences::SetString(key, Platform::Serializer::ToJson(DataCacheInternal::ValueView<T>{value})))
      return false;
    KeepInCache(key, value);
    AddCacheKey(key);
    return true;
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
  static bool SetDictionary(std::string_view key, const Map& dictionary) {
    if (!Platform::Preferences::SetString(
            key, Platform::Serializer::ToJson(DataCacheInternal::DictionaryView<Map>{dictionary})))
      return false;
    KeepInCache(key, dictionary);
    AddCacheKey(key);
    return true;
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

  // False when the value or its expiry was refused; a refused value writes no expiry.
  static bool SetInt(std::string_view key, int value, int duration, TIME_UNIT timeUnit);
  static bool SetLong(std::string_view key, std::int64_t value, int duration, TIME_UNIT timeUnit);
  static bool SetFloat(std::string_view key, float value, int duration, TIME_UNIT timeUnit);
  static bool SetString(std::string_view key, std::string_view value, int duration, TIME_UNIT timeUnit);
  static bool SetBool(std::string_view key, bool value, int duration, TIME_UNIT timeUnit);
  template <class T>
  static bool SetObject(std::string_view key, const T& value, int duration, TIME_UNIT timeUnit) {
    return SetObject(key, value) && SetExpiry(key, duration, timeUnit);
  }
  template <CacheDictionaryType Map>
  static bool SetDictionary(std::string_view key, const Map& dictionary, int duration, TIME_UNIT timeUnit) {
    return SetDictionary(key, dictionary) && SetExpiry(key, duration, timeUnit);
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

  // ---- Expiring JSON records (any thread) ---------------------------------------------------

  using ENVIRONMENT = Services::Brevanta::WorkspaceSettings::ENVIRONMENT;
  // Absent: the current environment (WorkspaceSettings::GetEnvironment, PRODUCTION).
  using Environment = std::optional<ENVIRONMENT>;

  static constexpr std::string_view KEY_FOR_KEYS = "key_for_keys";

  // The record key in the store: the key itself in PRODUCTION and for "WORKSPACE_SETTINGS" and
  // "SYMBOLS", otherwise the environment's name, "_" and the key (LOCAL_ABC). Each environment
  // has a remove list of its own, under GetCacheKey("key_for_keys", environment).
  static std::string GetCacheKey(std::string_view key, Environment environment = std::nullopt);

  // Caches the array as the key's record: lifetime time x timeUnit ms (negative: never expires),
  // dated now. Memory at once; the store on the main thread, with the compact text of the record
  // as it is at the call. Unless keepOnLogout, the key joins its environment's remove list. The
  // array is held, not copied: do not change it afterwards. False, with nothing changed, when the
  // store would refuse the record (see above); every Cache* write below passes that on.
  static bool CacheJSONArray(std::string_view key, const Platform::JsonNode& array, std::int64_t time = -1,
                             TIME_UNIT timeUnit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                             Environment environment = std::nullopt);
  // A one-element array holding the object.
  static bool CacheJSONObject(std::string_view key, const Platform::JsonNode& jsonObj, std::int64_t time = -1,
                              TIME_UNIT timeUnit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                              Environment environment = std::nullopt);
  // The object {"value": value}.
  static bool CacheValue(std::string_view key, const Platform::JsonNode& value, std::int64_t time = -1,
                         TIME_UNIT timeUnit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                         Environment environment = std::nullopt);

  // The records themselves as the array (they stay live records). No list (a null pointer)
  // removes the key's record instead.
  template <class R>
    requires Tools::Extensions::JsonExtensionsDetail::RecordRange<R>
  static bool CacheList(std::string_view key, const R& list, std::int64_t time = -1,
                        TIME_UNIT timeUnit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                        Environment environment = std::nullopt) {
    return CacheJSONArray(key, Tools::Extensions::JSONExtensions::SetIntoJSONArray(list), time, timeUnit, keepOnLogout,
                   environment);
  }
  template <class R>
    requires Tools::Extensions::JsonExtensionsDetail::RecordRange<R>
  static bool CacheList(std::string_view key, const R* list, std::int64_t time = -1,
                        TIME_UNIT timeUnit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                        Environment environment = std::nullopt) {
    if (!list) {
      RemoveOne(key, environment);
      return true;
    }
    return CacheList(key, *list, time, timeUnit, keepOnLogout, environment);
  }
  template <Tools::Extensions::JsonRecordType T>
  static bool CacheOne(std::string_view key, const std::shared_ptr<T>& record, std::int64_t time = -1,
                       TIME_UNIT timeUnit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                       Environment environment = std::nullopt) {
    return CacheList(key, Tools::Extensions::RecordList<T>{record}, time, timeUnit, keepOnLogout, environment);
  }
  // The map's JSON object (DictionnaryExtensions::ConvertToJSON) as a one-element record.
  template <Tools::Extensions::MapType M>
  static bool CacheDictionary(std::string_view key, const M& map, std::int64_t time = -1,
                              TIME_UNIT timeUnit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                              Environment environment = std::nullopt) {
    return CacheJSONObject(key, Tools::Extensions::DictionnaryExtensions::ConvertToJSON(map), time, timeUnit, keepOnLogout,
                    environment);
  }
  // A map from string to lists of records, each list an array of the records' ToJSON.
  template <Tools::Extensions::MapType M>
  static bool CacheListedDictionary(std::string_view key, const M& map, std::int64_t time = -1,
                                    TIME_UNIT timeUnit = TIME_UNIT::Milliseconds, bool keepOnLogout = false,
                                    Environment environment = std::nullopt) {
    return CacheJSONObject(key, Tools::Extensions::DictionnaryExtensions::ConvertToJSON(map), time, timeUnit, keepOnLogout,
                    environment);
  }

  // The record's array when the record is valid, else an absent node. From memory: a deep copy;
  // the first read from the store: the record's own array. cachedData is set to the record found
  // (expired ones too: it still gives the stale data), or null. An unreadable stored record is
  // logged ("Error : " and the reason), removed, and reads as none. forceReset is not used.
  static Platform::JsonNode GetJSONArray(std::string_view key, std::shared_ptr<CachedData>& cachedData,
                                         bool forceReset = false, Environment environment = std::nullopt);
  static Platform::JsonNode GetJSONArray(std::string_view key, bool forceReset = false,
                                         Environment environment = std::nullopt);
  // The first element of a valid, non-empty record as an object: the record's own, not a copy.
  static Platform::JsonNode GetJSONObject(std::string_view key, std::shared_ptr<CachedData>& cachedData,
                                          bool forceReset = false, Environment environment = std::nullopt);
  static Platform::JsonNode GetJSONObject(std::string_view key, bool forceReset = false,
                                          Environment environment = std::nullopt);
  // A copy of the member "value" of GetJSONObject (absent when missing); defaultValue when there
  // is no object.
  static Platform::JsonNode GetValue(std::string_view key, const Platform::JsonNode& defaultValue = {},
                                     bool forceReset = false, Environment environment = std::nullopt);

  // The valid record's elements as records of T (CachedData::ConvertToList), else nullopt.
  template <Tools::Extensions::CreatableRecord T>
  static std::optional<Tools::Extensions::RecordList<T>> GetList(std::string_view key,
                                                                 std::shared_ptr<CachedData>& cachedData,
                                                                 bool forceReset = false,
                                                                 Environment environment = std::nullopt) {
    std::optional<Tools::Extensions::RecordList<T>> list;
    WithValidRecord(key, cachedData, environment, [&](CachedData& record) { list = record.ConvertToList<T>(); });
    return list;
  }
  template <Tools::Extensions::CreatableRecord T>
  static std::optional<Tools::Extensions::RecordList<T>> GetList(std::string_view key, bool forceReset = false,
                                                                 Environment environment = std::nullopt) {
    std::shared_ptr<CachedData> cachedData;
    return GetList<T>(key, cachedData, forceReset, environment);
  }
  // The valid record's first element as a T (CachedData::Extract), else null.
  template <Tools::Extensions::CreatableRecord T>
  static std::shared_ptr<T> GetOne(std::string_view key, std::shared_ptr<CachedData>& cachedData,
                                   bool forceReset = false, Environment environment = std::nullopt) {
    std::shared_ptr<T> one;
    WithValidRecord(key, cachedData, environment, [&](CachedData& record) { one = record.Extract<T>(); });
    return one;
  }
  template <Tools::Extensions::CreatableRecord T>
  static std::shared_ptr<T> GetOne(std::string_view key, bool forceReset = false,
                                   Environment environment = std::nullopt) {
    std::shared_ptr<CachedData> cachedData;
    return GetOne<T>(key, cachedData, forceReset, environment);
  }
  // The object of GetJSONObject read as records of T by key (JSONExtensions::ConvertIntoDictionary),
  // or nullopt when there is no object.
  template <Tools::Extensions::CreatableRecord T>
  static std::optional<Tools::Extensions::RecordDictionary<T>> GetDictionary(std::string_view key,
                                                                             bool forceReset = false,
                                                                             Environment environment = std::nullopt) {
    std::optional<Tools::Extensions::RecordDictionary<T>> dictionary;
    WithFirstObject(key, environment, [&](const Platform::JsonNode& object) {
      dictionary = Tools::Extensions::JSONExtensions::ConvertIntoDictionary<T>(object);
    });
    return dictionary;
  }
  template <Tools::Extensions::CreatableRecord T>
  static std::optional<Tools::Dictionary<std::string, Tools::Extensions::RecordList<T>>> GetListedDictionary(
      std::string_view key, bool forceReset = false, Environment environment = std::nullopt) {
    std::optional<Tools::Dictionary<std::string, Tools::Extensions::RecordList<T>>> dictionary;
    WithFirstObject(key, environment, [&](const Platform::JsonNode& object) {
      dictionary = Tools::Extensions::JSONExtensions::ConvertIntoListedDictionary<T>(object);
    });
    return dictionary;
  }

  // Whether the store holds the key's record, counting the queued store steps as done (a write
  // still queued: true; a removal still queued: false). The memory map is not consulted.
  static bool HasDataKey(std::string_view key, Environment environment = std::nullopt);

  // Removes the key's record from memory, from its environment's remove list and from the store
  // (on the main thread, after any write queued before). Nothing happens when neither the store
  // nor memory holds it.
  static void RemoveOne(std::string_view key, Environment environment = std::nullopt);
  // Removes every record of the environment's remove list, last first.
  static void RemoveAll(Environment environment = std::nullopt);
  // Empties the in-memory record map; stored records stay.
  static void ClearLists();
  // The current environment's remove list has been loaded (spelled so).
  static bool IsInitiliazed();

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

#ifdef PARVENZA_TEST_HOOKS
  // Tests: forgets every in-memory state as a restart would (typed cache, key list, flags, focus
  // subscription, record map, remove list, queued store steps, which then do nothing); the
  // preferences store is not touched.
  static void ResetForTests();
#endif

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
  static bool SetExpiry(std::string_view key, int duration, TIME_UNIT timeUnit);
  static bool IsTemporaryValid(std::string_view key);
  static void EnsureKeyList();

  // Runs use(record) under the record lock when the key's record is present and valid.
  static void WithValidRecord(std::string_view key, std::shared_ptr<CachedData>& cachedData, Environment environment,
                              const std::function<void(CachedData&)>& use);
  // Runs use(object) under the record lock with the first object of the key's valid record.
  static void WithFirstObject(std::string_view key, Environment environment,
                              const std::function<void(const Platform::JsonNode&)>& use);
  // On the main thread at once, otherwise queued for the next frame step.
  static void ExecuteOnMainThread(std::function<void()> action);

  template <class Box>
  static std::optional<Box> ReadStored(std::string_view key) {
    std::string text = Platform::Preferences::GetString(key);
    if (text.empty()) return std::nullopt;
    std::string reason;
    std::optional<Box> box = Platform::Serializer::FromJson<Box>(text, &reason);
    if (!box) LogUnreadable(key, reason);
    return box;
  }

  // ---- Conversions from records to typed values, supported types (DataCacheConversion.cpp) ---

 public:
  // Each moves one key from its expiring record to the typed form, under the same key (a record
  // is stored under the key itself in production, so the typed value takes its entry's place;
  // the record layer's memory and remove list are left alone). The plain forms read the record's
  // member "value" (GetValue) and store it with the matching Set. Main thread only.
  // True when converted. No valid record, or a value that is not of the type (1.5 or 3e9 for an
  // int, "+-5", a word for a bool, an object for a string), is refused with a warning naming the
  // key and changes nothing: numbers are not cut, clamped or guessed. A number kept as text
  // ("12") is read by the string helpers' number reader.
  static bool ConvertIntKey(std::string_view key);
  static bool ConvertFloatKey(std::string_view key);
  static bool ConvertLongKey(std::string_view key);
  static bool ConvertStringKey(std::string_view key);
  static bool ConvertBoolKey(std::string_view key);

  // The list, array and serialisable-type forms store, with SetString, {"value": the value's
  // compact JSON} once that reads as std::vector<T> (ConvertListKey; ConvertArrayKey too, since
  // an array of any length is a std::vector here) or as T (ConvertSerializableTypeKey), and drop
  // the key's object in memory so that reads come from the new text.
  template <class T>
  static bool ConvertListKey(std::string_view key) {
    return ConvertValueRecord(key, &ReadsBack<DataCacheInternal::ValueBox<std::vector<T>>>);
  }
  template <class T>
  static bool ConvertArrayKey(std::string_view key) {
    return ConvertListKey<T>(key);
  }
  template <class T>
  static bool ConvertSerializableTypeKey(std::string_view key) {
    return ConvertValueRecord(key, &ReadsBack<DataCacheInternal::ValueBox<T>>);
  }
  // The record's object (or its member "value" when it has one) as {"keys": [the member names as
  // strings], "values": [the members' JSON]} with SetString, once that reads as the map; the
  // key's dictionary in memory is dropped.
  template <CacheDictionaryType Map>
    requires std::is_same_v<typename Map::key_type, std::string>
  static bool ConvertDictionaryKey(std::string_view key) {
    return ConvertDictionaryRecord(key,
                                   &ReadsBack<DataCacheInternal::DictionaryBox<std::string, typename Map::mapped_type>>);
  }

  // Whether SetObject and GetObject store and read a T: what Platform::Serializer reads and
  // writes. True for bool and the other arithmetic types (a byte is std::uint8_t), enums (as
  // numbers), std::string, JsonNode, records of the JSON package held by std::shared_ptr (through
  // ToJSON and Init), records declared with PLATFORM_SERIALIZABLE and other types with their own
  // to_json/from_json, and std::vector, std::array, std::optional, std::map and
  // std::unordered_map of supported types. False for the rest: scene objects, components and
  // other registered engine objects have no JSON form (a stored reference would name nothing
  // after a restart), nor have vectors and colours.
  template <class T>
  static constexpr bool isSupportedType() {
    using V = std::remove_cv_t<T>;
    if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V> || std::is_same_v<V, std::string>)
      return true;
    else if constexpr (IsInstanceOf<V, std::vector>::value || IsInstanceOf<V, std::optional>::value)
      return isSupportedType<typename V::value_type>();
    else if constexpr (IsStdArray<V>::value)
      return isSupportedType<typename V::value_type>();
    else if constexpr (IsInstanceOf<V, std::map>::value || IsInstanceOf<V, std::unordered_map>::value)
      return isSupportedType<typename V::key_type>() && isSupportedType<typename V::mapped_type>();
    else
      return HasOwnJson<V>;
  }
  // The same for a member type named as the type registry names it (Platform::TypeName: "int",
  // "uint", "long", "float", "double", "bool", "string", "List<...>" of those), for tools that
  // hold a member's type by name. Other names are false: registered types are engine objects
  // without a JSON form, and names of other C++ types do not tell.
  static bool isSupportedType(std::string_view typeName);

  // A value with the instant it expires, Unix milliseconds (UTC), as a temporary value pairs
  // them (the typed layer stores the two under key and key + "_date"). Declared for callers that
  // hold such pairs; the layer itself does not use it.
  struct TempCache {
    std::any value;
    std::int64_t date = 0;
  };

 private:
  // Whether the stored form's text reads back as the box; the reason when not.
  using StoredFormCheck = bool (*)(std::string_view text, std::string& reason);
  template <class Box>
  static bool ReadsBack(std::string_view text, std::string& reason) {
    return Platform::Serializer::FromJson<Box>(text, &reason).has_value();
  }
  static bool ConvertValueRecord(std::string_view key, StoredFormCheck check);
  static bool ConvertDictionaryRecord(std::string_view key, StoredFormCheck check);
  // Forgets the key's value in memory (`cache`) so that reads go to the store.
  static void DropFromCache(std::string_view key);

  template <class T, template <class...> class Template>
  struct IsInstanceOf : std::false_type {};
  template <class... A, template <class...> class Template>
  struct IsInstanceOf<Template<A...>, Template> : std::true_type {};
  template <class T>
  struct IsStdArray : std::false_type {};
  template <class T, std::size_t N>
  struct IsStdArray<std::array<T, N>> : std::true_type {};
  // Its own to_json and from_json, found by argument-dependent lookup (PLATFORM_SERIALIZABLE,
  // JsonNode, records of the JSON package).
  template <class T>
  static constexpr bool HasOwnJson =
      requires(Platform::SerializerInternal::WriteJson& written, const Platform::SerializerInternal::ReadJson& read,
               const T& value, T& out) {
        to_json(written, value);
        from_json(read, out);
      };
};

}  // namespace Selvik::Shell
