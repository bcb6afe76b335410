// ToggleButton: a tick box of the consent popup for one purpose: its state, an image that shows
// the ticked or unticked sprite, and a label. The template binds the click of a Platform::Toggle
// (or a button) on it to SwitchStatus; OnChangedValue carries each change the player makes.
//
//   auto* ads = object->AddComponent<ToggleButton>();
//   ads->id = CONSENT_TARGET::ADS;
//   toggle->OnValueChanged.AddPersistent(ads, &ToggleButton::SwitchStatus);
//
// A Platform::Toggle on the same object is kept showing the same state. No namespace, as the
// popup's template data refers to it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/UI.h"
#include "services/consent/CONSENT_TARGET.h"

class ToggleButton : public Platform::Component {
 public:
  using ChangedToggleValue = std::function<void(bool value)>;

  ToggleButton() = default;
  // A clone keeps the template's fields, not the listeners.
  ToggleButton(const ToggleButton& other);

  // Shows IsEnabled, and Text on the label when Text is not empty.
  void Start() override;

  void SetStatus(bool status);
  void SetText(std::string text);
  // Flips the state and raises OnChangedValue with the new one.
  void SwitchStatus();

  void RemapReferences(const Platform::CloneMap& map) override;

  bool IsEnabled = true;
  Selvik::Services::ExternalServices::GDPR::CONSENT_TARGET id =
      Selvik::Services::ExternalServices::GDPR::CONSENT_TARGET::ANALYTICS;
  std::string Text;
  Platform::Handle<Platform::Image> Image;
  Platform::Handle<Platform::Text> Label;
  std::shared_ptr<Platform::Sprite> EnabledTexture;
  std::shared_ptr<Platform::Sprite> DisabledTexture;
  Platform::Event<bool> OnChangedValue;
};
