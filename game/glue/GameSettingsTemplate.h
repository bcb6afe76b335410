// GameSettingsTemplate: the settings panel's UI as a template built in code: a strip in the
// upper-right corner of the screen with two large buttons, the haptics switch (with its "off"
// mark) and the consent choice, wired to the panel's GameSettings component.
//
//   Platform::SceneObject* panel = Platform::Instantiate(*GameSettingsTemplate::Build(), canvas->Owner());
//   auto* settings = panel->GetComponent<Parvenza::GameSettings>();
//
// Object names, for tests and later screens: "SettingsPanel" (root, GameSettings and a
// PanelGroup), "SettingsPanel/HapticButton", "SettingsPanel/HapticButton/HapticOff",
// "SettingsPanel/GdprButton". Sizes are canvas units at a 720 x 1280 reference screen; the
// buttons are 180 units square (a quarter of the screen's width: easy to hit with a thumb).
#pragma once

namespace Platform {
class SceneObject;
}

namespace Parvenza {

class GameSettingsTemplate {
 public:
  GameSettingsTemplate() = delete;

  static constexpr float kButtonSize = 180;
  static constexpr float kMargin = 24;

  // A new template (not in the scene); each call builds another one.
  static Platform::SceneObject* Build();
};

}  // namespace Parvenza
