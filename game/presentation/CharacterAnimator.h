// CharacterAnimator: the view of one racer: the mounted character skin and its animator, the
// swing parameter "Blend" that the swing input drives (0 address, towards -1 drawn back,
// positive through the follow-through), the win and defeat triggers, the leader's crown, the
// name and flag label, and the id of the ball skin the racer plays with.
//
//   view->EquipSkin(Platform::Instantiate(*skinTemplate));   // the catalogue mounts a skin
//   view->Init();                                            // every race: the swing pose
//   view->SetBlend(-0.6f);                                   // drawn back
//   view->PlayVictory();
//
// Without a mounted skin there is no animator: Blend reads 0 and the triggers do nothing.
// References (skin master, crown, label parts) are set when the racer is built (RacerFactory)
// and follow the racer when it is cloned. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/rendering/Color.h"
#include "platform/rendering/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Parvenza::Animations {

class CharacterAnimator : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Animations.CharacterAnimator";
  static constexpr const char* kSwingState = "Blend Tree";

  // The animator parameters, hashed once from their names.
  static int BlendId();
  static int WinRaceId();
  static int LooseId();

  CharacterAnimator() = default;
  CharacterAnimator(const CharacterAnimator&) = default;

  // ---- Parts of the racer (set by the builder) ----
  void SetSkinMaster(Platform::SceneObject* node) { _skinMaster = node; }
  Platform::SceneObject* SkinMaster() const { return _skinMaster.Get(); }
  void SetCrown(Platform::SceneObject* object) { crown = object; }
  Platform::SceneObject* Crown() const { return crown.Get(); }
  void SetCharacterUi(Platform::SceneObject* object) { _characterUi = object; }
  Platform::SceneObject* CharacterUi() const { return _characterUi.Get(); }
  void SetNameLabel(Platform::Text* label) { _characterName = label; }
  void SetFlagPicture(Platform::Image* picture) { _characterFlag = picture; }
  Platform::Image* FlagPicture() const { return _characterFlag.Get(); }

  // ---- Properties ----
  int BallId() const { return _ballId; }
  void SetBallId(int id) { _ballId = id; }
  // The animator's "Blend", 0 without animator; written only when there is one.
  float Blend() const;
  void SetBlend(float blend);
  // The label's text ("" without label).
  std::string CharacterName() const;
  void SetCharacterName(const std::string& name);
  void SetCharacterFlag(std::shared_ptr<Platform::Sprite> flag);
  void SetShowUi(bool show);
  Platform::Color BallColor() const { return _ballColor; }
  void SetBallColor(Platform::Color color) { _ballColor = color; }
  // The mounted skin's animator, or null.
  Platform::Animator* MainAnimator() const { return _mainAnimator.Get(); }

  // ---- Operations ----
  // The swing pose driven by "Blend" (the state "Blend Tree"), when there is an animator.
  void Init();
  void PlayVictory();
  void PlayDefeat();
  // Removes every skin mounted before, at once (their objects leave the racer in this call and
  // are destroyed at the end of the frame), then mounts `skin` on the skin master at its origin
  // without rotation; its first animator becomes the racer's. A null skin only removes.
  void EquipSkin(Platform::SceneObject* skin);
  // Nothing: the skin catalogue mounts clubs itself.
  void EquipClub(Platform::SceneObject* club) {}

  void RemapReferences(const Platform::CloneMap& map) override;

  // The leader's crown; public as the referee switches it.
  Platform::Handle<Platform::SceneObject> crown;

 private:
  int _ballId = 0;
  Platform::Handle<Platform::SceneObject> _skinMaster;
  Platform::Handle<Platform::Text> _characterName;
  Platform::Handle<Platform::Image> _characterFlag;
  Platform::Color _ballColor = Platform::Color::White();
  Platform::Handle<Platform::SceneObject> _characterUi;
  Platform::Handle<Platform::Animator> _mainAnimator;
};

}  // namespace Parvenza::Animations
