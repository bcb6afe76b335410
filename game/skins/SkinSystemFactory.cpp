/*
 * Assembles the skin system from two loaded assets: the catalogue supplies the four item lists and
 * the three victory figures, while the preview settings shape the rig template and the showcase
 * camera. Build is the entry point: it creates the component, hands over the animators, checks the
 * lists together and passes them on, then calls the other two builders. It does not call Init, so
 * that stays with the caller once Build has returned.
 */
#include "game/skins/SkinSystemFactory.h"

#include "game/presentation/FigureFactory.h"
#include "game/presentation/Rotator.h"
#include "game/skins/SkinCatalogue.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"

namespace Parvenza::Skins {
namespace {

using Platform::SceneObject;

// Both cameras are set up here, so the rig and the showcase share one field of view, clip range
// and background; a value changed for one alone would show the same skin differently in the other.
void SetUpCamera(Platform::Camera& camera, const SkinPreviewSettings& settings) {
  camera.SetFieldOfView(settings.fieldOfView);
  camera.SetClipPlanes(settings.nearClip, settings.farClip);
  camera.SetClearFlags(Platform::CameraClearFlags::SolidColor);
  camera.SetBackgroundColor(settings.background);
}

}  // namespace

SkinCamera* SkinSystemFactory::BuildRigTemplate(const SkinPreviewSettings& settings) {
  SceneObject* root = SceneObject::CreateTemplate("SkinCamera");
  SetUpCamera(*root->AddComponent<Platform::Camera>(), settings);
  auto* rig = root->AddComponent<SkinCamera>();
  // The holder hangs under the spinner, so a model placed in it turns while the camera on the root
  // stays still.
  SceneObject* spinner = SceneObject::Create("Spinner", root);
  spinner->AddComponent<Rotator>(true, false, settings.spinSpeed);
  SceneObject* holder = SceneObject::Create("SkinHolder", spinner);
  holder->Transform().SetLocalScale(Platform::Vector3::One() * settings.holderScale);
  rig->SetSkinHolder(holder);
  root->SetActive(false);
  return rig;
}

Platform::Camera* SkinSystemFactory::BuildShowcase(const SkinPreviewSettings& settings) {
  SceneObject* parking = SceneObject::Create("SkinShowcase");
  // Switched off before the camera is added, so the camera does not draw while it is parked.
  parking->SetActive(false);
  auto* camera = SceneObject::Create("ShowcaseCamera", parking)->AddComponent<Platform::Camera>();
  SetUpCamera(*camera, settings);
  const int size = settings.showcaseTextureSize;
  camera->SetTargetTexture(std::make_shared<Platform::RenderTexture>(size, size, 16));
  return camera;
}

SkinSystem* SkinSystemFactory::Build(Animations::CharacterAnimator* player,
                                     const std::vector<Animations::CharacterAnimator*>& enemies, SceneObject* parent) {
  const std::shared_ptr<SkinCatalogue> catalogue = SkinCatalogue::Load();
  const std::shared_ptr<SkinPreviewSettings> preview = SkinPreviewSettings::Load();

  auto* skins = SceneObject::Create("SkinSystem", parent)->AddComponent<SkinSystem>();
  skins->SetPlayerAnimator(player);
  skins->SetEnemiesAnimators(enemies);
  SkinSystem::SkinList coins = SkinCatalogue::LoadItems(catalogue->coins);
  SkinSystem::SkinList rewarded = SkinCatalogue::LoadItems(catalogue->rewarded);
  SkinSystem::SkinList chest = SkinCatalogue::LoadItems(catalogue->chest);
  SkinSystem::SkinList trophee = SkinCatalogue::LoadItems(catalogue->trophee);
  // The check needs all four lists at once, so it runs before the moves below, after which these
  // locals must not be read.
  SkinCatalogue::CheckLists(coins, rewarded, chest, trophee);
  skins->SetCoinsSkinItems(std::move(coins));
  skins->SetRewardedSkinItems(std::move(rewarded));
  skins->SetChestSkinItems(std::move(chest));
  skins->SetTropheeSkinItems(std::move(trophee));

  skins->SetSkinCameraTemplate(BuildRigTemplate(*preview));
  skins->SetPreviewCamera(BuildShowcase(*preview));
  // A victory figure that cannot be built is logged by the factory; that object is then skipped.
  skins->SetVictoryTemplates(FigureFactory::Load(catalogue->keyFigure), FigureFactory::Load(catalogue->tropheeFigure),
                             FigureFactory::Load(catalogue->chestFigure));
  return skins;
}

}  // namespace Parvenza::Skins
