/*
 * Runs the skin catalogue on four source lists: derived views and lock tests filter them by type
 * and state, and equipping saves an id, then mounts a copy of the skin's model on a named node of
 * the player. Init ties these together: it builds one inactive preview rig per character, club and
 * ball, restores the saved equipment, then dresses the opponents. The lists, the rig template and
 * the racer views have to be set before it runs, because the combined lists are cached at first
 * use and Init works once. Rigs are later switched, given the player's club and searched through
 * one shared list.
 */
#include "game/skins/SkinSystem.h"

#include <functional>

#include "backoffice/requests/DataSave.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/TypeRegistry.h"

namespace Parvenza::Skins {

PLATFORM_REGISTER_COMPONENT(SkinSystem, SkinSystem::kFullName);

namespace {

using Animations::CharacterAnimator;
using Platform::SceneObject;
using SkinList = SkinSystem::SkinList;
using Selvik::Shell::DataSave;

// Keeps list order and drops null entries, so whoever walks a filtered list may dereference its
// items without a test, as Init and EquipPlayer do.
SkinList Filter(const SkinList& skins, const std::function<bool(const SkinItem&)>& keep) {
  SkinList kept;
  for (const SkinItemPtr& skin : skins)
    if (skin && keep(*skin)) kept.push_back(skin);
  return kept;
}

// Stops at the first match and builds no list, which makes it cheaper than filtering and testing
// for emptiness.
bool AnyOf(const SkinList& skins, const std::function<bool(const SkinItem&)>& match) {
  for (const SkinItemPtr& skin : skins)
    if (skin && match(*skin)) return true;
  return false;
}

// The type is captured by value, so the returned predicate stays valid after this call has ended.
std::function<bool(const SkinItem&)> OfType(SkinType type) {
  return [type](const SkinItem& skin) { return skin.skinType == type; };
}

std::function<bool(const SkinItem&)> LockedOfType(SkinType type) {
  return [type](const SkinItem& skin) { return skin.skinType == type && !skin.IsUnlocked(); };
}

bool IsLocked(const SkinItem& skin) { return !skin.IsUnlocked(); }

// The engine destroys at the end of the frame: the object leaves its parent and the scene's
// lookups now, so a mount node holds only its new model from this call on.
void RemoveAtOnce(SceneObject* object) {
  object->SetActive(false);
  object->SetParent(nullptr, false);
  Platform::Destroy(object);
}

void RemoveChildren(SceneObject& node) {
  const std::vector<SceneObject*> children = node.Children();  // a copy: removing changes the list
  for (SceneObject* child : children) RemoveAtOnce(child);
}

// Resets position and rotation against the node but leaves the scale alone, so a copy is not
// resized here. The node is expected to be empty already: callers clear it first, or the old and
// new models would overlap.
SceneObject* MountCopy(const SceneObject& model, SceneObject& node) {
  SceneObject* copy = Platform::Instantiate(model, &node);
  copy->Transform().SetLocalPosition({});
  copy->Transform().SetLocalRotation(Platform::Quaternion::Identity());
  return copy;
}

void WithoutShadows(SceneObject& object) {
  for (auto* renderer : object.GetComponentsInChildren<Platform::Renderer>(true)) {
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
  }
}

// The type is matched by its registered name, which spares this code a dependency on the ball's
// class. A component the registry does not know yields null and counts as no ball.
bool IsBallComponent(const Platform::Component& component) {
  const Platform::TypeInfo* type = Platform::TypeRegistry::TypeOf(component);
  return type && Platform::TypeRegistry::IsA(*type, SkinSystem::kBallComponentType);
}

// A ball's preview copy loses what makes it a ball in play: its ball component, its body and the
// body's colliders. Switched off now and destroyed at the end of the frame, so the copy never
// moves or takes part in a race, even if the rigs are switched on in this frame.
void StripBall(SceneObject& copy) {
  for (Platform::Component* component : copy.GetComponentsInChildren<Platform::Component>(true)) {
    const bool physical = dynamic_cast<Platform::Rigidbody*>(component) || dynamic_cast<Platform::Collider*>(component);
    if (!physical && !IsBallComponent(*component)) continue;
    component->SetEnabled(false);
    Platform::Destroy(component);
  }
}

}  // namespace

// Replaces the whole earlier set. Null pointers may be passed in: Init skips handles that give no
// animator.
void SkinSystem::SetEnemiesAnimators(const std::vector<CharacterAnimator*>& enemies) {
  _enemiesAnimators.assign(enemies.begin(), enemies.end());
}

void SkinSystem::SetVictoryTemplates(SceneObject* key, SceneObject* trophee, SceneObject* chest) {
  _keyTemplate = key;
  _tropheeTemplate = trophee;
  _chestTemplate = chest;
}

// ---- Views ----

const SkinList& SkinSystem::AllSkins() {
  // The test is on the optional, not on the list being empty: an empty result counts as built. The
  // list setters do not reset it, so they have to run before the first call, or the view stays at
  // what it saw then.
  if (!_allSkins) {
    SkinList all;
    for (const SkinList* list : {&_coinsSkinItems, &_rewardedSkinItems, &_chestSkinItems, &_tropheeSkinItems})
      all.insert(all.end(), list->begin(), list->end());
    // Null entries are copied along here, unlike in the filtered views, so loops over this list
    // test each item before using it.
    _allSkins = std::move(all);
  }
  return *_allSkins;
}

const SkinList& SkinSystem::AllCharacterSkins() {
  // Filtering list by list keeps the order coins, rewarded, chest. The first item matters: Init
  // falls back to it when the saved id has no skin.
  if (!_allCharacterSkins) {
    SkinList all;
    for (const SkinList* list : {&_coinsSkinItems, &_rewardedSkinItems, &_chestSkinItems}) {
      SkinList kept = Filter(*list, OfType(SkinType::CHARACTER));
      all.insert(all.end(), kept.begin(), kept.end());
    }
    _allCharacterSkins = std::move(all);
  }
  return *_allCharacterSkins;
}

const SkinList& SkinSystem::AllClubSkins() {
  if (!_allClubSkins) {
    SkinList all;
    for (const SkinList* list : {&_coinsSkinItems, &_rewardedSkinItems, &_chestSkinItems}) {
      SkinList kept = Filter(*list, OfType(SkinType::CLUB));
      all.insert(all.end(), kept.begin(), kept.end());
    }
    _allClubSkins = std::move(all);
  }
  return *_allClubSkins;
}

const SkinList& SkinSystem::AllBallSkins() {
  // One source list is enough here, so the filtered result goes straight into the cache.
  if (!_allballSkins) _allballSkins = Filter(_tropheeSkinItems, OfType(SkinType::BALL));
  return *_allballSkins;
}

SkinList SkinSystem::AllCoinsCharacterSkins() const { return Filter(_coinsSkinItems, OfType(SkinType::CHARACTER)); }
SkinList SkinSystem::AllRewardedCharacterSkins() const {
  return Filter(_rewardedSkinItems, OfType(SkinType::CHARACTER));
}
SkinList SkinSystem::AllChestCharacterSkins() const { return Filter(_chestSkinItems, OfType(SkinType::CHARACTER)); }
SkinList SkinSystem::AllCoinsClubSkins() const { return Filter(_coinsSkinItems, OfType(SkinType::CLUB)); }
SkinList SkinSystem::AllRewardedClubSkins() const { return Filter(_rewardedSkinItems, OfType(SkinType::CLUB)); }
SkinList SkinSystem::AllChestClubSkins() const { return Filter(_chestSkinItems, OfType(SkinType::CLUB)); }

SkinList SkinSystem::CoinsSkins() const { return Filter(_coinsSkinItems, IsLocked); }
SkinList SkinSystem::RewardedSkins() const { return Filter(_rewardedSkinItems, IsLocked); }
SkinList SkinSystem::ChestSkins() const { return Filter(_chestSkinItems, IsLocked); }

// ---- Availability ----

bool SkinSystem::IsAnyCoinSkinAvailable() const { return AnyOf(_coinsSkinItems, IsLocked); }
bool SkinSystem::IsCharacterCoinSkinAvailable() const {
  return AnyOf(_coinsSkinItems, LockedOfType(SkinType::CHARACTER));
}
bool SkinSystem::IsClubCoinSkinAvailable() const { return AnyOf(_coinsSkinItems, LockedOfType(SkinType::CLUB)); }
bool SkinSystem::IsAnyAdSkinAvailable() const { return AnyOf(_rewardedSkinItems, IsLocked); }
bool SkinSystem::IsCharacterAdSkinAvailable() const {
  return AnyOf(_rewardedSkinItems, LockedOfType(SkinType::CHARACTER));
}
bool SkinSystem::IsClubAdSkinAvailable() const { return AnyOf(_rewardedSkinItems, LockedOfType(SkinType::CLUB)); }
bool SkinSystem::IsAnyChestSkinAvailable() const { return AnyOf(_chestSkinItems, IsLocked); }
bool SkinSystem::IsAnyTropheeSkinAvailable() const {
  return AnyOf(_tropheeSkinItems, LockedOfType(SkinType::BALL));
}

// ---- Lookups ----

SkinItemPtr SkinSystem::GetSkin(SkinType skinType, int id) {
  // The type is compared as well as the id, because ids may repeat across types: a club 3 and a
  // ball 3 are different skins. The first call may build the combined list, which is why this
  // lookup is not const.
  for (const SkinItemPtr& skin : AllSkins())
    if (skin && skin->skinType == skinType && skin->skinId == id) return skin;
  return nullptr;
}

namespace {
SkinItemPtr AnyOfLocked(const SkinList& locked) {
  // Must come before the draw: an empty list has no valid index to return.
  if (locked.empty()) return nullptr;
  // The list size is passed as the upper bound, so the indexing relies on Range leaving that bound
  // out: with three locked skins the arguments are 0 and 3, and the index has to be 0, 1 or 2.
  return locked[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(locked.size())))];
}
}  // namespace

SkinItemPtr SkinSystem::GetRandomLockedAdSkin() const { return AnyOfLocked(RewardedSkins()); }
SkinItemPtr SkinSystem::GetRandomLockedChestSkin() const { return AnyOfLocked(ChestSkins()); }

// ---- Persisted equipment ----

int SkinSystem::CurrentEquippedSkinId() { return DataSave::Get<int>(kEquippedSkinKey, 0); }
int SkinSystem::CurrentEquippedClubSkinId() { return DataSave::Get<int>(kEquippedClubKey, 0); }
int SkinSystem::CurrentEquippedBallSkinId() { return DataSave::Get<int>(kEquippedBallKey, 0); }
void SkinSystem::SetCurrentEquippedSkinId(int id) { DataSave::Set<int>(kEquippedSkinKey, id); }
void SkinSystem::SetCurrentEquippedClubSkinId(int id) { DataSave::Set<int>(kEquippedClubKey, id); }
void SkinSystem::SetCurrentEquippedBallSkinId(int id) { DataSave::Set<int>(kEquippedBallKey, id); }

// ---- Equipment ----

void SkinSystem::EquipPlayer(const SkinItemPtr& skin, bool reequipClub) {
  if (!skin) return;
  // Saved before the player is looked up, so the choice is kept even when no player view exists or
  // the model cannot be mounted.
  SetCurrentEquippedSkinId(skin->skinId);
  if (CharacterAnimator* player = _playerAnimator.Get()) EquipSkin(*skin, *player);
  if (!reequipClub) return;
  // The new model arrives without a club: the saved one goes back in its hands.
  const int clubId = CurrentEquippedClubSkinId();
  // Runs after the model was handed over, since the club base is searched in what the player wears
  // now. EquipPlayerClub saves the same id again and also refreshes the rigs. When no club has the
  // saved id, nothing is mounted and the id stays.
  for (const SkinItemPtr& club : AllClubSkins()) {
    if (club->skinId != clubId) continue;
    EquipPlayerClub(club);
    return;
  }
}

void SkinSystem::EquipPlayerClub(const SkinItemPtr& club) {
  if (!club) return;
  SetCurrentEquippedClubSkinId(club->skinId);
  if (CharacterAnimator* player = _playerAnimator.Get()) EquipClub(*club, player->Owner());
  // Character cells of the shop show the player's club; ball rigs have no club base.
  for (const Platform::Handle<SkinCamera>& rig : _skinCameras) {
    // Skips rigs that are gone, rigs without a skin and club rigs, which show a club of their own.
    // Ball rigs pass this test and drop out in EquipClub, where the missing node ends the call.
    if (!rig || !rig->SkinItem() || rig->SkinItem()->skinType == SkinType::CLUB) continue;
    EquipClub(*club, rig->Owner());
    // Done after each mount, as every new copy brings its own renderers with their own shadow
    // settings. The replaced club has already left the node, so the walk meets just the new one.
    if (SceneObject* base = FindChild(*rig->Owner(), kClubBaseName)) WithoutShadows(*base);
  }
}

void SkinSystem::EquipPlayerBall(const SkinItemPtr& ball) {
  if (!ball) return;
  SetCurrentEquippedBallSkinId(ball->skinId);
  if (CharacterAnimator* player = _playerAnimator.Get()) player->SetBallId(ball->skinId);
}

void SkinSystem::EquipPlayerKey() { EquipPlayerVictoryObject(_keyTemplate.Get()); }
void SkinSystem::EquipPlayerTrophee() { EquipPlayerVictoryObject(_tropheeTemplate.Get()); }
void SkinSystem::EquipPlayerChest() { EquipPlayerVictoryObject(_chestTemplate.Get()); }

void SkinSystem::EquipPlayerVictoryObject(SceneObject* victoryTemplate) {
  CharacterAnimator* player = _playerAnimator.Get();
  if (!player) return;
  SceneObject* node = FindChild(*player->Owner(), kVictoryNodeName);
  if (!node) return;  // a model without a victory node holds nothing
  // The node is emptied even when the template is null, so an unset template leaves the hands
  // empty instead of showing the object from before.
  RemoveChildren(*node);
  if (victoryTemplate) MountCopy(*victoryTemplate, *node);
}

void SkinSystem::EquipSkin(const SkinItem& skin, CharacterAnimator& view) {
  SceneObject* model = skin.SkinSceneObject();
  if (!model) return;  // logged; the view keeps what it wears
  // The copy is made without a parent and handed to the view, which takes over the mounting; the
  // club and victory paths here mount on a node themselves.
  view.EquipSkin(Platform::Instantiate(*model));
}

void SkinSystem::EquipClub(const SkinItem& club, SceneObject* inst) {
  if (!inst) return;
  // Takes the first such node anywhere below inst. With a rig's owner as inst, the search goes
  // through the rig down into the character model it holds.
  SceneObject* base = FindChild(*inst, kClubBaseName);
  if (!base) return;  // a model without a club base holds no club
  // A club without a model is a data error (logged): the hands keep the club they hold.
  SceneObject* model = club.SkinSceneObject();
  if (!model) return;
  RemoveChildren(*base);
  MountCopy(*model, *base);
}

SceneObject* SkinSystem::FindChild(const SceneObject& current, std::string_view childName) {
  // The starting object itself is not tested. Each child's whole subtree comes before the next
  // sibling: if the first child holds a "clubBase" further down and the second child is itself
  // named "clubBase", the deeper one is returned.
  for (SceneObject* child : current.Children()) {
    if (child->Name() == childName) return child;
    if (SceneObject* below = FindChild(*child, childName)) return below;
  }
  return nullptr;
}

// ---- Life cycle ----

void SkinSystem::Init() {
  if (_initialized) {
    Platform::Log::Warning("[Skins] The skin catalogue is set up once per run; this call does nothing.");
    return;
  }
  // Set before the work starts, so a call arriving while the set-up is still running is turned
  // away too.
  _initialized = true;
  // Counts on through all three loops, so no two rigs share a place: with 3 characters and 2
  // clubs, characters get 0 to 2, clubs 3 and 4, and the first ball 5, which is its x in metres.
  int index = 0;

  // Characters: a rig each; the saved one on the player.
  const SkinList characters = AllCharacterSkins();
  const int savedSkin = CurrentEquippedSkinId();
  bool characterFound = false;
  for (const SkinItemPtr& skin : characters) {
    CreateSkinCamera(skin, index++);
    if (skin->skinId != savedSkin) continue;
    // No club yet: the club rigs do not exist at this point, and the saved club is mounted below
    // on the player and the rigs in one go.
    EquipPlayer(skin, false);
    characterFound = true;
  }
  if (!characterFound && !characters.empty()) {
    // The skin was withdrawn from the catalogue: the player wears the first one and keeps it.
    Platform::Log::Warning("[Skins] No character skin has the saved id " + std::to_string(savedSkin) +
                           ": the player wears " + characters.front()->Describe() + " and the saved id is repaired.");
    EquipPlayer(characters.front(), false);
  }

  // Clubs: a rig each; the saved one is mounted once every rig exists.
  const SkinList clubs = AllClubSkins();
  // A saved club id that no club has is handled differently from characters and balls:
  // equippedClub stays null, no club is mounted and the saved id is left as it is.
  const int savedClub = CurrentEquippedClubSkinId();
  SkinItemPtr equippedClub;
  for (const SkinItemPtr& club : clubs) {
    CreateSkinCamera(club, index++);
    if (club->skinId == savedClub) equippedClub = club;
  }

  // Balls: a rig each, whose copy never moves.
  const SkinList balls = AllBallSkins();
  for (const SkinItemPtr& ball : balls) {
    SkinCamera* rig = CreateSkinCamera(ball, index++);
    // The rig is null without a template, and its instance may be missing, so both are tested.
    // Stripping follows creation directly, as CreateSkinCamera leaves the rig switched off.
    if (rig && rig->Inst()) StripBall(*rig->Inst());
  }

  // After the rigs: the club shows in every character preview too.
  if (equippedClub) EquipPlayerClub(equippedClub);

  const int savedBall = CurrentEquippedBallSkinId();
  if (!GetSkin(SkinType::BALL, savedBall) && !balls.empty()) {
    // Without a ball skin of that id no ball could be spawned for the player.
    Platform::Log::Warning("[Skins] No ball skin has the saved id " + std::to_string(savedBall) +
                           ": the player plays with " + balls.front()->Describe() + " and the saved id is repaired.");
    SetCurrentEquippedBallSkinId(balls.front()->skinId);
  }
  // The id is read again rather than taken from savedBall, because the fallback above may just
  // have replaced it.
  if (CharacterAnimator* player = _playerAnimator.Get()) player->SetBallId(CurrentEquippedBallSkinId());

  // Opponents: a dress drawn from the whole catalogue, locked skins included, for the whole run.
  for (const Platform::Handle<CharacterAnimator>& handle : _enemiesAnimators) {
    CharacterAnimator* enemy = handle.Get();
    // A handle can outlive its racer; such an entry is passed over and the others still get
    // dressed.
    if (!enemy) continue;
    // Each kind is tested for emptiness first, as there would be nothing to index. The character
    // comes before the club: the club is mounted on a node of the model worn at that moment, so a
    // later model change would lose it.
    if (!characters.empty())
      EquipSkin(*characters[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(characters.size())))],
                *enemy);
    if (!clubs.empty())
      EquipClub(*clubs[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(clubs.size())))],
                enemy->Owner());
    if (!balls.empty())
      enemy->SetBallId(balls[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(balls.size())))]->skinId);
  }
}

void SkinSystem::UnlockAllSkins() {
  for (const SkinItemPtr& skin : AllSkins())
    if (skin) skin->SetIsUnlocked(true);
}

// ---- Previews ----

SkinCamera* SkinSystem::CreateSkinCamera(const SkinItemPtr& skin, int index) {
  SkinCamera* rigTemplate = _skinCameraTemplate.Get();
  if (!rigTemplate) {
    // The caller has already used up the index, so a failed rig leaves its place empty. Skins stay
    // equippable without a rig; just the preview is absent.
    Platform::Log::Error("[Skins] No preview rig template: the skin " + skin->Describe() + " has no preview.");
    return nullptr;
  }
  SkinCamera* rig = Platform::Instantiate(*rigTemplate);
  rig->Owner()->SetName("SkinCamera " + skin->Describe());
  // The index is the x position in metres: index 5 stands at (5, 200, 0). The spacing has to stay
  // wider than the scaled models and the view of a rig's camera, or neighbours would show up in
  // each other's picture.
  rig->Transform().SetPosition({static_cast<float>(index), kPreviewHeight, 0});
  rig->Transform().SetRotation(Platform::Quaternion::Identity());
  // The skin has to be set on the rig before others use it: EquipPlayerClub and WriteOn pick rigs
  // by the skin they report and pass over those without one.
  rig->SetSkin(skin);
  rig->SetTexture(skin->SkinRenderTexture());
  _skinCameras.push_back(rig);
  // Rigs start switched off and wait for ToggleCameras. They are in the list already, so clubs can
  // be mounted on them while inactive.
  rig->Owner()->SetActive(false);
  return rig;
}

void SkinSystem::ToggleCameras(bool toggle) {
  for (const Platform::Handle<SkinCamera>& rig : _skinCameras)
    if (rig) rig->Owner()->SetActive(toggle);
}

void SkinSystem::WriteOn(const SkinItem& skin) {
  Platform::Camera* showcase = _previewCamera.Get();
  if (!showcase) return;
  for (const Platform::Handle<SkinCamera>& rig : _skinCameras) {
    const SkinItemPtr shown = rig ? rig->SkinItem() : nullptr;
    // Compared by type and id, not by pointer, so any item describing the same skin finds the rig.
    // With the id alone, a club could bring up the character of the same number.
    if (!shown || shown->skinId != skin.skinId || shown->skinType != skin.skinType) continue;
    SceneObject* node = showcase->Owner();
    // After reparenting, the local position and rotation are cleared, which puts the camera
    // exactly on the rig's origin, facing the way the rig does. Without that it would keep an
    // offset from its earlier place.
    node->SetParent(rig->Owner(), false);
    node->Transform().SetLocalPosition({});
    node->Transform().SetLocalRotation(Platform::Quaternion::Identity());
    return;
  }
}

// The defaulted copy constructor copies handles as they stand, so a clone would go on pointing at
// the source's objects until they pass through the map. A new handle member has to be added here
// as well. The skin lists are left out: they hold shared catalogue items, not handles.
void SkinSystem::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_playerAnimator);
  for (auto& enemy : _enemiesAnimators) map.Remap(enemy);
  map.Remap(_skinCameraTemplate);
  map.Remap(_keyTemplate);
  map.Remap(_tropheeTemplate);
  map.Remap(_chestTemplate);
  map.Remap(_previewCamera);
  for (auto& rig : _skinCameras) map.Remap(rig);
}

}  // namespace Parvenza::Skins
