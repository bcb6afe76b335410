// GameSettings: the game's small settings panel (a haptics switch and a button that reopens the
// consent choice) and the one haptic entry point of the game: every component plays its
// haptics through GameSettings::Trigger, so the player's switch applies everywhere.
//
//   Parvenza::GameSettings::Trigger(FeedbackHapticType::Success);   // silent when switched off
//   if (Parvenza::GameSettings::HapticIsOn()) ...                   // persisted, default on
//   panel->ClickHaptic();                                            // the switch's button
//
// The switch is kept in the user-data store under "HAPTIC_ENABLE" and written at every change.
// When the panel starts it waits, checking once per frame, until the service registry is
// initialised and the location check has finished, then fetches the ads and consent services.
// Until then the consent button does nothing (a warning), so an early tap is harmless.
// GameSettingsTemplate builds the panel's UI. Main thread only.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routines.h"
#include "services/device/FeedbackHapticType.h"

namespace Platform {
class SceneObject;
}
namespace Selvik::Services {
class ServicesManager;
}
namespace Selvik::Services::ExternalServices::GDPR {
class GDPRManager;
}
namespace Selvik::Services::Monetization::Ads {
class AdsManager;
}

namespace Parvenza {

class GameSettings : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.GameSettings";
  static constexpr const char* kHapticKey = "HAPTIC_ENABLE";
  // The location reported with the consent choice opened from this panel.
  static constexpr const char* kGdprLocation = "main scene";

  using FeedbackHapticType = Selvik::ZTK::FeedbackHaptic::FeedbackHapticType;

  GameSettings() = default;
  explicit GameSettings(Platform::SceneObject* hapticOffSceneObject) : _hapticOffSceneObject(hapticOffSceneObject) {}
  GameSettings(const GameSettings&) = default;

  static bool HapticIsOn();
  static void SetHapticIsOn(bool on);
  // Plays the haptic when haptics are on; nothing otherwise.
  static void Trigger(FeedbackHapticType type);

  // The location check's answer (false while it cannot be reached).
  bool IsInChina() const;
  // Reopens the consent choice; ignored, with a warning, before the consent service is fetched.
  void ClickGdpr();
  // Flips the switch, plays the selection haptic (felt only when just switched on) and shows
  // the "off" mark exactly when haptics are now off.
  void ClickHaptic();

  // The services fetched once the registry was ready (null before, or once it is gone).
  Selvik::Services::ExternalServices::GDPR::GDPRManager* GdprManager() const;
  Selvik::Services::Monetization::Ads::AdsManager* ZtkAdsManager() const;

  Platform::SceneObject* HapticOffSceneObject() const { return _hapticOffSceneObject.Get(); }
  void SetHapticOffSceneObject(Platform::SceneObject* object) { _hapticOffSceneObject = object; }

  void RemapReferences(const Platform::CloneMap& map) override;

 protected:
  void OnCreate() override;
  void Start() override;

 private:
  Platform::Routine FetchServicesWhenReady();
  void ShowHapticOff();

  Platform::Handle<Platform::SceneObject> _hapticOffSceneObject;
  // The registry owns the two services: they are read only while it lives.
  Platform::Handle<Selvik::Services::ServicesManager> _registry;
  Selvik::Services::ExternalServices::GDPR::GDPRManager* _gdprManager = nullptr;
  Selvik::Services::Monetization::Ads::AdsManager* _ztkAdsManager = nullptr;
};

}  // namespace Parvenza
