/*
 * Turns the steps of the ads flow into analytics events and keeps a count of successful displays
 * per ad type. The load and display reporters run Init to read the stored counts, add their own
 * parameters and hand over to AdsEvent, which builds the name, sends a detailed and a plain
 * version to two sets of providers and then writes the counts back. InitializeAdProvider takes a
 * shorter way and touches no counts. As AdsEvent ends in Save, Init has to come first, or an
 * unread list would replace the stored record.
 */
#include "ads/manager/AdsEvents.h"

#include <algorithm>
#include <cmath>

#include "core/logging/ShellLog.h"
#include "core/persistence/DataCache.h"
#include "core/services/ServicesManager.h"
#include "platform/TestHooks.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/ProvidersNaming.h"

namespace Selvik::Services::ExternalServices::Ads {

using Analytics::AnalyticsCenter;
using Analytics::ProvidersNaming;
using Monetization::Ads::AdTypeLowerName;
using Monetization::Ads::AdTypeName;
using Selvik::Shell::DataCache;
using Selvik::Shell::TIME_UNIT;

bool AdsEvents::initialized = false;
std::vector<std::pair<AdsEvents::AD_TYPE, int>> AdsEvents::AD_COUNTS;

namespace {

// Elapsed seconds as whole milliseconds, truncated toward zero (and bounded, so a bad clock
// reading cannot overflow the int).
int Milliseconds(float seconds) {
  // Computed in double so that large values survive until the clamp: 2.75 s gives 2750, while
  // 3000000 s would be 3000000000 ms and is held at 2147483647. NaN and infinity give 0.
  const double ms = static_cast<double>(seconds) * 1000.0;
  if (!std::isfinite(ms)) return 0;
  return static_cast<int>(std::clamp(std::trunc(ms), -2147483648.0, 2147483647.0));
}

// Key of a type's count inside the cache record. Changing this text, or what AdTypeName returns,
// makes counts already stored unreadable, and they would start again at 0.
std::string CountName(AdsEvents::AD_TYPE type) { return std::string(AdTypeName(type)) + " count"; }

}  // namespace

// Looked up for each event and not kept, so callers must handle null every time.
AnalyticsCenter* AdsEvents::Center() {
  Services::ServicesManager* registry = Services::ServicesManager::Instance();
  if (registry == nullptr || !registry->IsInstantiated()) return nullptr;
  return registry->GetService<AnalyticsCenter>();
}

int& AdsEvents::CountOf(AD_TYPE type) {
  for (auto& [counted, count] : AD_COUNTS)
    if (counted == type) return count;
  // A type not listed yet starts at 0. The returned reference points into the vector and holds
  // only until another new type is appended, so use it at once.
  AD_COUNTS.emplace_back(type, 0);
  return AD_COUNTS.back().second;
}

int AdsEvents::AdCount(AD_TYPE type) {
  Init();
  return CountOf(type);
}

void AdsEvents::Init() {
  if (initialized) return;
  // From here on the counts in memory lead; reading the record again would replace them with what
  // was last saved.
  initialized = true;
  AD_COUNTS.clear();
  Platform::JsonNode object = DataCache::GetJSONObject(CACHE_KEY);
  if (object.IsAbsent()) object = Platform::JsonNode::Object();
  RetrieveAdCount(object, AD_TYPE::BANNER);
  RetrieveAdCount(object, AD_TYPE::REWARDED);
  RetrieveAdCount(object, AD_TYPE::INTERSTITIAL);
}

void AdsEvents::RetrieveAdCount(const Platform::JsonNode& object, AD_TYPE type) {
  const std::string name = CountName(type);
  const Platform::JsonNode value = object.AsObject()[name];
  // An entry that is not a number counts as 0.
  CountOf(type) = value.IsNumber() ? value.AsInt() : 0;
}

void AdsEvents::Save() {
  // The record is rebuilt from AD_COUNTS alone, so a type missing from that list disappears from
  // the cache.
  Platform::JsonNode object = Platform::JsonNode::Object();
  for (const auto& [type, count] : AD_COUNTS) object.Add(CountName(type), count);
  DataCache::CacheJSONObject(CACHE_KEY, object, -1, TIME_UNIT::Milliseconds, /*keepOnLogout=*/true);
}

void AdsEvents::AdsEvent(std::string_view baseName, AD_TYPE type, Ads::STATUS status, Ads::ACTION action, float value,
                         const std::string& location, ParameterMap parameters) {
  const std::string eventName = std::string(baseName) + " " + std::string(AdTypeLowerName(type));
  ParameterMap common = ParameterMap::New();
  if (!location.empty()) common.insert_or_assign("location", location);
  // try_emplace leaves the location set above in place when the caller's parameters hold a
  // "location" too.
  for (const auto& [key, parameter] : parameters) common.try_emplace(key, parameter);

  if (AnalyticsCenter* center = Center()) {
    const std::vector<std::string> named = {std::string(ProvidersNaming::AMPLITUDE),
                                            std::string(ProvidersNaming::G_VANTRIX)};
    // A clone, because common goes out below without these three fields. Here insert_or_assign
    // lets them win over caller parameters of the same name.
    ParameterMap detailed = common.Clone();
    detailed.insert_or_assign("ad_event_status", Ads::StatusText(status));
    detailed.insert_or_assign("ad_event_action", Ads::ActionText(action));
    detailed.insert_or_assign("ad_type", AdTypeLowerName(type));
    center->SendEvent(eventName, named, value, detailed);

    std::vector<std::string> others = AnalyticsCenter::GetGamePlayProviders();
    // The two providers already served are taken out, or they would get the event twice.
    std::erase_if(others, [&](const std::string& name) {
      return std::find(named.begin(), named.end(), name) != named.end();
    });
    if (!others.empty()) center->SendEvent(eventName, others, value, common);
  } else {
    Selvik::Shell::ShellLog::Log(Selvik::Shell::LogSource::Ads, "No analytics center:", eventName, "not sent");
  }
  // Runs after each event that comes through here, whether or not a count changed.
  Save();
}

void AdsEvents::ButtonClickedAd(AD_TYPE type, const std::string& location, ParameterMap parameters) {
  Init();
  AdsEvent("button clicked", type, Ads::STATUS::START, Ads::ACTION::BUTTON_CLICKED, 1, location, std::move(parameters));
}

void AdsEvents::StartDisplayAd(AD_TYPE type, const std::string& location, ParameterMap parameters) {
  Init();
  AdsEvent("start display", type, Ads::STATUS::START, Ads::ACTION::DISPLAY, 1, location, std::move(parameters));
}

void AdsEvents::NoFillAd(AD_TYPE type, const std::string& location) {
  Init();
  AdsEvent("no fill", type, Ads::STATUS::MISSED, Ads::ACTION::NO_FILL, 1, location, nullptr);
}

void AdsEvents::SuccessDisplayAd(AD_TYPE type, const std::string& location, ParameterMap parameters) {
  Init();
  // Raised before reporting, so the user property and the event both carry the new total: the
  // third rewarded display sends the value 3, where the other reporters send 1. The Save at the
  // end of AdsEvent stores it.
  const int count = ++CountOf(type);
  if (AnalyticsCenter* center = Center())
    center->SetUserProperty(std::string(AdTypeLowerName(type)) + " count", count,
                            AnalyticsCenter::GetGamePlayProviders());
  AdsEvent("success display", type, Ads::STATUS::SUCCESS, Ads::ACTION::DISPLAY, static_cast<float>(count), location,
           std::move(parameters));
}

void AdsEvents::FailedDisplayAd(AD_TYPE type, const std::string& error, const std::string& location,
                                ParameterMap parameters) {
  Init();
  // A null map has to be replaced by a real one before a key can be set; the same step opens the
  // other reporters that add keys.
  if (parameters.IsNull()) parameters = ParameterMap::New();
  parameters.insert_or_assign("error", error);
  AdsEvent("failed display", type, Ads::STATUS::FAILED, Ads::ACTION::DISPLAY, 1, location, std::move(parameters));
}

void AdsEvents::SkippedAd(AD_TYPE type, const std::string& location, ParameterMap parameters) {
  Init();
  AdsEvent("skipped", type, Ads::STATUS::START, Ads::ACTION::SKIPPED, 1, location, std::move(parameters));
}

void AdsEvents::StartLoadAd(AD_TYPE type, ParameterMap parameters) {
  Init();
  AdsEvent("start load", type, Ads::STATUS::START, Ads::ACTION::LOAD, 1, {}, std::move(parameters));
}

void AdsEvents::RetryLoadAd(AD_TYPE type, int index, ParameterMap parameters) {
  Init();
  if (parameters.IsNull()) parameters = ParameterMap::New();
  parameters.insert_or_assign("index", index);
  AdsEvent("retry load", type, Ads::STATUS::RETRY, Ads::ACTION::LOAD, 1, {}, std::move(parameters));
}

void AdsEvents::FailedLoadAd(AD_TYPE type, const std::string& error, float time, ParameterMap parameters) {
  Init();
  if (parameters.IsNull()) parameters = ParameterMap::New();
  parameters.insert_or_assign("error", error);
  parameters.insert_or_assign("response time", Milliseconds(time));
  AdsEvent("failed load", type, Ads::STATUS::FAILED, Ads::ACTION::LOAD, 1, {}, std::move(parameters));
}

void AdsEvents::SuccessLoadAd(AD_TYPE type, float time, ParameterMap parameters) {
  Init();
  if (parameters.IsNull()) parameters = ParameterMap::New();
  parameters.insert_or_assign("response time", Milliseconds(time));
  AdsEvent("success load", type, Ads::STATUS::SUCCESS, Ads::ACTION::LOAD, 1, {}, std::move(parameters));
}

void AdsEvents::TimeoutLoadAd(AD_TYPE type, ParameterMap parameters) {
  Init();
  // A timeout has the same status and action as a failed load; the event name tells them apart,
  // and no error or response time is added.
  AdsEvent("timeout load", type, Ads::STATUS::FAILED, Ads::ACTION::LOAD, 1, {}, std::move(parameters));
}

void AdsEvents::InitializeAdProvider(Ads::INIT_STATE state, const std::string& providerName, ParameterMap parameters) {
  if (parameters.IsNull()) parameters = ParameterMap::New();
  parameters.insert_or_assign("state", Ads::InitStateName(state));
  parameters.insert_or_assign("provider name", providerName);
  if (AnalyticsCenter* center = Center())
    center->SendGamePlayEvent("initialize ad provider", 1, parameters);
  else
    Selvik::Shell::ShellLog::Log(Selvik::Shell::LogSource::Ads, "No analytics center: initialize ad provider not sent");
}

#ifdef PARVENZA_TEST_HOOKS
void AdsEvents::ResetForTests() {
  // Clearing the flag makes the next reporter read the cache record again.
  initialized = false;
  AD_COUNTS.clear();
}
PARVENZA_TEST_RESET("Selvik::Services::ExternalServices::Ads::AdsEvents", State, &AdsEvents::ResetForTests);
#endif

}  // namespace Selvik::Services::ExternalServices::Ads
