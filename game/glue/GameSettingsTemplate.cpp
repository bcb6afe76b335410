#include "game/glue/GameSettingsTemplate.h"

#include <string>

#include "game/glue/GameSettings.h"
#include "game/ui/Layout.h"
#include "game/ui/Look.h"
#include "game/ui/ScreenTransition.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace Parvenza {
namespace {

using Platform::SceneObject;
using Platform::Vector2;
namespace Look = Ui::Look;
namespace Layout = Ui::Layout;
namespace Palette = Ui::Look::Palette;

constexpr Vector2 kPopupSize{560, 520};
constexpr Vector2 kSwitchSize{132, 68};
constexpr float kRowWidth = 480;

// A row of the popup: its name on the left, its control placed by the caller on the right.
SceneObject* Row(SceneObject* panel, const char* name, const char* text, float y) {
  SceneObject* row = Layout::Node(name, panel, {kRowWidth, 96}, {0, y});
  Look::Paint(row, Palette::kPanelLight, Look::kPanelRadius / 2);
  Platform::Text* label = Look::Label(row, "Label", text, Look::kFontMedium, {kRowWidth - 200, 96},
                                      {-kRowWidth / 2 + 24 + (kRowWidth - 200) / 2, 0}, Palette::kInk);
  label->SetAlignment(Platform::TextAnchor::MiddleLeft);
  label->SetFontStyle(Platform::FontStyle::Bold);
  return row;
}

// A switch's face: a pill with its knob at one end.
void SwitchFace(SceneObject* object, Platform::Color color, bool knobRight) {
  Look::Paint(object, color, kSwitchSize.y / 2);
  const float knob = kSwitchSize.y - 12;
  const float x = (kSwitchSize.x - kSwitchSize.y) / 2 * (knobRight ? 1 : -1);
  Look::Paint(Layout::Node("Knob", object, {knob, knob}, {x, 0}), Palette::kPaper, knob / 2, true);
}

}  // namespace

SceneObject* GameSettingsTemplate::Build() {
  // The reference canvas's size: a template has no parent to fill, and what hangs from its
  // corners is placed against this rectangle (Layout::Fill on the instance keeps it so).
  SceneObject* root = SceneObject::CreateTemplate("SettingsPanel");
  Layout::Centre(root, Look::kReference);
  root->AddComponent<Platform::PanelGroup>();

  // The popup, closed until the corner button opens it; drawn over the corner button.
  Platform::Button* open = Look::BigButton(root, "SettingsButton", "\u2699", 0, Palette::kPanel,
                                           {kCornerButtonSize, kCornerButtonSize});
  Layout::Place(open->Owner(), {1, 1}, {kCornerButtonSize, kCornerButtonSize},
                {-Look::kMargin, -Look::SafeTop(root)});
  if (Platform::Text* glyph = Look::ButtonLabel(*open)) glyph->SetFontSize(Look::kFontLarge);

  Look::PopupView popup = Look::Popup(root, "SettingsPopup", kPopupSize);
  SceneObject* panel = popup.panel->Owner();
  Look::Label(panel, "Title", "SETTINGS", Look::kFontLarge, {kPopupSize.x, 96}, {0, kPopupSize.y / 2 - 72})
      ->SetFontStyle(Platform::FontStyle::Bold);

  // The haptics switch: green with its knob on the right; the grey "off" face lies over it and
  // lets the pointer through to the button.
  SceneObject* haptic = Row(panel, "Vibration", "Vibration", 80);
  SceneObject* hapticSwitch = Layout::Node("HapticButton", haptic, kSwitchSize, {kRowWidth / 2 - 24 - kSwitchSize.x / 2, 0});
  SwitchFace(hapticSwitch, Palette::kAction, true);
  hapticSwitch->GetComponent<Platform::Image>()->SetRaycastTarget(true);
  auto* hapticButton = hapticSwitch->AddComponent<Platform::Button>();
  SceneObject* off = SceneObject::Create("HapticOff", hapticSwitch);
  Layout::Fill(off);
  SwitchFace(off, Palette::kDisabled, false);
  off->SetActive(false);

  // The consent choice opens in its own popup.
  SceneObject* privacy = Row(panel, "Privacy", "Privacy", -40);
  Platform::Button* gdpr = Look::BigButton(privacy, "GdprButton", "OPEN", 0, Palette::kSecondary, {132, 68},
                                           kRowWidth / 2 - 24 - 66);

  Platform::Button* close = Look::BigButton(panel, "CloseButton", "CLOSE", -kPopupSize.y / 2 + 80, Palette::kAction,
                                            Look::kSmallButtonSize);

  Ui::ScreenTransition* transition = Look::TransitionOf(popup.root);
  open->OnClick.AddPersistent(transition, &Ui::ScreenTransition::Show);
  close->OnClick.AddPersistent(transition, &Ui::ScreenTransition::Hide);
  transition->HideNow();

  auto* settings = root->AddComponent<GameSettings>(off);
  hapticButton->OnClick.AddPersistent(settings, &GameSettings::ClickHaptic);
  gdpr->OnClick.AddPersistent(settings, &GameSettings::ClickGdpr);
  return root;
}

}  // namespace Parvenza
