/*
 * Creates the services named in the settings, then initialises them one at a time in list order.
 * OnCreate starts both phases. A synchronous service leads straight to the next one, while an
 * asynchronous one hands control back until its event or its time-out calls Advance. _serviceIndex
 * is the step now being worked on, and reports for another step are dropped by comparing with it.
 * A service that fails, throws or times out is logged and does not stop the chain.
 */
#include "core/services/ServicesManager.h"
#include "platform/ErrorMessage.h"

#include <exception>
#include <string>

#include "core/services/ServicesManagerEvents.h"

namespace Selvik::Services {
namespace {

// Empty until OnCreate stores a manager, so Instance answers null before that. A later manager's
// OnCreate replaces the stored one.
Platform::Handle<ServicesManager>& InstanceHandle() {
  static Platform::Handle<ServicesManager> handle;
  return handle;
}

// The same owner and name give an equal key, so a handler added in InitAsync can be removed
// elsewhere without keeping a token for it.
Platform::HandlerKey InitializedKey(const ServicesManager* owner) { return {owner, "ServiceInitialized"}; }

std::string Line(const char* before, const std::string& type, const std::string& after) {
  return std::string("[ServicesManager] ") + before + type + after;
}

}  // namespace

ServicesManager::ServicesManager(std::shared_ptr<ServicesManagerSettings> settings)
    : _settings(std::move(settings)) {}

ServicesManager* ServicesManager::Instance() { return InstanceHandle().Get(); }

void ServicesManager::OnCreate() {
  // Stored first, so that services created or initialised by the two calls below can already reach
  // the manager through Instance.
  InstanceHandle() = Platform::Handle<ServicesManager>(this);
  InitServicesManager();
  InitServices(0);
}

// Looks up the key a service was registered under, which is its type's full name only when the
// settings gave no key. An unknown key gives null without a log line. A service found here may
// still be waiting for its Init.
IService* ServicesManager::FindService(const std::string& fullName) const {
  if (!_isInstantiated) {
    Platform::Log::Error("[ServicesManager] Services have not yet been instantiated.");
    return nullptr;
  }
  auto found = _servicesByType.find(fullName);
  if (found == _servicesByType.end()) return nullptr;
  return found->second.instance();
}

// Walks the list and not the map, so a service whose key was taken over by a later entry is reset
// too. Init is not run again.
void ServicesManager::ResetAllServices() {
  for (auto& data : _services)
    if (IService* service = data.instance()) service->Reset();
}

// Asks the entry for its instance on each call, so callers that resume later do not rely on an old
// pointer. Null also stands for an index out of range or a service that is not asynchronous.
IServiceAsync* ServicesManager::AsyncAt(int serviceIndex) const {
  if (serviceIndex < 0 || serviceIndex >= static_cast<int>(_services.size())) return nullptr;
  return dynamic_cast<IServiceAsync*>(_services[serviceIndex].instance());
}

// Reuses the first active component of the type and creates one only when there is none. An
// inactive component is not seen, so a second one is then created beside it.
Platform::Reflectable* ServicesManager::ResolveComponent(const Platform::TypeInfo& type) {
  auto found = Platform::FindComponents(
      [&type](const Platform::Component& component) { return type.IsInstance(component); },
      /*includeInactive=*/false);
  if (found.size() > 1)
    Platform::Log::Warning(Line("More than one Component of type ", type.fullName,
                                " found. Please ensure that only one is present."));
  if (!found.empty()) {
    Platform::Log::Info(Line("Found component of type ", type.fullName, "."));
    return found.front();
  }
  Platform::SceneObject* holder = Platform::SceneObject::Create(type.shortName, Owner());
  Platform::Log::Info(Line("Created component of type ", type.fullName,
                           ". Please add this component to the scene if it needs configuration."));
  return type.AddTo(*holder);
}

void ServicesManager::InitServicesManager() {
  _servicesByType.clear();
  _services.clear();
  static const std::vector<std::string> kNone;
  const auto& names = _settings ? _settings->servicesAssemblyNames : kNone;
  const auto& keys = _settings ? _settings->registeredServices : kNone;
  if (!_settings)
    Platform::Log::Warning("[ServicesManager] No settings assigned: no service will be created.");

  for (std::size_t i = 0; i < names.size(); ++i) {
    // Only registered types resolve: a name in data never creates anything else.
    const Platform::TypeInfo* type = Platform::TypeRegistry::Find(names[i]);
    // Skipped entries make _services shorter than names, but keys are still read by the position
    // in names. With names A, X, B and X unregistered, B becomes _services[1] and takes keys[2].
    if (type == nullptr) continue;

    Platform::Reflectable* object = nullptr;
    std::shared_ptr<Platform::Reflectable> owned;
    if (type->isComponent) {
      object = ResolveComponent(*type);
    } else {
      owned = type->Create();
      object = owned.get();
      Platform::Log::Info(Line("Created class of type ", type->fullName, "."));
    }

    auto* service = dynamic_cast<IService*>(object);
    if (service == nullptr) continue;
    ServiceData data;
    data.type = type;
    data.service = service;
    if (owned)
      data.owned = std::move(owned);
    else
      data.component = dynamic_cast<Platform::Component*>(object);
    // Lists of unequal length: a service without its own key is registered under its full name.
    const std::string& key = i < keys.size() ? keys[i] : type->fullName;
    // The list keeps the initialisation order and every entry; the map keeps only the last entry
    // for a repeated key.
    _services.push_back(data);
    _servicesByType.insert_or_assign(key, data);
  }

  // Set before the event, so that its listeners can already call FindService.
  _isInstantiated = true;
  ServicesManagerEvents::InvokeOnServicesInstantiated();
}

// With a synchronous, an asynchronous and another synchronous service, step 0 calls step 1, which
// subscribes and returns. The later report calls Advance(1), which runs step 2 and then step 3; 3
// equals the list size, so the final event is raised, once only.
void ServicesManager::InitServices(int serviceIndex) {
  _serviceIndex = serviceIndex;
  if (serviceIndex >= static_cast<int>(_services.size())) {
    if (_isInitialized) return;
    _isInitialized = true;
    ServicesManagerEvents::InvokeOnServicesInitialized();
    return;
  }

  const ServiceData& data = _services[serviceIndex];
  IService* service = data.instance();
  if (service == nullptr) {
    // Its component was destroyed before its turn: nothing to initialise.
    Platform::Log::Error(Line("Service error: Failed to Init service of type ", data.type->fullName,
                              ". Its component was destroyed."));
    InitServices(serviceIndex + 1);
    return;
  }
  if (auto* async = dynamic_cast<IServiceAsync*>(service)) {
    InitAsync(*async, data, serviceIndex);
    return;
  }

  ServiceStatus status;
  try {
    status = service->Init();
  } catch (...) {
    // A throwing Init counts as that service's failure; start-up goes on.
    Platform::Log::Error(Line("Service error: Failed to Init service of type ", data.type->fullName,
                              ". " + Platform::ErrorMessage(std::current_exception())));
    InitServices(serviceIndex + 1);
    return;
  }
  switch (status) {
    case ServiceStatus::SUCCESS:
      Platform::Log::Info(Line("Service ", data.type->fullName, " Init with success."));
      break;
    case ServiceStatus::FAILURE:
      Platform::Log::Error(Line("Service error: Failed to Init service of type ", data.type->fullName, "."));
      break;
    // IN_PROGRESS from a synchronous service lands here: it has no event to wait for, so the chain
    // moves on.
    default:
      Platform::Log::Error(Line("Service error: Service of type ", data.type->fullName,
                                std::string(" is synchronous, it should not return ") + ToString(status) + "."));
      break;
  }
  InitServices(serviceIndex + 1);
}

// The handler and the timer are both in place before Init runs, because the service may report
// from inside Init and that report has to find them. A service exempt from the time-out moves the
// chain on only by reporting or throwing.
void ServicesManager::InitAsync(IServiceAsync& service, const ServiceData& data, int serviceIndex) {
  IServiceAsync* subscribed = &service;
  service.OnInitialized.Add(InitializedKey(this), [this, subscribed, serviceIndex](IServiceAsync*, ServiceStatus status) {
    ServiceInitialized(subscribed, status, serviceIndex);
  });
  const std::string fullName = data.type->fullName;
  // Consent waits for the player's answer, however long it takes.
  if (fullName.find("GDPRManager") == std::string::npos)
    _timeoutRoutine = StartRoutine(ServiceInitTimeout(fullName, serviceIndex));

  try {
    // The returned status is not used; only the event counts. If the service reports inside Init,
    // later services may already have been started when this call returns.
    service.Init();
  } catch (...) {
    Platform::Log::Error(Line("Service error: Failed to Init service of type ", fullName,
                              ". " + Platform::ErrorMessage(std::current_exception())));
    if (serviceIndex != _serviceIndex) return;  // it reported before throwing: already moved on
    // Looked up again instead of using the reference, as the component may have been destroyed
    // while Init ran.
    if (IServiceAsync* live = AsyncAt(serviceIndex)) live->OnInitialized.Remove(InitializedKey(this));
    StopTimeout();
    Advance(serviceIndex);
  }
}

void ServicesManager::ServiceInitialized(IServiceAsync* service, ServiceStatus status, int serviceIndex) {
  service->OnInitialized.Remove(InitializedKey(this));
  // A second report, or one after the time-out moved on, is not heard.
  if (serviceIndex != _serviceIndex || _isInitialized) return;
  // Must follow the index check: a report for step 1 arriving during step 2 would otherwise stop
  // the timer of step 2.
  StopTimeout();
  const std::string& fullName = _services[serviceIndex].type->fullName;
  switch (status) {
    case ServiceStatus::SUCCESS:
      Platform::Log::Info(Line("Service ", fullName, " Init with success."));
      break;
    case ServiceStatus::FAILURE:
      Platform::Log::Error(Line("Service error: Failed to Init service of type ", fullName, "."));
      break;
    default:
      Platform::Log::Error(Line("Service error: Service of type ", fullName,
                                std::string(" is supposed to be initialised, it should not return ") +
                                    ToString(status) + "."));
      break;
  }
  Advance(serviceIndex);
}

// The name is taken by value because the coroutine outlives the local string in InitAsync that it
// came from.
Platform::Routine ServicesManager::ServiceInitTimeout(std::string serviceType, int serviceIndex) {
  // Scaled time: the countdown stands still while the time scale is 0.
  co_await Platform::WaitSeconds{TIMEOUT_SECONDS};
  Platform::Log::Error(Line("Timeout error: Failed to Init async service of type ", serviceType, "."));
  // A destroyed service took its event, and the handler in it, along.
  if (IServiceAsync* service = AsyncAt(serviceIndex)) service->OnInitialized.Remove(InitializedKey(this));
  // This routine is the one the handle names; forget it so the next step never stops it mid-run.
  _timeoutRoutine = {};
  Advance(serviceIndex);
}

// Does nothing when no timer is held, as for a service exempt from the time-out. Clearing the
// handle keeps a later call from stopping a routine that is already over.
void ServicesManager::StopTimeout() {
  if (_timeoutRoutine.IsEmpty()) return;
  StopRoutine(_timeoutRoutine);
  _timeoutRoutine = {};
}

// Lets each asynchronous step be left once. Advance(2) makes InitServices set _serviceIndex to 3,
// so a second Advance(2) returns at the check and no service is started twice.
void ServicesManager::Advance(int fromIndex) {
  if (fromIndex != _serviceIndex) return;
  InitServices(fromIndex + 1);
}

}  // namespace Selvik::Services
