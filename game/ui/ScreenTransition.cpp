/*
 * Moves _progress in a straight line towards _target and derives both opacity and position from it
 * in Apply. Show and Hide change the target and let Update do the moving, while ShowNow and
 * HideNow set both values at once. A finished hide deactivates the object, and Show or ShowNow
 * activates it again.
 */
#include "game/ui/ScreenTransition.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(ScreenTransition, ScreenTransition::kFullName);

void ScreenTransition::SetDuration(float seconds) {
  // Written as a negation so NaN is refused too. An infinite duration would make every step 0, and
  // the fade would not end.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Platform::Log::Error("ScreenTransition on " + Owner()->Name() + ": a duration must be > 0 seconds; keeping " +
                         std::to_string(_duration));
    return;
  }
  _duration = seconds;
}

void ScreenTransition::OnCreate() {
  if (!Owner()->GetComponent<Platform::PanelGroup>()) Owner()->AddComponent<Platform::PanelGroup>();
}

Platform::PanelGroup* ScreenTransition::Group() const { return Owner()->GetComponent<Platform::PanelGroup>(); }

void ScreenTransition::Show() {
  // An object still active in mid-hide skips this and goes on from its progress, say 0.4.
  if (!Owner()->ActiveSelf()) {
    // Coming back from hidden: start from the far end of the fade.
    _progress = 0;
    Owner()->SetActive(true);
  }
  _target = 1;
  Apply();
}

void ScreenTransition::Hide() {
  if (!Owner()->ActiveSelf()) return;
  _target = 0;
  Apply();
}

void ScreenTransition::ShowNow() {
  Owner()->SetActive(true);
  _progress = _target = 1;
  Apply();
}

void ScreenTransition::HideNow() {
  _progress = _target = 0;
  Apply();
  Owner()->SetActive(false);
}

void ScreenTransition::Update() {
  if (!IsAnimating()) return;
  const float step = static_cast<float>(Platform::Time::UnscaledDeltaTime()) / _duration;
  // At 0.25 s a frame of 0.05 s is a step of 0.2, five frames in all. The clamp lands exactly on
  // the target, which the equality tests here and in IsAnimating rely on.
  _progress = _target > _progress ? std::min(_target, _progress + step) : std::max(_target, _progress - step);
  Apply();
  if (_progress == 0 && _target == 0) Owner()->SetActive(false);
}

void ScreenTransition::Apply() {
  // Ease out: quick to start, soft to land.
  const float eased = 1 - (1 - _progress) * (1 - _progress);
  if (auto* group = Group()) {
    group->SetAlpha(eased);
    // Clickable only once fully shown and while not leaving: no tap lands on a screen on its way out.
    group->SetInteractable(_target == 1 && _progress == 1);
  }
  auto* rect = Owner()->GetComponent<Platform::RectTransform>();
  if (!rect) return;
  // Read before the first write below; later the position already contains a slide.
  if (!_restKnown) {
    _rest = rect->AnchoredPosition();
    _restKnown = true;
  }
  // At progress 0.5 eased is 0.75, so a slide of -200 leaves the screen 50 units below its rest.
  rect->SetAnchoredPosition(_rest + _slide * (1 - eased));
}

}  // namespace Parvenza::Ui
