// SkinSystemFactory: puts the skin catalogue into the scene from data: the SkinSystem component
// with the four lists of the catalogue asset, the preview rig template and the showcase camera
// of the preview settings, the three victory objects' figures, and the racer views it dresses.
//
//   Skins::SkinSystem* skins = Skins::SkinSystemFactory::Build(player, {});
//   skins->Init();
//
// Object names: "SkinSystem" (the component); the rig template "SkinCamera" with "Spinner" (the
// Rotator, moved to each skin's preview position) and "Spinner/SkinHolder" (the models, scaled
// by holderScale); "SkinShowcase/ShowcaseCamera", parked inactive until the first WriteOn moves
// the camera into a rig. Main thread only.
#pragma once

#include <vector>

#include "game/presentation/CharacterAnimator.h"
#include "game/skins/SkinCamera.h"
#include "game/skins/SkinPreviewSettings.h"
#include "game/skins/SkinSystem.h"

namespace Platform {
class Camera;
class SceneObject;
}  // namespace Platform

namespace Parvenza::Skins {

class SkinSystemFactory {
 public:
  SkinSystemFactory() = delete;

  // A new rig template, inactive, so that every rig starts switched off and a ball's copy never
  // enters the physics world.
  static SkinCamera* BuildRigTemplate(const SkinPreviewSettings& settings);
  // A new showcase camera drawing into its own texture, parked under an inactive holder.
  static Platform::Camera* BuildShowcase(const SkinPreviewSettings& settings);
  // The catalogue component (under parent, or as a root), its lists loaded and checked, ready
  // for Init.
  static SkinSystem* Build(Animations::CharacterAnimator* player,
                           const std::vector<Animations::CharacterAnimator*>& enemies,
                           Platform::SceneObject* parent = nullptr);
};

}  // namespace Parvenza::Skins
