/*
 * Keeps the field, the sprite and the toggle in step by passing state changes through SetStatus,
 * which stays silent; SwitchStatus adds the event.
 */
#include "services/consent/ToggleButton.h"

// Fields are copied by hand to leave OnChangedValue out, so a new field must be listed here too.
ToggleButton::ToggleButton(const ToggleButton& other)
    : Component(other),
      IsEnabled(other.IsEnabled),
      id(other.id),
      Text(other.Text),
      Image(other.Image),
      Label(other.Label),
      EnabledTexture(other.EnabledTexture),
      DisabledTexture(other.DisabledTexture) {}

void ToggleButton::Start() {
  SetStatus(IsEnabled);
  if (!Text.empty()) SetText(Text);
}

void ToggleButton::SetStatus(bool status) {
  IsEnabled = status;
  if (Platform::Image* image = Image.Get()) image->SetSprite(IsEnabled ? EnabledTexture : DisabledTexture);
  // A notifying set would run the bound SwitchStatus and flip the state again.
  if (auto* toggle = GetComponent<Platform::Toggle>()) toggle->SetIsOnWithoutNotify(IsEnabled);
}

void ToggleButton::SetText(std::string text) {
  Text = std::move(text);
  if (Platform::Text* label = Label.Get()) label->SetText(Text);
}

void ToggleButton::SwitchStatus() {
  SetStatus(!IsEnabled);
  OnChangedValue.Invoke(IsEnabled);
}

void ToggleButton::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(Image);
  map.Remap(Label);
}
