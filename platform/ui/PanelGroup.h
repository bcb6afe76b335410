// PanelGroup: settings a panel passes down to every UI element under it: an opacity multiplier,
// whether its controls can be used, and whether it takes pointer hits at all.
//
//   auto* group = popup->AddComponent<Platform::PanelGroup>();
//   group->SetAlpha(0.5f);              // everything under it drawn at half opacity
//   group->SetInteractable(false);      // buttons under it ignore clicks, still block the pointer
//
// Groups combine from an element up to the root: opacities multiply, interactable and
// blocks-raycasts hold only when every group allows them. A group with IgnoreParentGroups ends
// the walk. Only groups that are active and enabled count.
#pragma once

#include "platform/Component.h"

namespace Platform {

class SceneObject;

class PanelGroup : public Component {
 public:
  PanelGroup() = default;
  PanelGroup(const PanelGroup&) = default;

  // Opacity, 0 to 1 (values beyond are clamped; NaN is refused with an error).
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha);
  // Whether the controls under it can be used.
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  // Whether the graphics under it take pointer hits (false: the pointer goes through).
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
  // Whether the groups above it are disregarded.
  bool IgnoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

  // The combined effect of the groups at and above the object (1 / true without any).
  static float EffectiveAlpha(const SceneObject* object);
  static bool AllowsInteraction(const SceneObject* object);
  static bool AllowsRaycasts(const SceneObject* object);

 private:
  float _alpha = 1;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace Platform
