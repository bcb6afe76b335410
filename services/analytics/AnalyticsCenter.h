// AnalyticsCenter: the one analytics service. Every event and user property of the game and the
// services goes through it: it normalises the event (names and keys in one form, reserved keys
// moved aside, occurrence counter, menu/mode/level context, unique id) and hands each addressed
// provider its own copy as soon as that provider is ready.
//
//   auto* center = ServicesManager::Instance()->GetService<AnalyticsCenter>();
//   center->SendGamePlayEvent("open menu", 1, {{"name", "shop"}});
//   center->SetUserProperty("session count", 3, AnalyticsCenter::GetGamePlayProviders("Amplitude"));
//
// Senders never wait. A send returns at once; the work waits, without a time limit and without
// blocking the frame, until the center is initialised (checked every 200 ms of real time) and then
// until each addressed provider is ready (every 50 ms, or at once once the application quits).
// A provider whose readiness check throws loses that send (one error line); the others still
// have theirs, and nothing is thrown to the sender.
// The waits run as routines on the service registry's object (on the main-thread executor's when
// there is no registry) and end with that object. A provider that never becomes ready keeps its
// sends pending for the rest of the run.
//
// Providers are found through the TypeRegistry (IAnalyticsProvider.h) and paired with their
// templates from the analytics settings asset (AnalyticsProviderConfig.h). Provider lists name
// providers by their template's name, exactly; names no provider answers to are skipped.
//
// The parameter map given to a send is the caller's: normalisation edits it in place before the
// send returns, and "id" is added to it once the center is initialised (ParameterMap.h).
//
// Normalisation (an event key and every parameter key): a text holding "_" or a letter A to Z has
// every "_" turned into a blank and is lower-cased; other texts stay as they are. Parameter keys
// "menu", "level", "mode", "occurence", "selvik_device_id" and "id" (after that step) move to
// "custom " + key; null values are removed. Then "occurence" (the count of this event name, kept
// in the preferences store under "event_occurence_" + name), "menu", "mode" and "level" (the
// context values below, when set) are added. A map of more than 64 keys, or an empty event key,
// is refused: an error is logged, nothing is sent and the counter is not advanced.
//
// Logs (source Analytics): the info line "Sending Event ..." lists the parameters; identifiers and
// the staff flag show as "<hidden>" outside a debug build, the user id always (internal/LogPrivacy.h).
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/IService.h"
#include "platform/Engine.h"
#include "platform/Promise.h"
#include "platform/Reflectable.h"
#include "services/analytics/IAnalyticsProvider.h"
#include "services/analytics/ParameterMap.h"

namespace Selvik::Services::ExternalServices::Analytics {

class AnalyticsCenter : public Platform::Reflectable, public IService {
 public:
  static constexpr const char* kFullName = "Selvik.Services.ExternalServices.Analytics.AnalyticsCenter";
  // Polling periods of the waits, in seconds of real time.
  static constexpr double kInitializationPollSeconds = 0.2;
  static constexpr double kProviderPollSeconds = 0.05;
  // Preferences key prefix of the occurrence counters.
  static constexpr std::string_view kOccurrencePrefix = "event_occurence_";

  AnalyticsCenter();
  ~AnalyticsCenter() override;
  AnalyticsCenter(const AnalyticsCenter&) = delete;
  AnalyticsCenter& operator=(const AnalyticsCenter&) = delete;

  // Discovers the providers, launches the staff flag "is Selviker", initialises every provider
  // that has a template (consent true, then Init), and marks the center initialised. Always
  // SUCCESS; a provider that throws is logged and left out of the initialisation.
  ServiceStatus Init() override;
  // Back to the state before Init: no providers, not initialised, no menu, mode or level. Sends
  // made afterwards wait for the next Init, which discovers new provider instances.
  void Reset() override;

  // ---- Provider lists (from the templates of the settings asset, in template order) ----------
  // The names of the templates used for gameplay.
  static std::vector<std::string> GetGamePlayProviders();
  // The same without the names equal to `except`.
  static std::vector<std::string> GetGamePlayProviders(std::string_view except);
  // The names of the templates used for user acquisition.
  static std::vector<std::string> GetUAProviders();
  // The names of all templates.
  static std::vector<std::string> GetAllProviders();

  // ---- User properties ----------------------------------------------------------------------
  // Sets the property on the named providers; an empty list means the gameplay providers (with a
  // warning). Keys are not normalised. The promise settles when every addressed provider's step
  // has been launched; nobody needs to wait on it.
  Platform::Promise<void> SetUserProperty(const std::string& key, int value, std::vector<std::string> providers = {});
  Platform::Promise<void> SetUserProperty(const std::string& key, float value, std::vector<std::string> providers = {});
  Platform::Promise<void> SetUserProperty(const std::string& key, bool value, std::vector<std::string> providers = {});
  // A text property; nullopt is a property with no value.
  Platform::Promise<void> SetUserProperty(const std::string& key, std::optional<std::string> value,
                                          std::vector<std::string> providers = {});
  // A text literal is a text (not the bool a pointer would convert to).
  Platform::Promise<void> SetUserProperty(const std::string& key, const char* value,
                                          std::vector<std::string> providers = {});

  // Runs the callback when the named provider has initialised (at once when it is ready). Before
  // Init: nothing. An unknown name: a warning, and the callback is dropped.
  void RegisterProvidersInitCallBack(const std::string& providerName, std::function<void()> callback);

  // ---- Events -------------------------------------------------------------------------------
  // Sends to the named providers. Normalisation has happened (and the map been edited) when the
  // call returns; a provider that is ready while the center is initialised has the event too.
  void SendEvent(std::string key, std::vector<std::string> providers, float value = 1, ParameterMap parameters = {});
  // SendEvent to GetGamePlayProviders() / GetUAProviders().
  void SendGamePlayEvent(std::string key, float value = 1, ParameterMap parameters = {});
  void SendUAEvent(std::string key, float value = 1, ParameterMap parameters = {});
  // The body of a send: resolves once every addressed provider's delivery has been launched;
  // rejects when the event is refused (more than 64 parameters, empty key).
  Platform::Promise<void> SendEventAsync(std::string key, std::vector<std::string> providers, float value = 1,
                                         ParameterMap parameters = {});

  // The provider discovered under the name (exact), or null (none, or before Init).
  std::shared_ptr<IAnalyticsProvider> GetProvider(std::string_view name) const;
  bool IsInitialized() const { return _isInit; }

  // ---- Context values that normalisation adds ---------------------------------------------
  // The menu opened last (CommonEvents::OpenMenu); empty: none.
  std::string lastOpenedMenuName;
  // The game mode of the game started last (HyperCasualGameEvents::StartGame); empty: none.
  std::string lastModeNameStarted;
  // The level of the game started last; -1: no game started.
  int lastLevelStarted = -1;

 private:
  using ProviderMap = std::map<std::string, std::shared_ptr<IAnalyticsProvider>, std::less<>>;

  void DefineProviders();
  void InitProviders();

  template <class V>
  Platform::Promise<void> SetUserPropertyOnProviders(const std::string& key, V value, std::vector<std::string> providers);
  template <class V>
  void SetUserPropertyNow(const std::string& key, const V& value, const std::vector<std::string>& providers);
  template <class V>
  static void SetUserPropertyOneProvider(const std::shared_ptr<IAnalyticsProvider>& provider, const std::string& key,
                                         const V& value);

  // SendEventAsync without building a handle when `done` is null (SendEvent drops it).
  void SendEventBody(std::string key, std::vector<std::string> providers, float value, ParameterMap parameters,
                     const Platform::Promise<void>* done);
  const std::shared_ptr<IAnalyticsProvider>* FindProvider(std::string_view name) const;
  void NormalizeEvent(std::string& key, ParameterMap& parameters);
  void CompleteSendingEvent(const std::string& key, const std::vector<std::string>& providers, float value,
                            ParameterMap& parameters);
  static void SendEventForOneProvider(const std::shared_ptr<IAnalyticsProvider>& provider, const std::string& key,
                                      float value, const ParameterMap& parameters);

  // Runs `then` now when the center is initialised, else after the wait; the promise settles
  // after `then` ran (or rejects when no routine can wait).
  Platform::Promise<void> AfterInitialization(std::function<void()> then, std::string_view what);
  void AfterInitialization(std::function<void()> then, std::string_view what, const Platform::Promise<void>* done);
  // What a provider's readiness check answered; Broken when it threw, logged naming the send
  // (kind "event" or "user property", and its key). The text is built only for that line: the
  // check runs for every provider of every event.
  enum class Readiness { Ready, NotReady, Broken };
  static Readiness ReadinessOf(const IAnalyticsProvider& provider, std::string_view kind, std::string_view key);
  // Runs `then` now when the provider is ready (or the application quits), else after the wait;
  // never when its readiness check throws.
  static void AfterProviderReady(const std::shared_ptr<IAnalyticsProvider>& provider, const char* kind,
                                 std::string key, std::function<void()> then);
  static Platform::Routine WaitForInitialization(AnalyticsCenter* center, std::weak_ptr<const bool> alive,
                                                 std::function<void()> then,
                                                 std::optional<Platform::Promise<void>> done);
  static Platform::Routine WaitFor(std::shared_ptr<IAnalyticsProvider> provider, const char* kind, std::string key,
                                   std::function<void()> then);
  // The component the waits run on, or null (logged) when there is none.
  static Platform::Component* RoutineHost();
  // False once the application quits: waits for providers then go on at once.
  static bool IsPlaying();

  std::optional<ProviderMap> _providers;
  std::vector<std::shared_ptr<IAnalyticsProvider>> _providersInOrder;  // discovery order
  bool _isInit = false;
  // Waits hold it weakly: a center destroyed meanwhile ends them.
  std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
  // Reused for the occurrence counter's key.
  std::string _counterKey;
};

}  // namespace Selvik::Services::ExternalServices::Analytics
