/*
 * Keeps one JSON text per key in a memory map backed by DataCache, and decides after a write
 * whether to push the map to the back office. A write goes to the cache, then to memory and the
 * key list, and last through the push rules. A read tries memory first and falls back to the
 * cache, filling memory on the way. The key list outlives the values: ClearCache walks it and Pull
 * sends its stored copy. Thresholds, write counter and push clock sit in a static beside the
 * singleton, so the setters create the singleton before they touch a rule.
 */
#include "backoffice/requests/DataSave.h"

#include <algorithm>
#include <memory>

#include "backoffice/requests/DataLoader.h"
#include "backoffice/requests/RequestHandler.h"
#include "core/json/DictionnaryExtensions.h"
#include "core/logging/ShellLog.h"
#include "core/persistence/DataCache.h"
#include "platform/JsonNode.h"
#include "platform/TestHooks.h"
#include "platform/Time.h"

namespace Selvik::Shell {

namespace {

using Platform::JsonNode;
using Platform::Promise;
using Services::DevTools::DataLoader;
using Services::DevTools::Request::APIResponse;
using Services::DevTools::Request::RequestHandler;

// Compared before the value is stored, so SetMaxTimePush and SetMaxSetPush can turn a rule off
// without taking this number as its threshold.
constexpr int kRuleOff = std::numeric_limits<int>::max();

// Push settings and state: static, restarting with every launch.
struct PushRules {
  bool timePushEnabled = true;
  bool setPushEnabled = true;
  int maxTimePush = DataSave::DEFAULT_MAX_TIME_PUSH;
  int maxSetPush = DataSave::DEFAULT_MAX_SET_PUSH;
  int currentNbSet = 0;
  // Taken when the struct is built, at the first call of rules(), so the first time push is
  // measured from that moment.
  std::int64_t lastPushMilliseconds = Platform::Time::UtcNowMilliseconds();
};

PushRules& rules() {
  static PushRules instance;
  return instance;
}

std::unique_ptr<DataSave>& instance() {
  static std::unique_ptr<DataSave> held;
  return held;
}

// The JSON text null counts as nothing, but a stored string "null" is a value, since its JSON text
// carries quotes.
bool HoldsValue(const std::string& text) { return !text.empty() && text != "null"; }

}  // namespace

DataSave& DataSave::Instance() {
  if (!instance()) {
    instance().reset(new DataSave());
    // Creation restores the four settings and leaves the write counter and the push clock as they
    // are.
    PushRules& r = rules();
    r.timePushEnabled = true;
    r.setPushEnabled = true;
    r.maxTimePush = DEFAULT_MAX_TIME_PUSH;
    r.maxSetPush = DEFAULT_MAX_SET_PUSH;
  }
  return *instance();
}

// Loads the key list alone; a value stays in the cache until Load or RetrieveFromCache asks for
// it.
DataSave::DataSave() {
  // The key list of earlier runs, so a write of a known key does not list it twice.
  JsonNode keys = DataCache::GetJSONArray(CACHE_KEY);
  for (JsonNode key : keys.AsArray().Children())
    if (key.IsString() && std::find(_cachedKey.begin(), _cachedKey.end(), key.Value()) == _cachedKey.end())
      _cachedKey.push_back(key.Value());
}

bool DataSave::Store(const std::string& key, std::string text) {
  // Cached first: memory follows only what the cache took, so that both agree after a refusal.
  if (!DataCache::CacheValue(DataCacheKey(key), JsonNode(text), -1, TIME_UNIT::Milliseconds, false)) {
    ShellLog::LogError(LogSource::Shell, "[DataSave] Did not store the value under \"" + key.substr(0, 64) + "\" (" +
                                             std::to_string(text.size()) + " characters): the cache refused it.");
    return false;
  }
  _cachedData.insert_or_assign(key, std::move(text));
  ListKey(key, true);

  PushRules& r = rules();
  r.currentNbSet += 1;
  // There is no timer: time is checked at a write. With the defaults the tenth write since the
  // last push triggers one, as does a write 30000 ms or more after it. The threshold is widened to
  // 64 bits because seconds times 1000 can overflow an int.
  const std::int64_t elapsedMs = Platform::Time::UtcNowMilliseconds() - r.lastPushMilliseconds;
  const bool bySets = r.setPushEnabled && r.currentNbSet >= r.maxSetPush;
  const bool byTime = r.timePushEnabled && elapsedMs >= static_cast<std::int64_t>(r.maxTimePush) * 1000;
  if (bySets || byTime) Push();  // not awaited; refused offline in this build
  return true;
}

std::optional<std::string> DataSave::Load(const std::string& key) {
  // RetrieveFromCache writes into the same map, so the lookup has to come after it.
  if (!ExistInRam(key) && ExistInCache(key)) RetrieveFromCache(key);
  auto it = _cachedData.find(key);
  if (it == _cachedData.end() || !HoldsValue(it->second)) return std::nullopt;
  return it->second;
}

// A known key returns without a cache write. A new one rewrites the whole list, so its
// keepOnLogout flag then applies to the entire record.
void DataSave::ListKey(const std::string& key, bool keepOnLogout) {
  if (std::find(_cachedKey.begin(), _cachedKey.end(), key) != _cachedKey.end()) return;
  _cachedKey.push_back(key);
  StoreKeyList(keepOnLogout);
}

void DataSave::StoreKeyList(bool keepOnLogout) const {
  JsonNode array = JsonNode::Array();
  for (const std::string& key : _cachedKey) array.Add(JsonNode(key));
  DataCache::CacheJSONArray(CACHE_KEY, array, -1, TIME_UNIT::Milliseconds, keepOnLogout);
}

void DataSave::LogUnreadable(const std::string& key, std::size_t size) {
  ShellLog::LogWarning(LogSource::Shell, "[DataSave] The value under \"" + key + "\" (" + std::to_string(size) +
                                             " characters) cannot be read as the asked type; using the default.");
}

bool DataSave::ExistInRam(const std::string& key) {
  const DataSave& self = Instance();
  auto it = self._cachedData.find(key);
  return it != self._cachedData.end() && HoldsValue(it->second);
}

bool DataSave::ExistInCache(const std::string& key) { return DataCache::HasDataKey(DataCacheKey(key)); }

std::optional<std::string> DataSave::RetrieveFromCache(const std::string& key) {
  DataSave& self = Instance();
  JsonNode value = DataCache::GetValue(DataCacheKey(key));
  std::string text = value.IsAbsent() ? std::string() : value.Value();
  // A missing record leaves an empty text in the map, which HoldsValue treats as no value. Unlike
  // Load, this method returns the text null as it stands.
  self._cachedData.insert_or_assign(key, text);
  if (text.empty()) return std::nullopt;
  return text;
}

void DataSave::Clear(const std::string& key) {
  // Memory is erased before Push serialises it, so the body no longer carries the key.
  Instance()._cachedData.erase(key);
  DataCache::RemoveOne(DataCacheKey(key));
  Push();
}

void DataSave::ClearCache() {
  DataSave& self = Instance();
  // Emptied before the loop so that the first push does not carry keys whose turn has not come.
  // Three listed keys make three pushes.
  self._cachedData.clear();
  const std::vector<std::string> keys = self._cachedKey;  // Clear pushes; the list stays
  for (const std::string& key : keys) Clear(key);
}

void DataSave::SetMaxTimePush(int seconds) {
  // Creating the singleton later would put the defaults back: a threshold of 5 stored without this
  // call would turn into 30 at the first use.
  Instance();
  rules().timePushEnabled = seconds != kRuleOff;
  // Switching off keeps the old threshold, so SetTimePushEnabled(true) resumes with it.
  if (seconds != kRuleOff) rules().maxTimePush = seconds;
}

void DataSave::SetMaxSetPush(int count) {
  Instance();
  rules().setPushEnabled = count != kRuleOff;
  if (count != kRuleOff) rules().maxSetPush = count;
}

void DataSave::DisableTimePush() { SetMaxTimePush(kRuleOff); }
void DataSave::DisableSetPush() { SetMaxSetPush(kRuleOff); }
bool DataSave::TimePushEnabled() { return Instance(), rules().timePushEnabled; }
void DataSave::SetTimePushEnabled(bool enabled) { Instance(), rules().timePushEnabled = enabled; }
bool DataSave::SetPushEnabled() { return Instance(), rules().setPushEnabled; }
void DataSave::SetSetPushEnabled(bool enabled) { Instance(), rules().setPushEnabled = enabled; }
int DataSave::MAX_TIME_PUSH() { return Instance(), rules().maxTimePush; }
// Leaves the switch alone and gives kRuleOff no special meaning, unlike SetMaxTimePush.
void DataSave::SetMAX_TIME_PUSH(int seconds) { Instance(), rules().maxTimePush = seconds; }
int DataSave::MAX_SET_PUSH() { return Instance(), rules().maxSetPush; }
void DataSave::SetMAX_SET_PUSH(int count) { Instance(), rules().maxSetPush = count; }

Promise<APIResponse> DataSave::Push() {
  DataSave& self = Instance();
  PushRules& r = rules();
  // Counter and clock restart before the request is made, whatever its outcome, so a refused push
  // waits for a full threshold again.
  r.currentNbSet = 0;
  r.lastPushMilliseconds = Platform::Time::UtcNowMilliseconds();
  JsonNode body = JsonNode::Object();
  // The body is the memory map: a key listed by an earlier run but not read since is not in it.
  body.Set("custom_user_data", Tools::Extensions::DictionnaryExtensions::ConvertToJSON(self._cachedData));
  return DataLoader::GetOne<APIResponse>(PUSH_URL, std::nullopt, std::nullopt, body, std::nullopt, true, true,
                                         std::nullopt, false, false, false, true, nullptr, 3, TIME_UNIT::Hours)
      .Then([](const std::shared_ptr<APIResponse>& response) { return response ? *response : APIResponse(); });
}

Promise<APIResponse> DataSave::Pull() {
  Instance();
  JsonNode parameters = JsonNode::Object();
  parameters.Set("containers_id", DataCache::GetJSONArray(CACHE_KEY));
  return RequestHandler::Post(PULL_URL, parameters, true, nullptr).Then([](const APIResponse& response) {
    // Looked up when the answer arrives, because the instance may have been replaced since the
    // request.
    DataSave& self = Instance();
    JsonNode data = response.Data["custom_user_data"];
    for (auto [key, value] : data.AsObject().Members()) {
      // The pull's list is not kept at logout.
      self.ListKey(key, false);
      // A pushed value travels as its JSON text in a string; anything else is taken as the JSON.
      std::string text = value.IsString() ? value.Value() : value.ToString();
      // Written directly instead of through Store, so pulled values do not count towards a push.
      DataCache::CacheValue(DataCacheKey(key), JsonNode(text), -1, TIME_UNIT::Milliseconds, false);
      self._cachedData.insert_or_assign(key, std::move(text));
    }
    return response;
  });
}

const std::vector<std::string>& DataSave::Keys() { return Instance()._cachedKey; }

int DataSave::CurrentNbSet() { return rules().currentNbSet; }

#ifdef PARVENZA_TEST_HOOKS
void DataSave::ResetForTests() {
  instance().reset();
  // Needed besides dropping the instance, since Instance() does not reset the counter or the
  // clock.
  rules() = PushRules{};
}
PARVENZA_TEST_RESET("Selvik::Shell::DataSave", State, &DataSave::ResetForTests);
#endif

}  // namespace Selvik::Shell
