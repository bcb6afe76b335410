#include "game/glue/GameSettingsTemplate.h"

#include <string>

#include "game/glue/GameSettings.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace Parvenza {
namespace {

using Platform::SceneObject;
using Platform::Vector2;

// A rectangle anchored at the parent's upper-right corner, placed by its own upper-right corner.
Platform::RectTransform* TopRight(SceneObject* object, Vector2 size, Vector2 position) {
  auto* rect = object->AddComponent<Platform::RectTransform>();
  rect->SetAnchorMin({1, 1});
  rect->SetAnchorMax({1, 1});
  rect->SetPivot({1, 1});
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

Platform::RectTransform* Centered(SceneObject* object, Vector2 size, Vector2 position = {0, 0}) {
  auto* rect = object->AddComponent<Platform::RectTransform>();
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

Platform::Text* Label(SceneObject* parent, std::string text) {
  SceneObject* object = SceneObject::Create("Label", parent);
  Centered(object, {GameSettingsTemplate::kButtonSize, 40}, {0, -GameSettingsTemplate::kButtonSize / 2 - 24});
  auto* label = object->AddComponent<Platform::Text>(std::move(text));
  label->SetFontSize(28);
  label->SetRaycastTarget(false);
  return label;
}

Platform::Button* AddButton(SceneObject* parent, const char* name, Vector2 position, Platform::Color color) {
  SceneObject* object = SceneObject::Create(name, parent);
  Centered(object, {GameSettingsTemplate::kButtonSize, GameSettingsTemplate::kButtonSize}, position);
  object->AddComponent<Platform::Image>()->SetColor(color);
  return object->AddComponent<Platform::Button>();
}

}  // namespace

SceneObject* GameSettingsTemplate::Build() {
  constexpr float kButtonGap = 32;
  constexpr float kLabelRoom = 64;
  const Vector2 panelSize{2 * kButtonSize + kButtonGap, kButtonSize + kLabelRoom};

  SceneObject* root = SceneObject::CreateTemplate("SettingsPanel");
  TopRight(root, panelSize, {-kMargin, -kMargin});
  root->AddComponent<Platform::PanelGroup>();

  const float half = (kButtonSize + kButtonGap) / 2;
  const float buttonsY = kLabelRoom / 2;
  Platform::Button* haptic = AddButton(root, "HapticButton", {-half, buttonsY}, {0.25f, 0.55f, 0.95f, 1});
  Label(haptic->Owner(), "Vibration");

  // The "off" mark lies over the switch; the pointer goes through it to the button.
  SceneObject* off = SceneObject::Create("HapticOff", haptic->Owner());
  Centered(off, {kButtonSize * 0.8f, kButtonSize * 0.8f});
  auto* mark = off->AddComponent<Platform::Image>();
  mark->SetColor({0.9f, 0.2f, 0.2f, 0.85f});
  mark->SetRaycastTarget(false);
  off->SetActive(false);

  Platform::Button* gdpr = AddButton(root, "GdprButton", {half, buttonsY}, {0.35f, 0.75f, 0.45f, 1});
  Label(gdpr->Owner(), "Privacy");

  auto* settings = root->AddComponent<GameSettings>(off);
  haptic->OnClick.AddPersistent(settings, &GameSettings::ClickHaptic);
  gdpr->OnClick.AddPersistent(settings, &GameSettings::ClickGdpr);
  return root;
}

}  // namespace Parvenza
