/*
 * Assembles racers in two stages. BuildTemplate makes an undressed template for each kind, wiring
 * label, crown and pedestal into the view component; Spawn clones it and DressDefault then adds
 * skin and club to the clone. Figures come from FigureFactory, and one that fails to load is
 * passed over so that the racer still gets built.
 */
#include "game/presentation/RacerFactory.h"

#include "game/presentation/FigureFactory.h"
#include "game/presentation/IaAnimator.h"
#include "game/presentation/LookAt.h"
#include "game/presentation/PlayerAnimator.h"
#include "game/presentation/Rotator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/UI.h"

namespace Parvenza {
namespace {

using Animations::CharacterAnimator;
using Animations::IaAnimator;
using Animations::PlayerAnimator;
using Platform::SceneObject;

constexpr Platform::Color kLabelOutline{0.08f, 0.09f, 0.16f, 1};

// A clone of the figure under parent (inside the template when parent belongs to one).
SceneObject* CloneFigure(const std::string& path, SceneObject* parent) {
  // Load has already logged the reason when it gives null, so callers just leave the part out.
  SceneObject* figure = FigureFactory::Load(path);
  return figure ? Platform::Instantiate(*figure, parent) : nullptr;
}

// The name and flag label: a world-space canvas of labelSize metres drawn at pixelsPerMetre.
SceneObject* BuildLabel(SceneObject* racer, const RacerSettings& settings, CharacterAnimator& view) {
  const float ppm = settings.labelPixelsPerMetre;
  SceneObject* label = SceneObject::Create("Label", racer);
  label->AddComponent<Platform::RectTransform>()->SetSizeDelta(settings.labelSize * ppm);
  label->AddComponent<Platform::Canvas>()->SetMode(Platform::RenderMode::WorldSpace);
  label->Transform().SetLocalPosition(settings.labelOffset);
  // Undoes the enlargement of the canvas: a label 2 metres wide at 100 pixels per metre is laid
  // out 200 units wide and scaled by 0.01, back to 2 metres. The pixels per metre must not be
  // zero.
  label->Transform().SetLocalScale(Platform::Vector3::One() / ppm);
  label->AddComponent<LookAt>();

  // The flag on the left, the name filling the rest.
  const Platform::Vector2 flag = settings.flagSize * ppm;
  const Platform::Vector2 whole = settings.labelSize * ppm;
  SceneObject* flagObject = SceneObject::Create("Flag", label);
  auto* flagRect = flagObject->AddComponent<Platform::RectTransform>();
  flagRect->SetSizeDelta(flag);
  // Positions are those of centres, measured from the label's centre. With a label 200 wide and a
  // flag 40 wide, the flag sits at -80 and covers -100 to -60; the name is 160 wide, sits at 20
  // and covers -60 to 100, so the two meet without overlapping.
  flagRect->SetAnchoredPosition({-whole.x / 2 + flag.x / 2, 0});
  auto* picture = flagObject->AddComponent<Platform::Image>();
  picture->SetRaycastTarget(false);
  picture->SetEnabled(false);  // until the racer is given a flag

  SceneObject* nameObject = SceneObject::Create("Name", label);
  auto* nameRect = nameObject->AddComponent<Platform::RectTransform>();
  nameRect->SetSizeDelta({whole.x - flag.x, whole.y});
  nameRect->SetAnchoredPosition({flag.x / 2, 0});
  auto* name = nameObject->AddComponent<Platform::Text>();
  name->SetFontSize(static_cast<int>(settings.labelFontSize));
  name->SetFontStyle(Platform::FontStyle::Bold);
  name->SetRaycastTarget(false);
  // Light on the sky and dark on the ground: the outline keeps it readable over both.
  name->SetOutline(kLabelOutline, 2);

  view.SetNameLabel(name);
  view.SetFlagPicture(picture);
  view.SetCharacterUi(label);
  return label;
}

CharacterAnimator* AddView(SceneObject* racer, RacerFactory::Kind kind) {
  if (kind == RacerFactory::Kind::Player) return racer->AddComponent<PlayerAnimator>();
  return racer->AddComponent<IaAnimator>();
}

}  // namespace

SceneObject* RacerFactory::BuildTemplate(Kind kind, const RacerSettings& settings) {
  SceneObject* racer = SceneObject::CreateTemplate("Racer");
  CharacterAnimator* view = AddView(racer, kind);
  view->SetBallColor(settings.ballColor);

  SceneObject* model = SceneObject::Create("Model", racer);
  // The skin master hangs under the model node, so when an opponent's view hides the model, what
  // hangs there disappears with it.
  view->SetSkinMaster(SceneObject::Create("SkinMaster", model));

  if (SceneObject* crown = CloneFigure(settings.crown, racer)) {
    crown->SetName("Crown");
    crown->Transform().SetLocalPosition(settings.crownOffset);
    // A spin of zero or less leaves the crown still, with no Rotator at all.
    if (settings.crownSpin > 0) crown->AddComponent<Rotator>(true, false, settings.crownSpin);
    crown->SetActive(false);
    view->SetCrown(crown);
  }
  BuildLabel(racer, settings, *view);

  if (kind == Kind::Opponent) {
    // The cast holds because AddView makes an IaAnimator for every kind but Player.
    auto* opponent = static_cast<IaAnimator*>(view);
    opponent->SetCharacterModel(model);
    if (SceneObject* pedestal = CloneFigure(settings.pedestal, racer)) {
      pedestal->SetName("Pedestal");
      // A pedestal figure without a controller has no Animator. The view reaches the pedestal
      // through that component, so such a pedestal stays hidden.
      opponent->SetSocle(pedestal->GetComponent<Platform::Animator>());
      pedestal->SetActive(false);
    }
  }
  return racer;
}

// Dresses a racer with new clones on each call. The club is mounted before the skin is equipped,
// so EquipSkin receives the skin complete. Only a missing skin counts as failure: without a club,
// or without a socket for it, the racer is still dressed and the result is true.
bool RacerFactory::DressDefault(CharacterAnimator& racer, const RacerSettings& settings) {
  SceneObject* skin = CloneFigure(settings.skin, nullptr);
  if (!skin) return false;
  if (SceneObject* club = CloneFigure(settings.club, nullptr)) {
    if (!FigureFactory::Mount(*skin, settings.clubSocket, club)) {
      Platform::Log::Error("[Racer] The skin \"" + skin->Name() + "\" has no part \"" + settings.clubSocket +
                           "\" to hold the club.");
      // The club was cloned without a parent, so it would otherwise stay loose in the scene.
      Platform::Destroy(club);
    }
  }
  racer.EquipSkin(skin);
  return true;
}

CharacterAnimator* RacerFactory::Spawn(Kind kind, SceneObject* parent) {
  const std::shared_ptr<RacerSettings> settings = RacerSettings::Load();
  // One template per kind, shared by all later spawns. The settings shape it only when it is
  // built, so a changed label or crown offset does not reach a template that is already held.
  static Platform::Handle<SceneObject> templates[2];
  Platform::Handle<SceneObject>& held = templates[kind == Kind::Player ? 0 : 1];
  // Built again once the templates were deleted (a new scene in tests).
  if (!held) held = BuildTemplate(kind, *settings);
  SceneObject* racer = Platform::Instantiate(*held.Get(), parent);
  auto* view = racer->GetComponent<CharacterAnimator>();
  // The clone is dressed, not the template, which stays bare. The result is ignored on purpose: a
  // racer whose skin failed is still returned.
  DressDefault(*view, *settings);
  return view;
}

}  // namespace Parvenza
