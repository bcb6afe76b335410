/*
 * Normalises analytics events and passes them, like user properties, to named providers, holding
 * them back while the center is not initialised or a provider is not ready. Init creates the
 * providers from the type registry, then starts those that have a configuration template. An event
 * is normalised at the call, then waits for _isInit if necessary, gets its id and goes to the
 * providers one by one; a user property takes the same two waits without normalisation. The waits
 * are polling routines run by another active component. Exceptions from a provider are logged
 * where they occur, so the remaining providers are still served.
 */
#include "services/analytics/AnalyticsCenter.h"
#include "platform/ErrorMessage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <random>
#include <stdexcept>
#include <utility>

#include "core/logging/ShellLog.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/services/ServicesManager.h"
#include "core/tools/SelvikerChecker.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/TextCase.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "services/analytics/AnalyticsProviderConfig.h"
#include "services/analytics/EventParametersKeys.h"
#include "services/analytics/internal/KeySnapshot.h"
#include "services/analytics/internal/LogPrivacy.h"
#include "services/analytics/internal/TextCase.h"
#include "services/device/DeviceIdentifierManager.h"

namespace Selvik::Services::ExternalServices::Analytics {

PLATFORM_REGISTER_TYPE(AnalyticsCenter, AnalyticsCenter::kFullName);

namespace {

using Shell::LogSource;
using Shell::ShellLog;

// The key snapshot of the center's normalisation, shared by every center of the process.
internal::KeySnapshot& parametersKeys() {
  static internal::KeySnapshot snapshot;
  return snapshot;
}

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// float, independent of the locale: 0.1f gives "0.1". That text fits easily in 32 characters, so
// the result's error code is not examined.
std::string FloatText(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The text of a user property's value, as the warning shows it.
ParameterValue AsParameter(int value) { return value; }
ParameterValue AsParameter(float value) { return value; }
ParameterValue AsParameter(bool value) { return value; }
// An absent string becomes a default-constructed ParameterValue, which keeps it distinct from an
// empty text.
ParameterValue AsParameter(const std::optional<std::string>& value) { return value ? ParameterValue(*value) : ParameterValue(); }

// A source of event ids of its own: the engine's shared random stream must stay untouched, or a
// seeded run would deal different numbers whenever analytics is on.
Platform::RandomSource& IdSource() {
  // The seed is built once, on first use: one 32-bit device draw fills the upper half and a second
  // one the lower half.
  static Platform::RandomSource source([] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }());
  return source;
}

// Seconds since the Unix epoch, "_", and a random (version 4) UUID as 32 lower-case hex digits.
std::string NewEventId() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::array<std::uint8_t, 16> bytes{};
  const std::uint64_t high = IdSource().Next();
  const std::uint64_t low = IdSource().Next();
  for (int i = 0; i < 8; ++i) {
    // The highest byte comes first: i = 0 shifts by 56 and i = 7 by 0. The first draw fills bytes
    // 0 to 7, the second bytes 8 to 15.
    bytes[i] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
    bytes[8 + i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  }
  // The two masks overwrite six random bits and keep the other 122. For example, 0xAB becomes 0x4B
  // here, and 0xFF becomes 0xBF in the next step.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

  // Room for a signed 64-bit number (at most 20 characters), the underscore and 32 hex digits. No
  // terminator is written, so the string must be built from the pointer range.
  char text[21 + 1 + 32];
  const std::int64_t milliseconds = Platform::Time::UtcNowMilliseconds();
  // Rounds down for times before the epoch too, where plain division would round towards zero: -1
  // ms gives -(1000 / 1000) = -1, and -1001 ms gives -(2000 / 1000) = -2.
  const std::int64_t seconds = milliseconds >= 0 ? milliseconds / 1000 : -((-milliseconds + 999) / 1000);
  char* end = std::to_chars(text, text + 21, seconds).ptr;
  *end++ = '_';
  for (std::uint8_t byte : bytes) {
    *end++ = kHex[byte >> 4];
    *end++ = kHex[byte & 0x0F];
  }
  return std::string(text, end);
}

bool IsReserved(std::string_view key) {
  const auto& reserved = EventParametersKeys::eventReservedKeys;
  return std::find(reserved.begin(), reserved.end(), key) != reserved.end();
}

// The configuration is read again at each call, so a changed template flag takes effect at the
// next one. Names come out in configuration order and null entries are skipped. The filter is a
// plain function pointer, so a lambda passed here must not capture anything.
std::vector<std::string> TemplateNames(bool (*keep)(const AnalyticsConfigTemplate&)) {
  const auto& configurations = AnalyticsProviderConfig::Instance()->configurations;
  std::vector<std::string> names;
  names.reserve(configurations.size());
  for (const auto& configuration : configurations)
    if (configuration && keep(*configuration)) names.push_back(configuration->name);
  return names;
}

}  // namespace

AnalyticsCenter::AnalyticsCenter() = default;

AnalyticsCenter::~AnalyticsCenter() = default;

// ---- Lifecycle -------------------------------------------------------------------------------

ServiceStatus AnalyticsCenter::Init() {
  // The providers must exist before InitProviders walks them. A repeated Init builds a fresh set,
  // because DefineProviders discards the old one.
  DefineProviders();
  // While _isInit is still false this property goes into a waiting routine and reaches the
  // providers after a later poll. The device id below is set after the flag and skips that wait.
  SetUserProperty("is Selviker", Selvik::Tools::SelvikerChecker::IsSelviker(""), GetGamePlayProviders());
  InitProviders();
  // Set only after InitProviders, so sends made while a provider starts up still wait. It does not
  // mean that the providers are ready: each one is asked separately before a send. A provider
  // whose start failed is logged, and Init still answers SUCCESS.
  _isInit = true;
  if (DeviceIdentifierManager::CanUseDeviceIdentifier())
    SetUserProperty("selvik_device_id", DeviceIdentifierManager::GetDeviceIdentifier(), GetGamePlayProviders());
  return ServiceStatus::SUCCESS;
}

// Returns to the state before Init: later sends wait again and name lookups find nothing. A
// routine already waiting for a provider holds its own reference to it and goes on. The cleared
// names and the level -1 mean "none" to NormalizeEvent, which then leaves those parameters out.
void AnalyticsCenter::Reset() {
  _isInit = false;
  _providers.reset();
  _providersInOrder.clear();
  lastModeNameStarted.clear();
  lastOpenedMenuName.clear();
  lastLevelStarted = -1;
}

void AnalyticsCenter::DefineProviders() {
  // An engaged but empty map differs from no map at all: lookups and callback registration treat
  // the latter as "providers not defined yet".
  _providers.emplace();
  _providersInOrder.clear();
  for (const Platform::TypeInfo* type : Platform::TypeRegistry::DerivedFrom(IAnalyticsProvider::kFullName)) {
    // The prefix is compared with its exact case against the full type name, and types that cannot
    // be instantiated are passed over without a message.
    if (!type->CanCreate() || !type->fullName.starts_with("Selvik")) continue;
    std::shared_ptr<IAnalyticsProvider> provider;
    std::string name;
    // Name() is called inside the try as well, so a provider that throws there is left out just
    // like one whose creation fails.
    try {
      provider = type->CreateAs<IAnalyticsProvider>();
      if (provider) name = provider->Name();
    } catch (...) {
      ShellLog::LogError(LogSource::Analytics, "The analytics provider " + type->fullName +
                                                   " could not be created: " + Platform::ErrorMessage(std::current_exception()));
      continue;
    }
    if (!provider) continue;
    // try_emplace leaves an existing entry untouched. The provider is passed as a copy of the
    // pointer, so it can still be moved into the ordered list below; map and list then share the
    // same object.
    auto [slot, added] = _providers->try_emplace(name, provider);
    if (!added) {
      // Names are unique in a build; the first type (in registry order) keeps the name.
      ShellLog::LogWarning(LogSource::Analytics, "Two analytics providers are named '" + name + "': " +
                                                     type->fullName + " is left out.");
      continue;
    }
    _providersInOrder.push_back(std::move(provider));
  }
}

void AnalyticsCenter::InitProviders() {
  const auto config = AnalyticsProviderConfig::Instance();
  for (const auto& provider : _providersInOrder) {
    // Lower-casing both sides lets a template match a provider whose name differs only in case. If
    // several templates match, the first in configuration order is used.
    const std::string name = Platform::ToLowerInvariant(provider->Name());
    std::shared_ptr<AnalyticsConfigTemplate> found;
    for (const auto& configuration : config->configurations) {
      if (configuration && Platform::ToLowerInvariant(configuration->name) == name) {
        found = configuration;
        break;
      }
    }
    // No template: neither consent nor initialisation, and nothing to say about it.
    if (!found) continue;
    try {
      // Consent comes before Init, so the provider already has it when it starts. If this call
      // throws, Init is not attempted for that provider.
      provider->SetUserConsent(true);
      provider->Init(found);
    } catch (...) {
      // One broken provider must not keep the center (and every other provider) from starting.
      ShellLog::LogError(LogSource::Analytics, "The analytics provider " + provider->Name() +
                                                   " failed to initialise: " + Platform::ErrorMessage(std::current_exception()));
    }
  }
}

// ---- Provider lists --------------------------------------------------------------------------

std::vector<std::string> AnalyticsCenter::GetGamePlayProviders() {
  return TemplateNames([](const AnalyticsConfigTemplate& t) { return t.useForGamePlay; });
}

// The excluded name is compared exactly, including case; a name that is not in the list leaves the
// result unchanged.
std::vector<std::string> AnalyticsCenter::GetGamePlayProviders(std::string_view except) {
  std::vector<std::string> names = GetGamePlayProviders();
  std::erase_if(names, [except](const std::string& name) { return name == except; });
  return names;
}

std::vector<std::string> AnalyticsCenter::GetUAProviders() {
  return TemplateNames([](const AnalyticsConfigTemplate& t) { return t.useForUA; });
}

std::vector<std::string> AnalyticsCenter::GetAllProviders() {
  return TemplateNames([](const AnalyticsConfigTemplate&) { return true; });
}

// Answers a shared reference, so a caller that has to wait keeps the provider alive even if Reset
// clears the map meanwhile. FindProvider avoids that copy, but its pointer leads into the map and
// must not be kept across a Reset or a new Init.
std::shared_ptr<IAnalyticsProvider> AnalyticsCenter::GetProvider(std::string_view name) const {
  const std::shared_ptr<IAnalyticsProvider>* found = FindProvider(name);
  return found ? *found : nullptr;
}

const std::shared_ptr<IAnalyticsProvider>* AnalyticsCenter::FindProvider(std::string_view name) const {
  if (!_providers) return nullptr;
  auto found = _providers->find(name);
  return found == _providers->end() ? nullptr : &found->second;
}

// ---- User properties -------------------------------------------------------------------------

Platform::Promise<void> AnalyticsCenter::SetUserProperty(const std::string& key, int value,
                                                         std::vector<std::string> providers) {
  return SetUserPropertyOnProviders(key, value, std::move(providers));
}

Platform::Promise<void> AnalyticsCenter::SetUserProperty(const std::string& key, float value,
                                                         std::vector<std::string> providers) {
  return SetUserPropertyOnProviders(key, value, std::move(providers));
}

Platform::Promise<void> AnalyticsCenter::SetUserProperty(const std::string& key, bool value,
                                                         std::vector<std::string> providers) {
  return SetUserPropertyOnProviders(key, value, std::move(providers));
}

Platform::Promise<void> AnalyticsCenter::SetUserProperty(const std::string& key, std::optional<std::string> value,
                                                         std::vector<std::string> providers) {
  return SetUserPropertyOnProviders(key, std::move(value), std::move(providers));
}

// Needed for string literals: without this overload a const char* would convert to bool in
// preference to std::optional<std::string>, and "abc" would be sent as true. A null pointer
// becomes an absent value.
Platform::Promise<void> AnalyticsCenter::SetUserProperty(const std::string& key, const char* value,
                                                         std::vector<std::string> providers) {
  std::optional<std::string> text;
  if (value) text.emplace(value);
  return SetUserPropertyOnProviders(key, std::move(text), std::move(providers));
}

template <class V>
Platform::Promise<void> AnalyticsCenter::SetUserPropertyOnProviders(const std::string& key, V value,
                                                                    std::vector<std::string> providers) {
  // CheckProviderList.
  if (providers.empty()) {
    // An empty list falls back to the gameplay providers here, whereas an event with an empty list
    // is sent to nobody.
    providers = GetGamePlayProviders();
    ShellLog::LogWarning(LogSource::Analytics,
                         "UserProperty " + key + ":" + internal::LoggedValue(key, AsParameter(value)) +
                             " was set to an empty list of providers. It has been sent to gameplay providers by default.");
  }
  // The resolved promise says that the value was handed on, not that it arrived: a provider that
  // is not ready may still be waiting for it in its own routine.
  if (_isInit) {
    SetUserPropertyNow(key, value, providers);
    return Platform::Promise<void>::Resolved();
  }
  // The closure owns its key, value and provider names, since the caller's arguments are gone by
  // the time it runs. It also holds this, which is why the wait checks that the center still
  // exists before calling it.
  return AfterInitialization(
      [this, key, value = std::move(value), providers = std::move(providers)] { SetUserPropertyNow(key, value, providers); },
      "user property '" + key + "'");
}

template <class V>
void AnalyticsCenter::SetUserPropertyNow(const std::string& key, const V& value,
                                         const std::vector<std::string>& providers) {
  // Names are looked up at delivery, so a property set before Init finds the providers Init
  // created. A name without a provider is skipped silently.
  for (const std::string& name : providers) {
    std::shared_ptr<IAnalyticsProvider> provider = GetProvider(name);
    if (!provider) continue;
    // The closure holds the provider itself and not the center, so this second wait can outlive
    // the center.
    AfterProviderReady(provider, "user property", key,
                       [provider, key, value] { SetUserPropertyOneProvider(provider, key, value); });
  }
}

template <class V>
void AnalyticsCenter::SetUserPropertyOneProvider(const std::shared_ptr<IAnalyticsProvider>& provider,
                                                 const std::string& key, const V& value) {
  try {
    provider->SetUserProperty(key, value);
  } catch (...) {
    ShellLog::LogError(LogSource::Analytics, "The analytics provider " + provider->Name() +
                                                 " failed to set the user property '" + key +
                                                 "': " + Platform::ErrorMessage(std::current_exception()));
  }
}

void AnalyticsCenter::RegisterProvidersInitCallBack(const std::string& providerName, std::function<void()> callback) {
  // Before the providers are defined, or after Reset, the callback is dropped without a warning.
  // An unknown name among defined providers also drops it, but is logged.
  if (!_providers) return;
  if (std::shared_ptr<IAnalyticsProvider> provider = GetProvider(providerName)) {
    provider->RegisterInitializationCallBack(std::move(callback));
    return;
  }
  ShellLog::LogWarning("The provider '" + providerName + "' you registered a CallBack for can't be found");
}

// ---- Events ----------------------------------------------------------------------------------

void AnalyticsCenter::SendEvent(std::string key, std::vector<std::string> providers, float value,
                                ParameterMap parameters) {
  // The work needs no routine of its own: the body runs at once up to its first wait, and the
  // waits start their own routines. No handle: nobody would read it. Refusals are logged.
  SendEventBody(std::move(key), std::move(providers), value, std::move(parameters), nullptr);
}

// The provider list is fixed at the call. An event that waits for initialisation keeps this list
// even if the template flags change meanwhile.
void AnalyticsCenter::SendGamePlayEvent(std::string key, float value, ParameterMap parameters) {
  SendEvent(std::move(key), GetGamePlayProviders(), value, std::move(parameters));
}

void AnalyticsCenter::SendUAEvent(std::string key, float value, ParameterMap parameters) {
  SendEvent(std::move(key), GetUAProviders(), value, std::move(parameters));
}

Platform::Promise<void> AnalyticsCenter::SendEventAsync(std::string key, std::vector<std::string> providers,
                                                        float value, ParameterMap parameters) {
  Platform::Promise<void> done;
  // The pointer to this local is used only during the call: a wait for initialisation stores its
  // own copy of the promise, which still settles the one returned here.
  SendEventBody(std::move(key), std::move(providers), value, std::move(parameters), &done);
  return done;
}

// Normalisation runs at the call even when the center is not initialised, so the occurrence number
// and the menu, mode and level describe the moment of the call, not of the delivery. An empty
// provider list is only warned about: the event is still normalised and counted.
void AnalyticsCenter::SendEventBody(std::string key, std::vector<std::string> providers, float value,
                                    ParameterMap parameters, const Platform::Promise<void>* done) {
  // A null map is replaced first, because the standard parameters and the id are written into it
  // later.
  if (parameters.IsNull()) parameters = ParameterMap::New();
  if (providers.empty())
    ShellLog::LogWarning(LogSource::Analytics, "No providers defined for event with key '" + key + "', not sending anything!");
  try {
    // Thrown inside the try so that a missing name takes the same path as a failed normalisation:
    // one log line, a rejected promise if there is one, and no send.
    if (key.empty()) throw std::invalid_argument("the event has no name");
    NormalizeEvent(key, parameters);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    ShellLog::LogError(LogSource::Analytics, "Event '" + key + "' was not sent: " + Platform::ErrorMessage(error) + ".");
    if (done) done->Reject(error);
    return;
  }
  if (_isInit) {
    CompleteSendingEvent(key, providers, value, parameters);
    if (done) done->Resolve();
    return;
  }
  // Built before the call below, because key is moved into the closure there and could no longer
  // supply the text.
  std::string what = "event '" + key + "'";
  AfterInitialization(
      [this, key = std::move(key), providers = std::move(providers), value, parameters]() mutable {
        CompleteSendingEvent(key, providers, value, parameters);
      },
      what, done);
}

void AnalyticsCenter::NormalizeEvent(std::string& key, ParameterMap& parameters) {
  if (!parameters.empty()) {
    // The loop erases and inserts entries, so it walks a copy of the keys and looks each one up
    // again instead of holding an iterator across the changes.
    internal::KeySnapshot::Lease keys = parametersKeys().Copy(parameters);
    std::string current;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      current.assign(keys[i]);
      auto found = parameters.find(current);
      // Gone already: an earlier key of the snapshot was harmonised into this one and moved on.
      if (found == parameters.end()) continue;
      // A null value removes its parameter, and this happens before any renaming, so it cannot
      // overwrite another entry that ends up under the same name.
      if (found->second.IsNull()) {
        parameters.erase(current);
        continue;
      }
      if (internal::NeedsHarmonizing(current)) {
        // The value is moved out before the erase, which destroys the entry. If two keys harmonise
        // to the same name, the one handled later replaces the other's value.
        ParameterValue moved = std::move(found->second);
        parameters.erase(current);
        current = internal::Harmonized(current);
        found = parameters.insert_or_assign(current, std::move(moved)).first;
      }
      // Tested after harmonising, so a key that becomes reserved only in its new spelling is
      // caught too. Such a key x ends up as "custom x", which leaves the reserved name free for
      // the center's own value.
      if (IsReserved(current)) {
        ParameterValue moved = std::move(found->second);
        parameters.erase(current);
        parameters.insert_or_assign("custom " + current, std::move(moved));
      }
    }
  }

  // The name is harmonised before the counter key is built from it, so spellings that harmonise to
  // the same name share one counter.
  if (internal::NeedsHarmonizing(key)) key = internal::Harmonized(key);

  // The standard keys cannot be in the map now (the loop above moved every reserved key to its
  // "custom " name), so they are appended without a lookup.
  _counterKey.assign(kOccurrencePrefix).append(key);
  // The count is kept in the preferences, one entry per event name. With nothing stored the first
  // event gets 0 + 1 = 1, and a stored 4 gives 5.
  const int occurrence = Platform::Preferences::GetInt(_counterKey, 0) + 1;
  parameters.AppendAbsent(EventParametersKeys::EVENT_OCC, occurrence);
  Platform::Preferences::SetInt(_counterKey, occurrence);

  if (!lastOpenedMenuName.empty()) parameters.AppendAbsent(EventParametersKeys::MENU, lastOpenedMenuName);
  if (!lastModeNameStarted.empty()) parameters.AppendAbsent(EventParametersKeys::MODE, lastModeNameStarted);
  // Level 0 counts as a started level; a negative value means none and adds no parameter.
  if (lastLevelStarted >= 0) parameters.AppendAbsent(EventParametersKeys::LEVEL, lastLevelStarted);
}

void AnalyticsCenter::CompleteSendingEvent(const std::string& key, const std::vector<std::string>& providers,
                                           float value, ParameterMap& parameters) {
  if (providers.empty()) {
    ShellLog::LogWarning("Event " + key + " couldn't be sent because no provider was given.");
  } else if (ShellLog::CheckIfTagIsEnabled(LogSource::Analytics, false)) {
    // Parameter lines are put together only when the Analytics tag is enabled, so the loop costs
    // nothing otherwise. The log is written before the id is added and therefore does not show it.
    std::string lines;
    for (const auto& [name, parameter] : parameters)
      lines.append(name).append(": ").append(internal::LoggedValue(name, parameter)).append("\n");
    ShellLog::Log(LogSource::Analytics, "Sending Event '" + key + ": " + FloatText(value) + "\nParams:\n" + lines + "'");
  }

  // One id is made per event, so every provider in the list receives the same one. Its time part
  // is that of this step: for an event that waited for initialisation, it is later than the call.
  parameters.insert_or_assign(EventParametersKeys::ID, NewEventId());

  for (const std::string& name : providers) {
    const std::shared_ptr<IAnalyticsProvider>* found = FindProvider(name);
    if (!found) continue;
    const std::shared_ptr<IAnalyticsProvider>& provider = *found;
    // Once the engine is quitting the question is skipped and the event goes out at once, rather
    // than depending on a routine that may not get another turn. For a ready provider this also
    // saves building the closure below.
    const Readiness readiness = IsPlaying() ? ReadinessOf(*provider, "event", key) : Readiness::Ready;
    if (readiness == Readiness::Broken) continue;
    if (readiness == Readiness::Ready) {
      SendEventForOneProvider(provider, key, value, parameters);
      continue;
    }
    // The copy is taken after the wait: changes the caller makes meanwhile reach this provider.
    AfterProviderReady(provider, "event", key,
                       [provider, key, value, parameters] { SendEventForOneProvider(provider, key, value, parameters); });
  }
}

void AnalyticsCenter::SendEventForOneProvider(const std::shared_ptr<IAnalyticsProvider>& provider,
                                              const std::string& key, float value, const ParameterMap& parameters) {
  try {
    // Each provider gets its own clone, so one that changes or keeps the map cannot affect what
    // the next provider receives.
    provider->SendEvent(key, value, parameters.Clone());
  } catch (...) {
    ShellLog::LogError(LogSource::Analytics, "The analytics provider " + provider->Name() + " failed to take the event '" +
                                                 key + "': " + Platform::ErrorMessage(std::current_exception()));
  }
}

// ---- Waits -----------------------------------------------------------------------------------

bool AnalyticsCenter::IsPlaying() { return !Platform::Engine::IsQuitting(); }

Platform::Component* AnalyticsCenter::RoutineHost() {
  // A component qualifies only while its object is active in the hierarchy. The services registry
  // is preferred and the main-thread executor, created here if necessary, is the fallback. Null
  // means neither qualifies, and callers then log the send and drop it.
  const auto usable = [](Platform::Component* component) {
    return component != nullptr && component->Owner() != nullptr && component->Owner()->ActiveInHierarchy();
  };
  Platform::Component* registry = ServicesManager::Instance();
  if (usable(registry)) return registry;
  // No registry (a center made by hand, or the registry's object gone): the executor's object.
  if (Shell::MainThreadExecutor::instance() == nullptr) Shell::MainThreadExecutor::initEngineThread(false);
  Platform::Component* executor = Shell::MainThreadExecutor::instance();
  return usable(executor) ? executor : nullptr;
}

Platform::Promise<void> AnalyticsCenter::AfterInitialization(std::function<void()> then, std::string_view what) {
  Platform::Promise<void> done;
  AfterInitialization(std::move(then), what, &done);
  return done;
}

void AnalyticsCenter::AfterInitialization(std::function<void()> then, std::string_view what,
                                          const Platform::Promise<void>* done) {
  Platform::Component* host = RoutineHost();
  if (host == nullptr) {
    // Nothing is queued for a later attempt: without a host the work is lost, and a caller holding
    // a promise learns it through the rejection.
    const std::string message = "The " + std::string(what) +
                                " was dropped: no active object can run the wait for the analytics center.";
    ShellLog::LogError(LogSource::Analytics, message);
    if (done) done->Reject(std::runtime_error(message));
    return;
  }
  std::optional<Platform::Promise<void>> handle;
  // The promise is copied because the routine outlives this call, while the pointer may lead to a
  // caller's local. The handle stays empty for sends that nobody waits on.
  if (done) handle = *done;
  host->StartRoutine(WaitForInitialization(this, _alive, std::move(then), std::move(handle)));
}

AnalyticsCenter::Readiness AnalyticsCenter::ReadinessOf(const IAnalyticsProvider& provider, std::string_view kind,
                                                        std::string_view key) {
  try {
    // NotReady makes the caller wait and ask again, while Broken ends the delivery, so a provider
    // that throws here is not polled forever.
    return provider.IsReady() ? Readiness::Ready : Readiness::NotReady;
  } catch (...) {
    // As for a throwing send: only this provider's delivery ends.
    ShellLog::LogError(LogSource::Analytics, "The analytics provider " + provider.Name() +
                                                 " failed to tell whether it is ready for the " + std::string(kind) +
                                                 " '" + std::string(key) +
                                                 "': " + Platform::ErrorMessage(std::current_exception()));
    return Readiness::Broken;
  }
}

void AnalyticsCenter::AfterProviderReady(const std::shared_ptr<IAnalyticsProvider>& provider, const char* kind,
                                         std::string key, std::function<void()> then) {
  // For a ready provider the work runs inside this call, before it returns. Otherwise it runs from
  // a routine, so sends held back by different providers can finish in a different order from
  // their calls.
  const Readiness readiness = IsPlaying() ? ReadinessOf(*provider, kind, key) : Readiness::Ready;
  if (readiness == Readiness::Broken) return;
  if (readiness == Readiness::Ready) {
    then();
    return;
  }
  Platform::Component* host = RoutineHost();
  if (host == nullptr) {
    ShellLog::LogError(LogSource::Analytics, "A send to the analytics provider " + provider->Name() +
                                                 " was dropped: no active object can run the wait for it.");
    return;
  }
  // kind is passed on as a bare pointer and read again at later polls, so it must be text that
  // outlives the wait, such as a string literal. The key is moved into the routine for the same
  // reason.
  host->StartRoutine(WaitFor(provider, kind, std::move(key), std::move(then)));
}

// Parameters are taken by value because the routine keeps them across its waits, when references
// to the caller's objects would dangle. The center is a raw pointer and may be read only after the
// check on alive.
Platform::Routine AnalyticsCenter::WaitForInitialization(AnalyticsCenter* center, std::weak_ptr<const bool> alive,
                                                         std::function<void()> then,
                                                         std::optional<Platform::Promise<void>> done) {
  for (;;) {
    co_await Platform::WaitRealSeconds{kInitializationPollSeconds};
    // A center destroyed meanwhile: the send ends with it.
    if (alive.expired()) co_return;
    if (center->_isInit) break;
  }
  // The work runs before the promise is resolved, so code continuing from the promise finds the
  // send already handed on.
  then();
  if (done) done->Resolve();
}

Platform::Routine AnalyticsCenter::WaitFor(std::shared_ptr<IAnalyticsProvider> provider, const char* kind,
                                           std::string key, std::function<void()> then) {
  for (;;) {
    co_await Platform::WaitRealSeconds{kProviderPollSeconds};
    // Quitting leaves the loop instead of ending the routine, so the held-back send still gets a
    // last attempt without asking for readiness. There is no limit on the number of polls before
    // that.
    if (!IsPlaying()) break;
    const Readiness readiness = ReadinessOf(*provider, kind, key);
    if (readiness == Readiness::Broken) co_return;
    if (readiness == Readiness::Ready) break;
  }
  then();
}

}  // namespace Selvik::Services::ExternalServices::Analytics
