// GameSettingsTemplate: the settings panel's UI as a template built in code: a small button in
// the upper-right corner of the screen that opens a popup with the haptics switch (with its "off"
// face) and the consent choice, wired to the panel's GameSettings component.
//
//   Platform::SceneObject* panel = Platform::Instantiate(*GameSettingsTemplate::Build(), screen);
//   Parvenza::Ui::Layout::Fill(panel);   // the corner button follows the screen's corner
//   auto* settings = panel->GetComponent<Parvenza::GameSettings>();
//
// The root is the 720 x 1280 reference canvas, centred; filled after instantiation it stretches
// to its parent with the corner button and the popup placed from the parent's edges. Object names,
// for tests and later screens: "SettingsPanel" (root, GameSettings and a PanelGroup),
// "SettingsPanel/SettingsButton", "SettingsPanel/SettingsPopup" (closed at first),
// "SettingsPopup/Panel/Vibration/HapticButton" with its "HapticOff",
// "SettingsPopup/Panel/Privacy/GdprButton" and "SettingsPopup/Panel/CloseButton".
#pragma once

namespace Platform {
class SceneObject;
}

namespace Parvenza {

class GameSettingsTemplate {
 public:
  GameSettingsTemplate() = delete;

  // The corner button's side, in reference units.
  static constexpr float kCornerButtonSize = 88;

  // A new template (not in the scene); each call builds another one.
  static Platform::SceneObject* Build();
};

}  // namespace Parvenza
