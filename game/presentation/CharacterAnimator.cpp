/*
 * Forwards a racer's presentation calls to handles that may be empty: the animator, the label
 * parts and the skin master are looked up on each call, and a missing one turns the call into a
 * no-op or a neutral result. The animator handle is the part that changes during play, since
 * EquipSkin replaces it together with the skin. Init, the triggers and Blend therefore act on the
 * skin mounted last, and have to be called again after a swap if the new skin should show the same
 * pose.
 */
#include "game/presentation/CharacterAnimator.h"

#include <vector>

#include "platform/Animation.h"
#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Parvenza::Animations {

PLATFORM_REGISTER_COMPONENT(CharacterAnimator, CharacterAnimator::kFullName);

// The hash is computed on the first call and kept in a function-local static, so it does not
// depend on the initialisation order of other globals.
int CharacterAnimator::BlendId() {
  static const int id = Platform::Animator::StringToHash("Blend");
  return id;
}

int CharacterAnimator::WinRaceId() {
  static const int id = Platform::Animator::StringToHash("WinRace");
  return id;
}

int CharacterAnimator::LooseId() {
  static const int id = Platform::Animator::StringToHash("Loose");
  return id;
}

float CharacterAnimator::Blend() const {
  Platform::Animator* animator = _mainAnimator.Get();
  return animator ? animator->GetFloat(BlendId()) : 0.0f;
}

void CharacterAnimator::SetBlend(float blend) {
  if (Platform::Animator* animator = _mainAnimator.Get()) animator->SetFloat(BlendId(), blend);
}

std::string CharacterAnimator::CharacterName() const {
  Platform::Text* label = _characterName.Get();
  return label ? label->GetText() : std::string();
}

void CharacterAnimator::SetCharacterName(const std::string& name) {
  if (Platform::Text* label = _characterName.Get()) label->SetText(name);
}

void CharacterAnimator::SetCharacterFlag(std::shared_ptr<Platform::Sprite> flag) {
  Platform::Image* picture = _characterFlag.Get();
  if (!picture) return;
  // No flag, no picture: an image without a sprite would show a blank card.
  picture->SetEnabled(flag != nullptr);
  // The move empties `flag`, so the null test that sets visibility has to come before it.
  picture->SetSprite(std::move(flag));
}

void CharacterAnimator::SetShowUi(bool show) {
  if (Platform::SceneObject* ui = _characterUi.Get()) ui->SetActive(show);
}

void CharacterAnimator::Init() {
  if (Platform::Animator* animator = _mainAnimator.Get()) animator->Play(kSwingState);
}

void CharacterAnimator::PlayVictory() {
  if (Platform::Animator* animator = _mainAnimator.Get()) animator->SetTrigger(WinRaceId());
}

void CharacterAnimator::PlayDefeat() {
  if (Platform::Animator* animator = _mainAnimator.Get()) animator->SetTrigger(LooseId());
}

void CharacterAnimator::EquipSkin(Platform::SceneObject* skin) {
  Platform::SceneObject* master = _skinMaster.Get();
  if (!master) return;
  // Destroy waits for the end of the frame: the old skins leave the racer now, so nothing of
  // theirs is seen or found in between.
  const std::vector<Platform::SceneObject*> old = master->Children();
  for (Platform::SceneObject* child : old) {
    child->SetActive(false);
    child->SetParent(nullptr, false);
    Platform::Destroy(child);
  }
  // Cleared before the null check, so removing a skin without a replacement does not leave the
  // handle on an animator that exists until the frame ends.
  _mainAnimator = nullptr;
  if (!skin) return;
  skin->SetParent(master, false);
  // Position and rotation are reset but scale is not, so a skin keeps the scale it was made with.
  skin->Transform().SetLocalPosition({});
  skin->Transform().SetLocalRotation(Platform::Quaternion::Identity());
  _mainAnimator = skin->GetComponentInChildren<Platform::Animator>(true);
}

// Without this a cloned racer would drive the original's animator, crown and label. Every handle
// member must be listed here, including new ones; the ball id and colour are plain values and need
// nothing.
void CharacterAnimator::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(crown);
  map.Remap(_skinMaster);
  map.Remap(_characterName);
  map.Remap(_characterFlag);
  map.Remap(_characterUi);
  map.Remap(_mainAnimator);
}

}  // namespace Parvenza::Animations
