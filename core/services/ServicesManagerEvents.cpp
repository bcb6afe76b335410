/*
 * Keeps the two start-up events and decides who may still subscribe. Both Add functions ask the
 * live registry whether its stage has passed: if so the handler is dropped with an error line,
 * otherwise it joins the event that the matching Invoke function raises. With no live registry a
 * subscription is accepted, so code may subscribe before the scene creates one.
 */
#include "core/services/ServicesManagerEvents.h"

#include <string>

#include "core/services/ServicesManager.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace Selvik::Services {
namespace {

// The component creation hook subscribers should use, named in the refusal message.
constexpr const char* kCreationHook = "OnCreate";

std::string Refusal(const char* what, const char* eventName) {
  return std::string("[ServicesManager] Services were already ") + what +
         ". You should subscribe to " + eventName + " event on " + kCreationHook + ".";
}

}  // namespace

// A function-local static is built on first use, so subscribing works even during static
// initialisation, and the handler list does not depend on a registry's lifetime.
Platform::Event<>& ServicesManagerEvents::Instantiated() {
  static Platform::Event<> event;
  return event;
}

Platform::Event<>& ServicesManagerEvents::Initialized() {
  static Platform::Event<> event;
  return event;
}

void ServicesManagerEvents::AddOnServicesInstantiated(const Platform::HandlerKey& key, Handler handler) {
  ServicesManager* registry = ServicesManager::Instance();
  if (registry != nullptr && registry->IsInstantiated()) {
    Platform::Log::Error(Refusal("instantiated", "OnServicesInstantiated"));
    return;
  }
  Instantiated().Add(key, std::move(handler));
}

void ServicesManagerEvents::RemoveOnServicesInstantiated(const Platform::HandlerKey& key) {
  Instantiated().Remove(key);
}

void ServicesManagerEvents::AddOnServicesInitialized(const Platform::HandlerKey& key, Handler handler) {
  ServicesManager* registry = ServicesManager::Instance();
  if (registry != nullptr && registry->IsInitialized()) {
    Platform::Log::Error(Refusal("initialized", "OnServicesInitialized"));
    return;
  }
  Initialized().Add(key, std::move(handler));
}

void ServicesManagerEvents::RemoveOnServicesInitialized(const Platform::HandlerKey& key) {
  Initialized().Remove(key);
}

// Neither call reads or sets the registry's flags: late subscribers are refused only once the
// registry itself reports the stage as done.
void ServicesManagerEvents::InvokeOnServicesInstantiated() { Instantiated().Invoke(); }
void ServicesManagerEvents::InvokeOnServicesInitialized() { Initialized().Invoke(); }

#ifdef PARVENZA_TEST_HOOKS
void ServicesManagerEvents::ClearForTests() {
  Instantiated().Clear();
  Initialized().Clear();
}
PARVENZA_TEST_RESET("Selvik::Services::ServicesManagerEvents", State, &ServicesManagerEvents::ClearForTests);
#endif

}  // namespace Selvik::Services
