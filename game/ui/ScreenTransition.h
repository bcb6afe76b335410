// ScreenTransition: animates a screen in and out instead of cutting: a fade of its panel group's
// opacity, optionally with a slide from or to one side, over a few tenths of a second of
// unscaled time (menus move while the race is paused).
//
//   auto* transition = screen->AddComponent<Parvenza::Ui::ScreenTransition>();
//   transition->Show();                              // active at once, fades in
//   transition->Hide();                              // fades out, then the object goes inactive
//   transition->SetSlide({0, -200});                 // comes up from 200 units below
//
// While hiding, its controls ignore clicks, so a second tap during the fade does nothing. A
// Show during a Hide turns back from where the fade is (and the reverse). Needs a PanelGroup
// on its object (added when missing) and a RectTransform for the slide.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/UI.h"

namespace Parvenza::Ui {

class ScreenTransition : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.ScreenTransition";

  ScreenTransition() = default;
  ScreenTransition(const ScreenTransition&) = default;

  // Seconds of a full fade (> 0; others keep the last value).
  float Duration() const { return _duration; }
  void SetDuration(float seconds);
  // Where the screen starts its show and ends its hide, relative to its rest position (units).
  Platform::Vector2 Slide() const { return _slide; }
  void SetSlide(Platform::Vector2 offset) { _slide = offset; }

  void Show();
  void Hide();
  // Shown or hidden at once, with no animation (set-up, tests of the end state).
  void ShowNow();
  void HideNow();

  // 0 hidden .. 1 shown.
  float Progress() const { return _progress; }
  bool IsShowing() const { return _target > 0.5f; }
  // Moving towards its target.
  bool IsAnimating() const { return _progress != _target; }

  void OnCreate() override;
  void Update() override;

 private:
  void Apply();
  Platform::PanelGroup* Group() const;

  float _duration = 0.25f;
  Platform::Vector2 _slide{0, 0};
  // The anchored position at rest, taken when the screen first shows.
  Platform::Vector2 _rest{0, 0};
  bool _restKnown = false;
  float _progress = 1;
  float _target = 1;
};

}  // namespace Parvenza::Ui
