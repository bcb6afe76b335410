/*
 * Builds the small skins, racers and catalogue that the skin tests run on, and reads back what is
 * mounted. Character(), Club() and Ball() each make a template model and wrap it in a SkinItem;
 * Catalogue() hands lists of such items to a new SkinSystem and leaves the call to Init() to the
 * test. The mount nodes take their names from SkinSystem's own constants, so models and searches
 * cannot drift apart.
 */
#include "tests/game/skins/SkinsTest.h"

#include <memory>

#include "game/skins/SkinPreviewSettings.h"
#include "game/skins/SkinSystemFactory.h"
#include "platform/Animation.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/TypeRegistry.h"
#include "tests/game/skins/FakeBall.h"

namespace {

using Parvenza::Animations::CharacterAnimator;
using Parvenza::Skins::SkinItem;
using Parvenza::Skins::SkinSystem;
using Platform::SceneObject;

std::shared_ptr<Platform::Mesh> Cube() { return Platform::Mesh::Box({0.1f, 0.1f, 0.1f}); }

void AddMesh(SceneObject* object) {
  object->AddComponent<Platform::MeshFilter>(Cube());
  object->AddComponent<Platform::MeshRenderer>(std::make_shared<Platform::Material>());
}

}  // namespace

PLATFORM_REGISTER_COMPONENT(SkinsTesting::FakeBall, "Parvenza.Tests.FakeBall").Base(SkinSystem::kBallComponentType);

SkinsTest::SkinItemPtr SkinsTest::Character(int id, const std::string& key) {
  SceneObject* model = SceneObject::CreateTemplate("Character" + std::to_string(id));
  model->AddComponent<Platform::Animator>(Platform::AnimatorController::Load("Animation/Character"));
  SceneObject* body = SceneObject::Create("Body", model);
  AddMesh(body);
  SceneObject* hands = SceneObject::Create("Hands", body);
  // Both mount nodes lie three levels below the model's root, so a search limited to direct
  // children would miss them.
  SceneObject::Create(SkinSystem::kClubBaseName, hands);
  SceneObject::Create(SkinSystem::kVictoryNodeName, hands);
  return std::make_shared<SkinItem>(SkinType::CHARACTER, id, key, model);
}

SkinsTest::SkinItemPtr SkinsTest::Club(int id, const std::string& key) {
  SceneObject* model = SceneObject::CreateTemplate("Club" + std::to_string(id));
  AddMesh(model);
  return std::make_shared<SkinItem>(SkinType::CLUB, id, key, model);
}

SkinsTest::SkinItemPtr SkinsTest::Ball(int id, const std::string& key) {
  SceneObject* model = SceneObject::CreateTemplate("Ball" + std::to_string(id));
  model->AddComponent<Platform::SphereCollider>(0.12f);
  model->AddComponent<Platform::Rigidbody>();
  model->AddComponent<SkinsTesting::FakeBall>();
  // The mesh goes on a child, so the physics parts and the ball component can be taken off the
  // root without losing the visible model.
  AddMesh(SceneObject::Create("Model", model));
  return std::make_shared<SkinItem>(SkinType::BALL, id, key, model);
}

CharacterAnimator* SkinsTest::View(const std::string& name) {
  SceneObject* racer = SceneObject::Create(name);
  auto* view = racer->AddComponent<CharacterAnimator>();
  view->SetSkinMaster(SceneObject::Create("SkinMaster", racer));
  return view;
}

SkinSystem& SkinsTest::Catalogue(SkinList coins, SkinList rewarded, SkinList chest, SkinList trophee) {
  using Parvenza::Skins::SkinSystemFactory;
  auto* skins = SceneObject::Create("SkinSystem")->AddComponent<SkinSystem>();
  // Uses the player of this moment: a test that replaces player has to do so before it builds the
  // catalogue.
  skins->SetPlayerAnimator(player);
  skins->SetCoinsSkinItems(std::move(coins));
  skins->SetRewardedSkinItems(std::move(rewarded));
  skins->SetChestSkinItems(std::move(chest));
  skins->SetTropheeSkinItems(std::move(trophee));
  const Parvenza::Skins::SkinPreviewSettings preview;
  skins->SetSkinCameraTemplate(SkinSystemFactory::BuildRigTemplate(preview));
  skins->SetPreviewCamera(SkinSystemFactory::BuildShowcase(preview));
  skins->SetVictoryTemplates(SceneObject::CreateTemplate("Key"), SceneObject::CreateTemplate("Cup"),
                             SceneObject::CreateTemplate("Chest"));
  return *skins;
}

std::string SkinsTest::MountedModel(const CharacterAnimator& view) {
  const SceneObject* master = view.SkinMaster();
  // A missing master and an empty one both give "", and of several children only the first is
  // named.
  if (!master || master->Children().empty()) return "";
  return master->Children().front()->Name();
}

std::vector<std::string> SkinsTest::ClubsOn(const SceneObject& object) {
  std::vector<std::string> names;
  // The list is empty both when there is no clubBase and when nothing hangs on it, so this alone
  // cannot tell the two apart.
  if (const SceneObject* base = SkinSystem::FindChild(object, SkinSystem::kClubBaseName))
    for (const SceneObject* club : base->Children()) names.push_back(club->Name());
  return names;
}
