// IAnalyticsProvider: the base of every analytics provider (the outside SDK adapters, the
// in-house client). The analytics center creates one instance of each concrete provider type of
// the build, initialises it with the template of the same name, and hands it normalised events
// and user properties once IsReady() says so.
//
//   class ExampleProvider : public IAnalyticsProvider { ... Name() returns "Example" ... };
//   PLATFORM_REGISTER_TYPE(ExampleProvider, "Selvik.Example.ExampleProvider").Base(IAnalyticsProvider::kFullName);
//   provider->RegisterInitializationCallBack([] { /* runs once the provider has set up */ });
//
// A provider type is found through the TypeRegistry: a concrete, default-constructible type
// registered with this base (directly or through registered bases) under a full name beginning
// with "Selvik". Its Init ends with FlushInitCallBacks() once it is set up.
//
// A provider that overrides some SetUserProperty overloads hides the others in C++: add
// `using IAnalyticsProvider::SetUserProperty;` (the center always calls through this base).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Reflectable.h"
#include "services/analytics/AnalyticsConfigTemplate.h"
#include "services/analytics/ParameterMap.h"

namespace Selvik::Services::ExternalServices::Analytics {

class IAnalyticsProvider : public Platform::Reflectable {
 public:
  static constexpr const char* kFullName = "Selvik.Services.ExternalServices.Analytics.IAnalyticsProvider";

  IAnalyticsProvider() = default;
  ~IAnalyticsProvider() override = default;

  // Whether the provider can take events and user properties now.
  virtual bool IsReady() const = 0;
  // The provider's name, unique among the providers of a build.
  virtual std::string Name() const = 0;
  // Sets the provider up with its template (the center never passes null; a provider given null
  // calls WarningAboutNullConfig and returns).
  virtual void Init(std::shared_ptr<AnalyticsConfigTemplate> config) = 0;
  // One normalised event; the map is the provider's own copy.
  virtual void SendEvent(const std::string& key, float value, ParameterMap parameters) = 0;
  virtual void SetUserConsent(bool consent) {}
  virtual void SetUserProperty(const std::string& name, int value) {}
  virtual void SetUserProperty(const std::string& name, float value) {}
  // A text property; nullopt stands for a property with no value.
  virtual void SetUserProperty(const std::string& name, const std::optional<std::string>& value) {}
  virtual void SetUserProperty(const std::string& name, bool value) {}
  // Nothing in the system calls it.
  virtual void SaveUserProperties() {}
  // Logs "No AnalyticsConfigTemplate attached to the <Name> provider." as an Analytics warning.
  virtual void WarningAboutNullConfig();

  // Runs the action at once when the provider is ready; otherwise keeps it for the next
  // FlushInitCallBacks (also when IsReady throws: logged). A null action is ignored.
  void RegisterInitializationCallBack(std::function<void()> action);

  // The template given to Init (set by each provider's own Init).
  std::shared_ptr<AnalyticsConfigTemplate> configuration;
  // Actions waiting for the provider's initialisation, in the order registered.
  std::vector<std::function<void()>> initCallBacks;

 protected:
  // Runs every kept action in the order registered; the list is kept. An action that throws is
  // logged and the others still run.
  void FlushInitCallBacks();
};

}  // namespace Selvik::Services::ExternalServices::Analytics
