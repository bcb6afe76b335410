// SkinSystem: the skin catalogue of the game scene. Four lists say how a skin is obtained (bought
// with coins, won with a rewarded ad, found in the chest room, earned with world-cup trophies);
// views and availability tests derive from them by type and lock state; the player's equipment
// (mounted models and the persisted equipped ids), the opponents' random dress, the victory
// object in the player's hands on the end screen, and one preview rig per skin (SkinCamera).
//
//   Skins::SkinSystem* skins = Skins::SkinSystemFactory::Build(player, opponents);
//   skins->Init();                                        // once, at the game's set-up
//   if (auto skin = skins->GetRandomLockedAdSkin()) { skin->SetIsUnlocked(true); skins->EquipPlayer(skin, true); }
//   int ball = Skins::SkinSystem::CurrentEquippedBallSkinId();
//
// Rules the callers rely on:
// - A lookup by (type, id) takes the first match in list order. Balls come only from the trophy
//   list; characters and clubs only from the other three.
// - Unlocking only ever sets a skin's flag true; equipping never tests it (callers equip what
//   they unlocked).
// - The combined lists (AllSkins, AllCharacterSkins, AllClubSkins, AllBallSkins) are built on
//   first use and never rebuilt; every other view filters the lists again at each call.
// - "Destroy at once": models replaced on a mount node leave it in the same call (detached,
//   deactivated, destroyed at the end of the frame), so nothing of theirs is seen or found in
//   between.
// Main thread only.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "game/presentation/CharacterAnimator.h"
#include "game/skins/SkinCamera.h"
#include "game/skins/SkinItem.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/scene3d/Camera.h"

namespace Platform {
class SceneObject;
}  // namespace Platform

namespace Parvenza::Skins {

class SkinSystem : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.Skins.SkinSystem";

  // Persisted equipment (user-data store), each an int, 0 on a fresh install.
  static constexpr const char* kEquippedSkinKey = "CURRENT_EQUIP_SKIN_ID";
  static constexpr const char* kEquippedClubKey = "CURRENT_EQUIP_CLUB_SKIN_ID";
  static constexpr const char* kEquippedBallKey = "CURRENT_EQUIP_BALL_SKIN_ID";
  // The nodes of a character model: where clubs and victory objects are mounted.
  static constexpr const char* kClubBaseName = "clubBase";
  static constexpr const char* kVictoryNodeName = "Trophee";
  // Preview rigs stand one metre apart along x at this height, out of sight of the course.
  static constexpr float kPreviewHeight = 200;
  // The ball component's registered type: a ball preview loses it (with its body), so the copy
  // never moves or takes part in a race. Found by name, as the ball is built on the catalogue.
  static constexpr const char* kBallComponentType = "Parvenza.Ball.BallEntity";

  using SkinList = std::vector<SkinItemPtr>;

  SkinSystem() = default;
  SkinSystem(const SkinSystem&) = default;

  // ---- References, set when the scene is built ----
  void SetPlayerAnimator(Animations::CharacterAnimator* player) { _playerAnimator = player; }
  Animations::CharacterAnimator* PlayerAnimator() const { return _playerAnimator.Get(); }
  void SetEnemiesAnimators(const std::vector<Animations::CharacterAnimator*>& enemies);
  void SetCoinsSkinItems(SkinList skins) { _coinsSkinItems = std::move(skins); }
  void SetRewardedSkinItems(SkinList skins) { _rewardedSkinItems = std::move(skins); }
  void SetChestSkinItems(SkinList skins) { _chestSkinItems = std::move(skins); }
  void SetTropheeSkinItems(SkinList skins) { _tropheeSkinItems = std::move(skins); }
  void SetSkinCameraTemplate(SkinCamera* rigTemplate) { _skinCameraTemplate = rigTemplate; }
  void SetVictoryTemplates(Platform::SceneObject* key, Platform::SceneObject* trophee, Platform::SceneObject* chest);
  void SetPreviewCamera(Platform::Camera* camera) { _previewCamera = camera; }
  Platform::Camera* PreviewCamera() const { return _previewCamera.Get(); }

  // ---- Catalogue views, in list order ----
  // Combined, built once: coins, rewarded, chest, trophy.
  const SkinList& AllSkins();
  // CHARACTER / CLUB skins of the coins, rewarded and chest lists; BALL skins of the trophy list.
  const SkinList& AllCharacterSkins();
  const SkinList& AllClubSkins();
  const SkinList& AllBallSkins();
  // One editor list each, unfiltered.
  const SkinList& AllCoinsSkins() const { return _coinsSkinItems; }
  const SkinList& AllRewardedSkins() const { return _rewardedSkinItems; }
  const SkinList& AllChestSkins() const { return _chestSkinItems; }
  const SkinList& AllTropheeSkins() const { return _tropheeSkinItems; }
  // One type of one list, at each call.
  SkinList AllCoinsCharacterSkins() const;
  SkinList AllRewardedCharacterSkins() const;
  SkinList AllChestCharacterSkins() const;
  SkinList AllCoinsClubSkins() const;
  SkinList AllRewardedClubSkins() const;
  SkinList AllChestClubSkins() const;
  // The locked skins of one list, any type, at each call.
  SkinList CoinsSkins() const;
  SkinList RewardedSkins() const;
  SkinList ChestSkins() const;

  // ---- Availability: a locked skin of that kind in that list ----
  bool IsAnyCoinSkinAvailable() const;
  bool IsCharacterCoinSkinAvailable() const;
  bool IsClubCoinSkinAvailable() const;
  bool IsAnyAdSkinAvailable() const;
  bool IsCharacterAdSkinAvailable() const;
  bool IsClubAdSkinAvailable() const;
  bool IsAnyChestSkinAvailable() const;
  // A locked BALL of the trophy list (other types there do not count).
  bool IsAnyTropheeSkinAvailable() const;

  // ---- Lookups ----
  // The first skin of AllSkins with that type and id; null when none has it.
  SkinItemPtr GetSkin(SkinType skinType, int id);
  // A locked skin of the rewarded / chest list drawn uniformly; null when none is locked.
  SkinItemPtr GetRandomLockedAdSkin() const;
  SkinItemPtr GetRandomLockedChestSkin() const;

  // ---- Persisted equipment ----
  static int CurrentEquippedSkinId();
  static int CurrentEquippedClubSkinId();
  static int CurrentEquippedBallSkinId();

  // ---- Equipment ----
  // Saves the character's id and mounts its model on the player; with reequipClub, mounts the
  // saved club again (a new model arrives without one). A null skin changes nothing.
  void EquipPlayer(const SkinItemPtr& skin, bool reequipClub);
  // Saves the club's id and mounts it on the player and on every character preview rig.
  void EquipPlayerClub(const SkinItemPtr& club);
  // Saves the ball's id and gives it to the player's view: the next ball spawned uses it.
  void EquipPlayerBall(const SkinItemPtr& ball);
  // The victory object in the player's hands: key (regular race), trophy (world cup), chest
  // (chest race); on the model's "Trophee" node, replacing what was there.
  void EquipPlayerKey();
  void EquipPlayerTrophee();
  void EquipPlayerChest();
  // A copy of the character's model mounted on any racer view.
  static void EquipSkin(const SkinItem& skin, Animations::CharacterAnimator& view);
  // A copy of the club's model on the "clubBase" node below inst, replacing what was there;
  // nothing when there is no such node.
  void EquipClub(const SkinItem& club, Platform::SceneObject* inst);
  // The first node named childName (exact, case-sensitive) below current, depth first in child
  // order, a child before its own children; null when there is none.
  static Platform::SceneObject* FindChild(const Platform::SceneObject& current, std::string_view childName);

  // ---- Life cycle ----
  // Once, at the game's set-up, before the shop's: the preview rigs (characters, clubs, balls),
  // the player's saved character, club and ball, the opponents' dress. A saved character or ball
  // id that no skin has any more falls back to the first skin of its type and the saved id is
  // repaired. Later calls do nothing (logged).
  void Init();
  bool IsInitialized() const { return _initialized; }
  // Every skin of AllSkins unlocked (a control of the scene; no game code calls it).
  void UnlockAllSkins();

  // ---- Previews ----
  // Every rig active iff toggle (the shop, the chest room and the trophy popup while open).
  void ToggleCameras(bool toggle);
  // Moves the showcase camera into the rig of the skin with the same type and id, where it sees
  // what that rig's camera sees; unchanged when no rig shows such a skin.
  void WriteOn(const SkinItem& skin);
  // The rigs in creation order.
  const std::vector<Platform::Handle<SkinCamera>>& SkinCameras() const { return _skinCameras; }

  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  SkinCamera* CreateSkinCamera(const SkinItemPtr& skin, int index);
  void EquipPlayerVictoryObject(Platform::SceneObject* victoryTemplate);
  static void SetCurrentEquippedSkinId(int id);
  static void SetCurrentEquippedClubSkinId(int id);
  static void SetCurrentEquippedBallSkinId(int id);

  Platform::Handle<Animations::CharacterAnimator> _playerAnimator;
  std::vector<Platform::Handle<Animations::CharacterAnimator>> _enemiesAnimators;
  SkinList _coinsSkinItems;
  SkinList _rewardedSkinItems;
  SkinList _chestSkinItems;
  SkinList _tropheeSkinItems;
  Platform::Handle<SkinCamera> _skinCameraTemplate;
  Platform::Handle<Platform::SceneObject> _keyTemplate;
  Platform::Handle<Platform::SceneObject> _tropheeTemplate;
  Platform::Handle<Platform::SceneObject> _chestTemplate;
  Platform::Handle<Platform::Camera> _previewCamera;

  std::optional<SkinList> _allSkins;
  std::optional<SkinList> _allCharacterSkins;
  std::optional<SkinList> _allClubSkins;
  std::optional<SkinList> _allballSkins;
  std::vector<Platform::Handle<SkinCamera>> _skinCameras;
  bool _initialized = false;
};

}  // namespace Parvenza::Skins
