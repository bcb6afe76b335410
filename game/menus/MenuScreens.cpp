/*
 * Shows the screens mapped to the animator's current state and hides the others, doing work only
 * when that state changes or a mapping is added.
 */
#include "game/menus/MenuScreens.h"

#include <algorithm>

#include "game/ui/ScreenTransition.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(MenuScreens, MenuScreens::kFullName);

void MenuScreens::Map(Platform::SceneObject* screen, std::vector<std::string> states) {
  _entries.push_back({screen, std::move(states)});
  // Makes the next Apply count as a first one: every screen is set again, without fades, even if
  // the state is unchanged.
  _applied = false;
}

void MenuScreens::Apply() {
  const Platform::Animator* animator = _animator.Get();
  if (!animator) return;
  const std::string state = animator->GetCurrentAnimatorStateInfo(0).name;
  if (_applied && state == _shown) return;
  // Must be read before _applied is set below.
  const bool first = !_applied;
  _shown = state;
  _applied = true;
  for (const Entry& entry : _entries) {
    Platform::SceneObject* screen = entry.screen.Get();
    if (!screen) continue;
    const bool up = std::find(entry.states.begin(), entry.states.end(), state) != entry.states.end();
    auto* transition = screen->GetComponent<ScreenTransition>();
    if (!transition) {
      screen->SetActive(up);
    } else if (first) {
      // The first frame sets the scene up: no fade from a state nobody saw.
      up ? transition->ShowNow() : transition->HideNow();
    } else if (up != transition->IsShowing() || up != screen->ActiveSelf()) {
      // A screen already up and listed for both states, as HomeScreen is for Home and Tuto, is
      // left alone.
      up ? transition->Show() : transition->Hide();
    }
  }
}

}  // namespace Parvenza::Ui
