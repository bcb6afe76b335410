#include "core/persistence/DataCache.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/logging/ShellLog.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/persistence/internal/CacheKeyList.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/TestHooks.h"
#include "platform/Time.h"

namespace Selvik::Shell {
namespace {

using Platform::Preferences;

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// State of the typed layer. Main thread only, so no lock: the layer is driven from the frame
// loop, and work from other threads reaches it through the main-thread executor.
struct TypedState {
  // Longs, objects and dictionaries written in this run; reads never fill it.
  std::unordered_map<std::string, std::any, KeyHash, std::equal_to<>> cache;
  // The keys written, in the order first written.
  internal::CacheKeyList dataCacheKeysList;
  bool isCacheKeyListInitialized = false;
  bool updatedKeysList = false;
  bool isInitialized = false;
  bool isDebugging = false;
};

// Inline: it is on the path of every typed write.
[[gnu::always_inline]] inline TypedState& Typed() {
  static TypedState state;
  return state;
}

// The focus handler is keyed so that it is held once, whatever calls OnGameStart.
const char kFocusOwner = 0;
const Platform::HandlerKey kFocusHandler{&kFocusOwner, "DataCache.SaveOnUnfocus"};

// A store step queued for a record entry: the latest one per storage key is the one that counts.
struct PendingStep {
  std::uint64_t generation = 0;
  std::shared_ptr<CachedData> record;  // null: a removal
  std::string text;                    // the record's compact text, taken at the write
};

// An environment's list of the records not kept at logout.
struct RemoveList {
  std::vector<std::string> keys;  // the caller's keys, in the order first cached
  bool changed = false;           // not stored since it last changed
};

// State of the record layer, shared between the callers' threads and the main thread.
struct RecordState {
  // Guards everything below and the record entries of the store, so that the map, the list, the
  // queued steps and the store always change together. Recursive: records' Init and ToJSON run
  // under it and may read the cache themselves.
  std::recursive_mutex mutex;
  // Records written or read in this run, by the caller's key (whatever the environment).
  std::unordered_map<std::string, std::shared_ptr<CachedData>, KeyHash, std::equal_to<>> cacheData;
  // The remove lists by their storage key (GetCacheKey(KEY_FOR_KEYS, environment)): a record is
  // listed in its own environment's list, whichever environment's step stores first. Each list
  // is loaded from the store on the first use of its environment.
  std::unordered_map<std::string, RemoveList, KeyHash, std::equal_to<>> removeLists;
  bool isInitiliazed = false;  // the current environment's list is loaded
  // The latest store step queued for each storage key and not run yet. A step runs only while it
  // is the latest; an operation on the main thread runs at once and supersedes the queued ones.
  std::unordered_map<std::string, PendingStep, KeyHash, std::equal_to<>> pending;
  // Never reset (not even by ResetForTests), so a step queued before a reset never matches.
  std::uint64_t nextGeneration = 0;
};

// Never destroyed: queued steps and other threads may still reach it during static destruction.
RecordState& Records() {
  static RecordState* state = new RecordState;
  return *state;
}

using Lock = std::lock_guard<std::recursive_mutex>;
using Services::Brevanta::WorkspaceSettings;

// Workers' store steps wait in the executor's queue, and only the main thread may create the
// executor: every record operation on the main thread makes sure it exists.
void EnsureMainThreadExecutor() {
  if (Platform::Engine::IsMainThread() && !MainThreadExecutor::instance()) MainThreadExecutor::initEngineThread(true);
}

bool NeedProdKey(std::string_view key, WorkspaceSettings::ENVIRONMENT environment) {
  return environment == WorkspaceSettings::ENVIRONMENT::PRODUCTION || key == WorkspaceSettings::CACHE_KEY ||
         key == "SYMBOLS";
}

std::string Decimal(std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// ---- Plain values ---------------------------------------------------------------------------

// A write the store refuses (it logs why) lists nothing: the key list holds keys that are stored.

bool DataCache::SetInt(std::string_view key, int value) {
  if (!Preferences::SetInt(key, value)) return false;
  AddCacheKey(key);
  return true;
}

bool DataCache::SetFloat(std::string_view key, float value) {
  if (!Preferences::SetFloat(key, value)) return false;
  AddCacheKey(key);
  return true;
}

bool DataCache::SetString(std::string_view key, std::string_view value) {
  if (!Preferences::SetString(key, value)) return false;
  AddCacheKey(key);
  return true;
}

bool DataCache::SetBool(std::string_view key, bool value) {
  if (!Preferences::SetInt(key, value ? 1 : 0)) return false;
  AddCacheKey(key);
  return true;
}

bool DataCache::SetLong(std::string_view key, std::int64_t value) {
  // Stored first: memory follows only what the store took.
  if (!Preferences::SetString(key, Decimal(value))) return false;
  PutInCache(key, std::any(value));
  AddCacheKey(key);
  return true;
}

int DataCache::GetInt(std::string_view key, int defaultValue) { return Preferences::GetInt(key, defaultValue); }

float DataCache::GetFloat(std::string_view key, float defaultValue) {
  return Preferences::GetFloat(key, defaultValue);
}

std::string DataCache::GetString(std::string_view key, std::string_view defaultValue) {
  return Preferences::GetString(key, defaultValue);
}

bool DataCache::GetBool(std::string_view key, bool defaultValue) {
  return Preferences::GetInt(key, defaultValue ? 1 : 0) != 0;
}

std::int64_t DataCache::GetLong(std::string_view key, std::int64_t defaultValue) {
  if (const std::any* held = FindInCache(key)) {
    if (const auto* value = std::any_cast<std::int64_t>(held)) return *value;
    LogWrongTypeInCache(key);
  }
  const std::string text = Preferences::GetString(key);
  if (text.empty()) return defaultValue;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    // The layer only ever writes decimal digits here: another writer or a damaged store.
    ShellLog::LogWarning(LogSource::Shell, "DataCache: the text under key", std::string(key),
                         "is not a whole number; reading", defaultValue, "instead.");
    return defaultValue;
  }
  return value;
}

// ---- Temporary values ------------------------------------------------------------------------

bool DataCache::SetExpiry(std::string_view key, int duration, TIME_UNIT timeUnit) {
  std::string dateKey(key);
  dateKey += TemporaryKeySuffix;
  if (!SetLong(dateKey, GetTimeStamp(duration, timeUnit))) return false;
  AddCacheKey(key);
  return true;
}

bool DataCache::IsTemporaryValid(std::string_view key) {
  std::string dateKey(key);
  dateKey += TemporaryKeySuffix;
  return GetTimeStamp() < GetLong(dateKey);
}

bool DataCache::SetInt(std::string_view key, int value, int duration, TIME_UNIT timeUnit) {
  return SetInt(key, value) && SetExpiry(key, duration, timeUnit);
}

bool DataCache::SetLong(std::string_view key, std::int64_t value, int duration, TIME_UNIT timeUnit) {
  return SetLong(key, value) && SetExpiry(key, duration, timeUnit);
}

bool DataCache::SetFloat(std::string_view key, float value, int duration, TIME_UNIT timeUnit) {
  return SetFloat(key, value) && SetExpiry(key, duration, timeUnit);
}

bool DataCache::SetString(std::string_view key, std::string_view value, int duration, TIME_UNIT timeUnit) {
  return SetString(key, value) && SetExpiry(key, duration, timeUnit);
}

bool DataCache::SetBool(std::string_view key, bool value, int duration, TIME_UNIT timeUnit) {
  return SetBool(key, value) && SetExpiry(key, duration, timeUnit);
}

int DataCache::GetTemporaryInt(std::string_view key, int defaultValue) {
  return IsTemporaryValid(key) ? GetInt(key, defaultValue) : defaultValue;
}

std::int64_t DataCache::GetTemporaryLong(std::string_view key, std::int64_t defaultValue) {
  return IsTemporaryValid(key) ? GetLong(key, defaultValue) : defaultValue;
}

float DataCache::GetTemporaryFloat(std::string_view key, float defaultValue) {
  return IsTemporaryValid(key) ? GetFloat(key, defaultValue) : defaultValue;
}

std::string DataCache::GetTemporaryString(std::string_view key, std::string_view defaultValue) {
  return IsTemporaryValid(key) ? GetString(key, defaultValue) : std::string(defaultValue);
}

bool DataCache::GetTemporaryBool(std::string_view key, bool defaultValue) {
  return IsTemporaryValid(key) ? GetBool(key, defaultValue) : defaultValue;
}

// ---- Memory ----------------------------------------------------------------------------------

void DataCache::PutInCache(std::string_view key, std::any value) {
  auto& cache = Typed().cache;
  auto found = cache.find(key);
  if (found != cache.end())
    found->second = std::move(value);
  else
    cache.emplace(std::string(key), std::move(value));
}

std::any* DataCache::FindInCache(std::string_view key) {
  auto& cache = Typed().cache;
  auto found = cache.find(key);
  return found == cache.end() ? nullptr : &found->second;
}

void DataCache::DropFromCache(std::string_view key) {
  auto& cache = Typed().cache;
  if (auto found = cache.find(key); found != cache.end()) cache.erase(found);
}

void DataCache::LogWrongTypeInCache(std::string_view key) {
  ShellLog::LogError(LogSource::Shell, "DataCache: key", std::string(key),
                     "was written with another type than the one read; reading none.");
}

void DataCache::LogUnreadable(std::string_view key, const std::string& reason) {
  // The reason names the shape, never the stored text.
  ShellLog::LogWarning(LogSource::Shell, "DataCache: the text under key", std::string(key),
                       "cannot be read as the asked type (" + reason + "); reading none.");
}

// ---- Key list ----------------------------------------------------------------------------------

void DataCache::EnsureKeyList() {
  auto& state = Typed();
  if (state.isCacheKeyListInitialized) return;
  state.isCacheKeyListInitialized = true;
  // A damaged list may hold a key twice; it is listed once.
  for (const auto& key : GetObject<std::vector<std::string>>(CacheKeysKey, {})) state.dataCacheKeysList.Add(key);
}

void DataCache::AddCacheKey(std::string_view key) {
  auto& state = Typed();
  if (!state.isCacheKeyListInitialized) EnsureKeyList();
  if (state.dataCacheKeysList.Add(key)) state.updatedKeysList = true;
}

std::vector<std::string> DataCache::GetSavedKeys() {
  EnsureKeyList();
  return Typed().dataCacheKeysList.Keys();
}

void DataCache::Save() {
  auto& state = Typed();
  if (state.updatedKeysList) {
    // Written before "DataCache_Keys" itself is listed, so the first save leaves it out and the
    // next one (after another new key) takes it in.
    SetObject(CacheKeysKey, state.dataCacheKeysList.Keys());
    state.updatedKeysList = false;
  }
  Preferences::Save();
}

void DataCache::SaveOnUnfocus() {
  if (Typed().isDebugging) Platform::Log::Info("Saving Preferences!");
  Save();
}

void DataCache::DeleteKey(std::string_view key) {
  EnsureKeyList();
  auto& state = Typed();
  if (state.dataCacheKeysList.Remove(key)) state.updatedKeysList = true;
  if (auto found = state.cache.find(key); found != state.cache.end()) state.cache.erase(found);
  Preferences::DeleteKey(key);
}

void DataCache::DeleteDataCache() {
  EnsureKeyList();
  auto& state = Typed();
  for (const auto& key : state.dataCacheKeysList.Keys()) Preferences::DeleteKey(key);
  Preferences::DeleteKey(CacheKeysKey);
  state.dataCacheKeysList.Clear();
  state.updatedKeysList = false;
  state.cache.clear();
  Preferences::Save();
}

// ---- Load hook ---------------------------------------------------------------------------------

void DataCache::OnGameStart() {
  auto& state = Typed();
  if (state.isInitialized) return;
  state.cache.clear();
  EnsureMainThreadExecutor();
  Platform::Engine::OnFocusChanged.Add(kFocusHandler, [](bool hasFocus) {
    if (!hasFocus) SaveOnUnfocus();
  });
  state.isInitialized = true;
  if (state.isDebugging) Platform::Log::Info("DataCache Initialized!");
}

bool DataCache::IsInitialized() { return Typed().isInitialized; }

bool DataCache::IsDebugging() { return Typed().isDebugging; }

void DataCache::SetIsDebugging(bool debugging) { Typed().isDebugging = debugging; }

// ---- Time ----------------------------------------------------------------------------------------

std::int64_t DataCache::GetTimeStamp() { return Platform::Time::UtcNowMilliseconds(); }

std::int64_t DataCache::GetTimeStamp(std::int64_t offset) {
  std::int64_t result = 0;
  if (__builtin_add_overflow(GetTimeStamp(), offset, &result))
    return offset < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return result;
}

std::int64_t DataCache::GetTimeStamp(std::int64_t duration, TIME_UNIT timeUnit) {
  return GetTimeStamp(TimeUnitMilliseconds(duration, timeUnit));
}

double DataCache::GetOldTimeStamp() { return static_cast<double>(GetTimeStamp()); }

// ---- Records: storage --------------------------------------------------------------------------
// The helpers below run with the record lock held.

namespace {

std::optional<std::string> GetData(const std::string& storageKey) {
  if (!Preferences::HasKey(storageKey)) {
    ShellLog::Log("Retrieved Key :", storageKey, "- Size :", 0);
    return std::nullopt;
  }
  std::string text = Preferences::GetString(storageKey);
  ShellLog::Log("Retrieved Key :", storageKey, "- Size :", text.size());
  return text;
}

// The store commits what the step wrote with the rest of the frame's writes, at the end of the
// frame (the frame loop's Preferences::CommitFrame): a commit of its own per record would cost a
// transaction and a wake of the store's writer thread each, for no gain in safety, since either
// way the record is in the file once the next frame has ended.
void StoreData(const std::string& storageKey, const std::string& value) {
  ShellLog::Log("Store Key :", storageKey, "- Size :", value.size());
  Preferences::SetString(storageKey, value);
}

void OldDeleteKey(const std::string& storageKey) {
  ShellLog::Log("Delete Key :", storageKey);
  Preferences::DeleteKey(storageKey);
}

// The environment's remove list, loaded from the store on its first use.
RemoveList& ListOf(DataCache::Environment environment) {
  auto& lists = Records().removeLists;
  const std::string listKey = DataCache::GetCacheKey(DataCache::KEY_FOR_KEYS, environment);
  if (auto found = lists.find(listKey); found != lists.end()) return found->second;
  RemoveList& list = lists[listKey];
  const std::optional<std::string> text = GetData(listKey);
  if (text && !text->empty()) {
    Platform::JsonNode stored = Platform::JsonNode::Parse(*text);
    if (!stored.IsArray()) ShellLog::LogError(std::string("Error : the list of records to remove at logout is not a JSON array"));
    for (Platform::JsonNode element : stored.AsArray().Children())
      if (element.IsString()) list.keys.push_back(element.Value());
  }
  return list;
}

// Stores the environment's remove list when it changed. A list not loaded in this run (after
// ResetForTests) has nothing to store.
void StoreKeysToRemove(DataCache::Environment environment) {
  auto& lists = Records().removeLists;
  const std::string listKey = DataCache::GetCacheKey(DataCache::KEY_FOR_KEYS, environment);
  auto found = lists.find(listKey);
  if (found == lists.end() || !found->second.changed) return;
  found->second.changed = false;
  Platform::JsonNode array = Platform::JsonNode::Array();
  for (const auto& key : found->second.keys) array.Add(Platform::JsonNode(key));
  StoreData(listKey, array.ToString());
}

bool HasDataKeyLocked(const std::string& storageKey) {
  const auto& pending = Records().pending;
  if (auto step = pending.find(storageKey); step != pending.end()) return step->second.record != nullptr;
  return Preferences::HasKey(storageKey);
}

void Initialize() {
  ListOf(std::nullopt);
  Records().isInitiliazed = true;
}

void CheckIfInitialized() {
  if (!Records().isInitiliazed) Initialize();
}

// Runs the latest store step of the storage key, when it is still the one queued as
// `generation`, then stores the remove list when it changed. Main thread.
void RunStoreStep(const std::string& storageKey, std::uint64_t generation, DataCache::Environment environment) {
  auto& records = Records();
  Lock lock(records.mutex);
  auto step = records.pending.find(storageKey);
  if (step != records.pending.end() && step->second.generation == generation) {
    const bool write = step->second.record != nullptr;
    std::string text = std::move(step->second.text);
    records.pending.erase(step);
    if (write)
      StoreData(storageKey, text);
    else
      OldDeleteKey(storageKey);
  }
  StoreKeysToRemove(environment);
}

// Registers the key's next store step (a write of record, or a removal when null) and runs it on
// the main thread: at once there, else in the next frame step.
void ScheduleStoreStep(std::string storageKey, std::shared_ptr<CachedData> record, std::string text,
                       DataCache::Environment environment) {
  std::uint64_t generation;
  {
    auto& records = Records();
    Lock lock(records.mutex);
    generation = ++records.nextGeneration;
    records.pending[storageKey] = PendingStep{generation, std::move(record), std::move(text)};
  }
  auto run = [storageKey = std::move(storageKey), generation, environment] {
    RunStoreStep(storageKey, generation, environment);
  };
  if (Platform::Engine::IsMainThread())
    run();
  else
    MainThreadExecutor::ExecuteInFrame(std::move(run));
}

struct Found {
  std::shared_ptr<CachedData> record;
  bool fromStore = false;  // read from its text just now: its array is handed out, not a copy
};

// The key's record: from memory, else the one a queued write holds, else read from the store
// (unless a removal is queued). An unreadable stored record is logged and removed.
Found FindRecord(std::string_view key, DataCache::Environment environment) {
  auto& records = Records();
  if (auto held = records.cacheData.find(key); held != records.cacheData.end()) return {held->second, false};
  const std::string storageKey = DataCache::GetCacheKey(key, environment);
  if (auto step = records.pending.find(storageKey); step != records.pending.end()) {
    if (!step->second.record) return {};
    // Memory was cleared (ClearLists) while the write was queued: that record is the key's.
    records.cacheData.emplace(std::string(key), step->second.record);
    return {step->second.record, false};
  }
  const std::optional<std::string> text = GetData(storageKey);
  if (!text || text->empty()) return {};
  try {
    std::shared_ptr<CachedData> record = CachedData::Parse(*text);
    records.cacheData.emplace(std::string(key), record);
    return {record, true};
  } catch (const std::exception& error) {
    // The reason names the shape of the text, never its content.
    ShellLog::LogError(std::string("Error : ") + error.what());
    DataCache::RemoveOne(key, environment);
    return {};
  }
}

}  // namespace

std::string DataCache::GetCacheKey(std::string_view key, Environment environment) {
  const ENVIRONMENT current = environment.value_or(WorkspaceSettings::GetEnvironment());
  if (NeedProdKey(key, current)) return std::string(key);
  std::string name(WorkspaceSettings::EnvironmentName(current));
  if (name.empty()) {
    // Not a member of the enumeration: keep such records apart under the number.
    name = Decimal(static_cast<std::int64_t>(current));
    ShellLog::LogWarning(LogSource::Shell, "DataCache: environment", name,
                         "is not a known environment; its records are kept under", name + "_" + std::string(key));
  }
  name += '_';
  name += key;
  return name;
}

void DataCache::ExecuteOnMainThread(std::function<void()> action) {
  if (Platform::Engine::IsMainThread())
    action();
  else
    MainThreadExecutor::ExecuteInFrame(std::move(action));
}

// ---- Records: writing ----------------------------------------------------------------------------

bool DataCache::CacheJSONArray(std::string_view key, const Platform::JsonNode& array, std::int64_t time,
                               TIME_UNIT timeUnit, bool keepOnLogout, Environment environment) {
  EnsureMainThreadExecutor();
  auto record = std::make_shared<CachedData>(array, TimeUnitMilliseconds(time, timeUnit),
                                             static_cast<double>(GetTimeStamp()));
  std::string storageKey = GetCacheKey(key, environment);
  // The text is made here, on the caller's thread, so that a record the store would refuse is
  // refused now, before memory or a list changes, rather than in a queued step that could only
  // log it; the step then stores this text.
  std::string text = record->ToJSON().ToString();
  if (std::string reason; !Preferences::CanStore(storageKey, text.size(), &reason)) {
    ShellLog::LogError(LogSource::Shell, "DataCache: did not cache the record under key",
                       std::string(key.substr(0, 64)), "(" + reason + "); the key keeps what it held.");
    return false;
  }
  auto& records = Records();
  {
    Lock lock(records.mutex);
    CheckIfInitialized();
    records.cacheData.insert_or_assign(std::string(key), record);
    if (!keepOnLogout) {
      RemoveList& list = ListOf(environment);
      if (std::find(list.keys.begin(), list.keys.end(), key) == list.keys.end()) {
        list.keys.emplace_back(key);
        list.changed = true;
      }
    }
    // Scheduled under the same hold, so that the store steps of one key are queued in the order
    // of the operations.
    ScheduleStoreStep(std::move(storageKey), std::move(record), std::move(text), environment);
  }
  return true;
}

bool DataCache::CacheJSONObject(std::string_view key, const Platform::JsonNode& jsonObj, std::int64_t time,
                                TIME_UNIT timeUnit, bool keepOnLogout, Environment environment) {
  Platform::JsonNode array = Platform::JsonNode::Array();
  array.Add(jsonObj);
  return CacheJSONArray(key, array, time, timeUnit, keepOnLogout, environment);
}

bool DataCache::CacheValue(std::string_view key, const Platform::JsonNode& value, std::int64_t time,
                           TIME_UNIT timeUnit, bool keepOnLogout, Environment environment) {
  Platform::JsonNode object = Platform::JsonNode::Object();
  object.Set("value", value);  // Set, not Add: an empty text is a value too
  return CacheJSONObject(key, object, time, timeUnit, keepOnLogout, environment);
}

// ---- Records: reading ------------------------------------------------------------------------------

Platform::JsonNode DataCache::GetJSONArray(std::string_view key, std::shared_ptr<CachedData>& cachedData,
                                           bool forceReset, Environment environment) {
  EnsureMainThreadExecutor();
  auto& records = Records();
  Lock lock(records.mutex);
  CheckIfInitialized();
  Found found = FindRecord(key, environment);
  cachedData = found.record;
  if (!found.record || !found.record->IsValid()) return {};
  Platform::JsonNode array = found.record->GetJSONArray();
  return found.fromStore ? array : array.Clone();
}

Platform::JsonNode DataCache::GetJSONArray(std::string_view key, bool forceReset, Environment environment) {
  std::shared_ptr<CachedData> cachedData;
  return GetJSONArray(key, cachedData, forceReset, environment);
}

Platform::JsonNode DataCache::GetJSONObject(std::string_view key, std::shared_ptr<CachedData>& cachedData,
                                            bool forceReset, Environment environment) {
  EnsureMainThreadExecutor();
  auto& records = Records();
  Lock lock(records.mutex);
  CheckIfInitialized();
  cachedData = FindRecord(key, environment).record;
  if (!cachedData || !cachedData->IsValid()) return {};
  const Platform::JsonNode array = cachedData->GetJSONArray();
  if (array.Count() == 0) return {};
  return array[0].AsObject();
}

Platform::JsonNode DataCache::GetJSONObject(std::string_view key, bool forceReset, Environment environment) {
  std::shared_ptr<CachedData> cachedData;
  return GetJSONObject(key, cachedData, forceReset, environment);
}

Platform::JsonNode DataCache::GetValue(std::string_view key, const Platform::JsonNode& defaultValue, bool forceReset,
                                       Environment environment) {
  auto& records = Records();
  Lock lock(records.mutex);
  const Platform::JsonNode object = GetJSONObject(key, forceReset, environment);
  if (object.IsAbsent()) return defaultValue;
  const Platform::JsonNode value = object["value"];
  // A copy, made under the lock: the caller may be on any thread, and a tree shared with the
  // cache may be freed by another thread once its record is replaced or removed. A missing
  // member gives a plain absent node.
  return value.Kind() == Platform::JsonKind::Absent ? Platform::JsonNode() : value.Clone();
}

void DataCache::WithValidRecord(std::string_view key, std::shared_ptr<CachedData>& cachedData, Environment environment,
                                const std::function<void(CachedData&)>& use) {
  EnsureMainThreadExecutor();
  auto& records = Records();
  Lock lock(records.mutex);
  CheckIfInitialized();
  cachedData = FindRecord(key, environment).record;
  if (cachedData && cachedData->IsValid()) use(*cachedData);
}

void DataCache::WithFirstObject(std::string_view key, Environment environment,
                                const std::function<void(const Platform::JsonNode&)>& use) {
  auto& records = Records();
  Lock lock(records.mutex);
  const Platform::JsonNode object = GetJSONObject(key, false, environment);
  if (!object.IsAbsent()) use(object);
}

bool DataCache::HasDataKey(std::string_view key, Environment environment) {
  auto& records = Records();
  Lock lock(records.mutex);
  return HasDataKeyLocked(GetCacheKey(key, environment));
}

// ---- Records: removing -----------------------------------------------------------------------------

void DataCache::RemoveOne(std::string_view key, Environment environment) {
  EnsureMainThreadExecutor();
  auto& records = Records();
  Lock lock(records.mutex);
  CheckIfInitialized();
  std::string storageKey = GetCacheKey(key, environment);
  auto held = records.cacheData.find(key);
  // A record still waiting for its store write is in memory only, and is removed all the same.
  if (!HasDataKeyLocked(storageKey) && held == records.cacheData.end()) return;
  RemoveList& list = ListOf(environment);
  for (auto it = list.keys.rbegin(); it != list.keys.rend(); ++it) {
    if (*it != key) continue;
    list.keys.erase(std::next(it).base());
    list.changed = true;
    break;
  }
  if (held != records.cacheData.end()) records.cacheData.erase(held);
  ScheduleStoreStep(std::move(storageKey), nullptr, {}, environment);
}

void DataCache::RemoveAll(Environment environment) {
  EnsureMainThreadExecutor();
  auto& records = Records();
  Lock lock(records.mutex);
  CheckIfInitialized();
  const std::vector<std::string> keys = ListOf(environment).keys;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) RemoveOne(*it, environment);
}

void DataCache::ClearLists() {
  auto& records = Records();
  Lock lock(records.mutex);
  records.cacheData.clear();
}

bool DataCache::IsInitiliazed() {
  auto& records = Records();
  Lock lock(records.mutex);
  return records.isInitiliazed;
}

// ---- Tests -----------------------------------------------------------------------------------------

#ifdef PARVENZA_TEST_HOOKS
void DataCache::ResetForTests() {
  Platform::Engine::OnFocusChanged.Remove(kFocusHandler);
  Typed() = TypedState{};
  auto& records = Records();
  Lock lock(records.mutex);
  records.cacheData.clear();
  records.removeLists.clear();
  records.isInitiliazed = false;
  records.pending.clear();
}
PARVENZA_TEST_RESET("Selvik::Shell::DataCache", State, &DataCache::ResetForTests);
#endif

}  // namespace Selvik::Shell
