// AndroidGDPRBridge: the consent-region query through the maker's Android geolocation bridge
// (Platform::GeoBridge): each operation calls the bridge object's method of the same name with
// the current activity. The bridge object and the activity are taken on first use and kept.
//
//   AndroidGDPRBridge bridge;
//   bool inRegion = bridge.IsInEurope();     // "isInEurope"(currentActivity)
//   std::string country = bridge.GetIsoCode();
//
// In the engine's editor (Platform::RuntimePlatform::Editor) there is no Android library: the
// editor's answers of the base are given. A failed call (missing library, an exception on its
// side) is logged as a GDPR error; the region then counts as inside, so consent is asked rather
// than assumed, and the two texts are empty.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/GeoBridge.h"
#include "services/consent/EditorGDPRBridge.h"

namespace Selvik::Services::ExternalServices::GDPR {

class AndroidGDPRBridge : public EditorGDPRBridge {
 public:
  bool IsInEurope() override;
  std::string GetIsoCode() override;
  std::string GetTimeZone() override;

#ifdef PARVENZA_TEST_HOOKS
  // Tests: forget the bridge object and the activity, as a new run would.
  static void ResetForTests();
#endif

 protected:
  // The engine's Android player class has been looked up (its "currentActivity" read).
  static inline bool _enginePlayerClass = false;
  static inline std::unique_ptr<Platform::GeoBridge> _bridge;
  static inline std::optional<Platform::GeoActivity> _engineActivity;

 private:
  static void EnsureBridge();
};

}  // namespace Selvik::Services::ExternalServices::GDPR
