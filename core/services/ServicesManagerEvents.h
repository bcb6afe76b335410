// ServicesManagerEvents: the registry's two announcements. A subscription made after its event
// has fired is refused with an error and never called; a handler added under the same key
// twice is held once.
//
//   ServicesManagerEvents::AddOnServicesInitialized({this, "Ready"}, [this] { Begin(); });
//   ...
//   ServicesManagerEvents::RemoveOnServicesInitialized({this, "Ready"});
#pragma once

#include <functional>

#include "platform/Event.h"

namespace Selvik::Services {

class ServicesManagerEvents {
 public:
  using Handler = std::function<void()>;

  // Keyed forms: the key is removed first, then the handler appended.
  static void AddOnServicesInstantiated(const Platform::HandlerKey& key, Handler handler);
  static void RemoveOnServicesInstantiated(const Platform::HandlerKey& key);
  static void AddOnServicesInitialized(const Platform::HandlerKey& key, Handler handler);
  static void RemoveOnServicesInitialized(const Platform::HandlerKey& key);

  // Used by the registry only.
  static void InvokeOnServicesInstantiated();
  static void InvokeOnServicesInitialized();

#ifdef PARVENZA_TEST_HOOKS
  // Drops every handler (tests start from a clean slate).
  static void ClearForTests();
#endif

 private:
  static Platform::Event<>& Instantiated();
  static Platform::Event<>& Initialized();
};

}  // namespace Selvik::Services
