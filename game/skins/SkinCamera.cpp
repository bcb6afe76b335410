/*
 * Stages one skin in front of a camera. SetSkin stores the skin, puts a copy of its model under
 * the holder, sets up the spinning node and then poses the copy, while SetTexture separately looks
 * up the camera and gives it its target. The holder has to be set before SetSkin, which gives up
 * without one.
 */
#include "game/skins/SkinCamera.h"

#include "game/presentation/Rotator.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Skins {

PLATFORM_REGISTER_COMPONENT(SkinCamera, SkinCamera::kFullName);

void SkinCamera::SetSkin(const SkinItemPtr& skin) {
  // Stored ahead of the checks, so SkinItem() returns what was passed even when nothing can be
  // shown.
  _skinItem = skin;
  Platform::SceneObject* holder = _skinHolder.Get();
  if (!skin || !holder) {
    Platform::Log::Error(std::string("[Skins] The preview rig \"") + Owner()->Name() + "\" " +
                         (skin ? "has no skin holder" : "was given no skin") + ": it shows nothing.");
    return;
  }
  if (Platform::SceneObject* model = skin->SkinSceneObject()) _inst = Platform::Instantiate(*model, holder);

  // This comes before the check on the copy, so the node is placed even for a skin without a
  // model.
  if (auto* spinner = Owner()->GetComponentInChildren<Rotator>(true)) {
    spinner->SetEnabled(skin->skinType == SkinType::CLUB || skin->skinType == SkinType::BALL);
    spinner->Transform().SetLocalPosition(skin->PreviewPosition());
  }
  Platform::SceneObject* inst = _inst.Get();
  if (!inst) return;
  // The preview position is already on the spinning node above; applying it to the copy as well
  // would count it twice.
  inst->Transform().SetLocalPosition({});
  inst->Transform().SetLocalEulerAngles(skin->PreviewRotation());
  if (auto* animator = inst->GetComponentInChildren<Platform::Animator>(true)) animator->Play(kIdleShopState, 0);
  // Previews are small and many: shadows would cost a pass per rig and show nothing.
  for (auto* renderer : inst->GetComponentsInChildren<Platform::Renderer>(true)) {
    renderer->SetReceiveShadows(false);
    renderer->SetCastShadows(false);
  }
}

void SkinCamera::SetTexture(std::shared_ptr<Platform::RenderTexture> texture) {
  _camera = GetComponent<Platform::Camera>();
  if (Platform::Camera* camera = _camera.Get()) camera->SetTargetTexture(std::move(texture));
}

void SkinCamera::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_skinHolder);
  map.Remap(_camera);
  map.Remap(_inst);
}

}  // namespace Parvenza::Skins
