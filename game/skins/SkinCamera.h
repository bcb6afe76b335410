// SkinCamera: one skin preview rig: a copy of a skin's model held in front of the rig's own
// camera, which renders into the skin's preview texture (shop cells, opened chests and the
// trophy popup show it). Clubs and balls spin on the rig's spinning node; characters stand still
// in their shop idle pose. The skin catalogue creates one rig per skin from a template
// (SkinPreviewFactory) and switches them all on while a screen shows skin pictures.
//
//   SkinCamera* rig = Platform::Instantiate(*rigTemplate);
//   rig->SetSkin(skin);                          // the model copy, placed and posed
//   rig->SetTexture(skin->SkinRenderTexture());  // the camera's output
//
// The template's parts: the Camera on the rig's root, one Rotator at or below the root (the
// spinning node, moved to the skin's preview position), and the skin holder (set with
// SetSkinHolder) at or below the spinning node, which parents the model copy. Main thread only.
#pragma once

#include <memory>

#include "game/skins/SkinItem.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/scene3d/Camera.h"

namespace Platform {
class RenderTexture;
class SceneObject;
}  // namespace Platform

namespace Parvenza::Skins {

class SkinCamera : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Skins.SkinCamera";
  // The character animator state the preview plays.
  static constexpr const char* kIdleShopState = "IdleShop";

  SkinCamera() = default;
  SkinCamera(const SkinCamera&) = default;

  void SetSkinHolder(Platform::SceneObject* holder) { _skinHolder = holder; }
  Platform::SceneObject* SkinHolder() const { return _skinHolder.Get(); }

  // The skin shown; null before SetSkin.
  const SkinItemPtr& SkinItem() const { return _skinItem; }
  // The model copy; null before SetSkin (or when the skin has no model).
  Platform::SceneObject* Inst() const { return _inst.Get(); }
  // The rig's own camera; null before SetTexture.
  Platform::Camera* GetCamera() const { return _camera.Get(); }

  // Shows the skin: a copy of its model under the skin holder, turned by the skin's preview
  // rotation; the spinning node at the skin's preview position, spinning only for a club or a
  // ball; a character's animator in "IdleShop"; no shadows cast or received. A null skin, or a
  // rig without holder, shows nothing (logged).
  void SetSkin(const SkinItemPtr& skin);
  // The camera of the rig's root draws into the texture.
  void SetTexture(std::shared_ptr<Platform::RenderTexture> texture);

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  Platform::Handle<Platform::SceneObject> _skinHolder;
  SkinItemPtr _skinItem;
  Platform::Handle<Platform::Camera> _camera;
  Platform::Handle<Platform::SceneObject> _inst;
};

}  // namespace Parvenza::Skins
