// MenuScreens: shows the screen of the menus' animator state. Each late frame step it reads the
// state playing on the animator's base layer and shows, with their transitions, the screens
// listed for it; every other listed screen is hidden. The animator is the one source of which
// screen is up, so code only sets the triggers and bools.
//
//   auto* screens = menus->AddComponent<Parvenza::Ui::MenuScreens>(animator);
//   screens->Map(homeScreen, {"Home", "Tuto"});
//   screens->Map(endScreen, {"Victory", "Defeat"});
#pragma once

#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace Parvenza::Ui {

class MenuScreens : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.MenuScreens";

  MenuScreens() = default;
  explicit MenuScreens(Platform::Animator* animator) : _animator(animator) {}
  MenuScreens(const MenuScreens&) = default;

  // The screen (with a ScreenTransition) is up during the states named.
  void Map(Platform::SceneObject* screen, std::vector<std::string> states);
  // The state the screens were last set for.
  const std::string& ShownState() const { return _shown; }

  // Brings the screens in line with the animator now.
  void Apply();
  void LateUpdate() override { Apply(); }

 private:
  struct Entry {
    Platform::Handle<Platform::SceneObject> screen;
    std::vector<std::string> states;
  };

  Platform::Handle<Platform::Animator> _animator;
  std::vector<Entry> _entries;
  std::string _shown;
  bool _applied = false;
};

}  // namespace Parvenza::Ui
