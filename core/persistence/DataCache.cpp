#include "core/persistence/DataCache.h"

#include <charconv>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>

#include "core/logging/ShellLog.h"
#include "core/persistence/internal/CacheKeyList.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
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

TypedState& Typed() {
  static TypedState state;
  return state;
}

// The focus handler is keyed so that it is held once, whatever calls OnGameStart.
const char kFocusOwner = 0;
const Platform::HandlerKey kFocusHandler{&kFocusOwner, "DataCache.SaveOnUnfocus"};

std::string Decimal(std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// ---- Plain values ---------------------------------------------------------------------------

void DataCache::SetInt(std::string_view key, int value) {
  Preferences::SetInt(key, value);
  AddCacheKey(key);
}

void DataCache::SetFloat(std::string_view key, float value) {
  Preferences::SetFloat(key, value);
  AddCacheKey(key);
}

void DataCache::SetString(std::string_view key, std::string_view value) {
  Preferences::SetString(key, value);
  AddCacheKey(key);
}

void DataCache::SetBool(std::string_view key, bool value) {
  Preferences::SetInt(key, value ? 1 : 0);
  AddCacheKey(key);
}

void DataCache::SetLong(std::string_view key, std::int64_t value) {
  PutInCache(key, std::any(value));
  Preferences::SetString(key, Decimal(value));
  AddCacheKey(key);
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

void DataCache::SetExpiry(std::string_view key, int duration, TIME_UNIT timeUnit) {
  std::string dateKey(key);
  dateKey += TemporaryKeySuffix;
  SetLong(dateKey, GetTimeStamp(duration, timeUnit));
  AddCacheKey(key);
}

bool DataCache::IsTemporaryValid(std::string_view key) {
  std::string dateKey(key);
  dateKey += TemporaryKeySuffix;
  return GetTimeStamp() < GetLong(dateKey);
}

void DataCache::SetInt(std::string_view key, int value, int duration, TIME_UNIT timeUnit) {
  SetInt(key, value);
  SetExpiry(key, duration, timeUnit);
}

void DataCache::SetLong(std::string_view key, std::int64_t value, int duration, TIME_UNIT timeUnit) {
  SetLong(key, value);
  SetExpiry(key, duration, timeUnit);
}

void DataCache::SetFloat(std::string_view key, float value, int duration, TIME_UNIT timeUnit) {
  SetFloat(key, value);
  SetExpiry(key, duration, timeUnit);
}

void DataCache::SetString(std::string_view key, std::string_view value, int duration, TIME_UNIT timeUnit) {
  SetString(key, value);
  SetExpiry(key, duration, timeUnit);
}

void DataCache::SetBool(std::string_view key, bool value, int duration, TIME_UNIT timeUnit) {
  SetBool(key, value);
  SetExpiry(key, duration, timeUnit);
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
  EnsureKeyList();
  auto& state = Typed();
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

// ---- Tests -----------------------------------------------------------------------------------------

void DataCache::ResetForTests() {
  Platform::Engine::OnFocusChanged.Remove(kFocusHandler);
  Typed() = TypedState{};
}

}  // namespace Selvik::Shell
