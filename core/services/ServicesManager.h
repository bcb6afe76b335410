// ServicesManager: the service registry and start-up sequencer. When the scene creates it, it
// creates every service its settings list (a component service is found in the scene or created
// as a child object; any other is constructed), registers each under its type's full name, and
// initialises them one after another in list order, waiting for each asynchronous service to
// report (10 s of scaled time at most, except consent). Then IsInitialized turns true and
// OnServicesInitialized is raised. Failures are logged and never stop start-up.
//
//   auto* registry = scene->AddComponent<ServicesManager>(settings);   // runs the whole start-up
//   ServicesManagerEvents::AddOnServicesInitialized({this, "Go"}, [] { ... });
//   auto* ads = ServicesManager::Instance()->GetService<AdsManager>();
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/services/IService.h"
#include "core/services/IServiceAsync.h"
#include "core/services/ServicesManagerSettings.h"
#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/Routines.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Services {

// A registered service. A constructed service is owned here; a component service belongs to the
// scene, which may destroy it at any time, so it is held by handle and reads as null once gone.
struct ServiceData {
  const Platform::TypeInfo* type = nullptr;
  std::shared_ptr<Platform::Reflectable> owned;
  Platform::Handle<Platform::Component> component;
  // The service, or null once its component was destroyed.
  IService* instance() const { return owned || component ? service : nullptr; }

  // Valid only while `owned` or `component` holds it: read it through instance().
  IService* service = nullptr;
};

class ServicesManager : public Platform::Component {
 public:
  static constexpr float TIMEOUT_SECONDS = 10.f;

  explicit ServicesManager(std::shared_ptr<ServicesManagerSettings> settings = nullptr);

  // The live registry, or null before the scene created it (and after it was destroyed).
  static ServicesManager* Instance();

  const std::shared_ptr<ServicesManagerSettings>& Settings() const { return _settings; }
  void SetSettings(std::shared_ptr<ServicesManagerSettings> settings) { _settings = std::move(settings); }

  bool IsInstantiated() const { return _isInstantiated; }
  bool IsInitialized() const { return _isInitialized; }

  // The registered service of type T, or null (with an error line before instantiation).
  template <class T>
  T* GetService() const {
    const Platform::TypeInfo* type = Platform::TypeRegistry::Of<T>();
    IService* service = FindService(type ? type->fullName : std::string());
    return dynamic_cast<T*>(service);
  }

  void ResetAllServices();

  // Services in creation order (which is also the initialisation order).
  const std::vector<ServiceData>& Services() const { return _services; }

 protected:
  void OnCreate() override;

 private:
  IService* FindService(const std::string& fullName) const;
  void InitServicesManager();
  void InitServices(int serviceIndex);
  void InitAsync(IServiceAsync& service, const ServiceData& data, int serviceIndex);
  void ServiceInitialized(IServiceAsync* service, ServiceStatus status, int serviceIndex);
  // Holds the service's index, not the service: it may be destroyed before the time-out.
  Platform::Routine ServiceInitTimeout(std::string serviceType, int serviceIndex);
  // The asynchronous service at the index, or null when it is gone.
  IServiceAsync* AsyncAt(int serviceIndex) const;
  void StopTimeout();
  void Advance(int fromIndex);
  Platform::Reflectable* ResolveComponent(const Platform::TypeInfo& type);

  std::shared_ptr<ServicesManagerSettings> _settings;
  std::vector<ServiceData> _services;
  std::map<std::string, ServiceData> _servicesByType;
  int _serviceIndex = 0;
  Platform::RoutineHandle _timeoutRoutine;
  bool _isInstantiated = false;
  bool _isInitialized = false;
  // Guards against re-entrant chain steps: a report from inside Init runs the next step at once.
  int _initDepth = 0;
};

}  // namespace Selvik::Services
