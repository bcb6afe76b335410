/*
 * Builds the world cup's part of the scene in code: the manager, a globe with a patch for each
 * country, the full-screen canvas, two popups and, in a separate call, the home button. The globe
 * is a 3D model on its own layer, filmed by its own camera into a texture that the screen shows as
 * a picture. Widgets are collected in one ScreenReferences and handed to the manager, whose
 * methods the buttons call. Animators move and fade things through named PoseBindings channels.
 * Build makes the manager that BuildHomeButton takes, so it has to run first for a working button.
 */
#include "game/worldcup/WorldCupScreen.h"

#include <cmath>
#include <string>

#include "game/presentation/ManualRotator.h"
#include "game/ui/Layout.h"
#include "game/ui/Look.h"
#include "game/ui/PoseBindings.h"
#include "game/ui/ScreenTransition.h"
#include "game/worldcup/WorldAnimator.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace Parvenza::WorldCup {
namespace {

using Platform::Color;
using Platform::SceneObject;
using Platform::Vector2;
using Property = Ui::PoseBindings::Property;
using Ui::Layout::Fill;
using Ui::Layout::Node;

namespace Look = Ui::Look;
namespace LookPalette = Ui::Look::Palette;

// The world cup's own colours beside the shared palette: the globe and its countries.
namespace Palette {
constexpr Color kBackdrop{0.075f, 0.11f, 0.22f, 1};  // behind the globe, also the globe camera's clear colour
constexpr Color kGold{1.0f, 0.8f, 0.24f, 1};
constexpr Color kOcean{0.16f, 0.42f, 0.78f, 1};
constexpr Color kWon{1.0f, 0.79f, 0.2f, 1};
constexpr Color kNotWon{0.55f, 0.6f, 0.66f, 1};
constexpr Color kCurrent{0.95f, 0.3f, 0.36f, 1};
}  // namespace Palette

// The white tint leaves a flag's own colours unchanged. No sprite is set here: the manager
// receives the image through ScreenReferences.
Platform::Image* Flag(SceneObject* parent, Vector2 size, Vector2 position) {
  Platform::Image* flag = Look::Panel(parent, "Flag", size, position, Color::White());
  flag->SetCornerRadius(6);
  flag->SetRaycastTarget(false);
  return flag;
}

// A rewarded button: the shared big button with an "AD" badge on its corner.
Platform::Button* RewardedButton(SceneObject* parent, const char* name, const char* text, float y, Vector2 size) {
  Platform::Button* button = Look::BigButton(parent, name, text, y, LookPalette::kReward, size);
  // On the top edge, clear of the label however long it is.
  Platform::Image* badge = Look::Panel(button->Owner(), "AdBadge", {64, 36}, {size.x / 2 - 36, size.y / 2 + 2},
                                       LookPalette::kInk);
  badge->SetCornerRadius(18);
  // The badge lies partly over the button, so it must not catch the taps meant for the button.
  badge->SetRaycastTarget(false);
  Look::Label(badge->Owner(), "Text", "AD", 22, {64, 36}, {0, 0}, Palette::kGold)->SetFontStyle(Platform::FontStyle::Bold);
  return button;
}

// The name is completed to a content path, so "Globe" loads "WorldCup/Globe".
std::shared_ptr<const Platform::AnimatorController> Controller(const char* name) {
  return Platform::AnimatorController::Load(std::string("WorldCup/") + name);
}

// The screens' bindings read a channel their controller lacks as 0: each binding is made only
// for channels every state animates.
Ui::PoseBindings* Bindings(SceneObject* object) {
  auto* bindings = object->AddComponent<Ui::PoseBindings>();
  // A scale bound to a channel that the controller lacks would therefore become 0 and make its
  // object vanish, so bind names and controller channels have to be changed together.
  bindings->SetLacking(Ui::PoseBindings::Lacking::ReadsZero);
  return bindings;
}

// If the controller can't be loaded, the animator is still added and returned, only without a
// controller; callers use the result unchecked.
Platform::Animator* AddAnimator(SceneObject* object, const char* controller) {
  auto* animator = object->AddComponent<Platform::Animator>();
  if (auto loaded = Controller(controller)) animator->SetController(loaded);
  return animator;
}

// A country's patch: a flattened sphere on the globe's surface, at its latitude and at the
// longitude that the yaw y brings to the front (the camera looks along +z at the globe).
Platform::MeshRenderer* CountryPatch(const WorldItem& country, SceneObject* model,
                                     const std::shared_ptr<Platform::Mesh>& mesh, const Platform::MaterialPtr& material) {
  // Latitude is in degrees. At 0 the starting direction is (0, 0, -1), straight at the camera; at
  // 90 it is (0, 1, 0), the pole.
  const float lat = country.latitude * Platform::kDegToRad;
  const Platform::Vector3 atFront{0, std::sin(lat), -std::cos(lat)};
  // The patch is placed at yaw -y, so turning the model by +y cancels it and puts the country back
  // in front. A country with y = 30 sits at -30 on the model and faces the camera once the model's
  // yaw is 30.
  const Platform::Vector3 direction = Platform::Quaternion::Euler(0, -country.y, 0) * atFront;
  SceneObject* patch = SceneObject::Create(("Country" + std::to_string(country.worldId)).c_str(), model);
  patch->SetLayer(WorldCupScreen::kGlobeLayer);
  patch->Transform().SetLocalPosition(direction * (WorldCupScreen::kGlobeRadius * 0.97f));
  // Local z now points outward from the globe, so the z scale below flattens the patch along the
  // radius and not sideways. The mesh radius of 0.2 becomes a half-thickness of 0.2 * 0.35 = 0.07,
  // enough to stand out of the ocean although the centre lies 3% of the globe's radius below the
  // surface.
  patch->Transform().SetLocalRotation(Platform::Quaternion::LookRotation(direction));
  patch->Transform().SetLocalScale({1, 1, 0.35f});
  patch->AddComponent<Platform::MeshFilter>()->SetSharedMesh(mesh);
  return patch->AddComponent<Platform::MeshRenderer>(material);
}

// What BuildGlobe hands back to Build: the components and materials that the manager needs, and
// the texture for the screen's picture.
struct Globe {
  PlanetController* planet = nullptr;
  Platform::Camera* camera = nullptr;
  std::shared_ptr<Platform::RenderTexture> texture;
  std::vector<Platform::MeshRenderer*> meshes;  // by worldId
  std::array<Platform::MaterialPtr, 3> materials;
};

// The nesting is Globe > Tilt > Spinner > Earth > country patches, with the camera directly under
// Globe so that it neither tilts nor spins. Entries of the list are dereferenced without a check,
// so none may be null.
Globe BuildGlobe(const std::vector<WorldItemPtr>& countries) {
  Globe globe;
  // The order must follow WorldCupManager::CountryMaterial (WON, NOT_WON, CURRENT), because the
  // manager gets this same array and the patches below index it with that enum.
  globe.materials = {std::make_shared<Platform::Material>("Lit", Palette::kWon),
                     std::make_shared<Platform::Material>("Lit", Palette::kNotWon),
                     std::make_shared<Platform::Material>("Lit", Palette::kCurrent)};
  SceneObject* root = SceneObject::Create("Globe");
  root->SetLayer(WorldCupScreen::kGlobeLayer);
  root->Transform().SetPosition({0, WorldCupScreen::kGlobeHeight, 0});
  // Tilt leans the north towards the camera, where most countries lie; Spinner carries the
  // animator's extra turn; Earth is the model the rotator and Show turn.
  SceneObject* tilt = SceneObject::Create("Tilt", root);
  tilt->Transform().SetLocalRotation(Platform::Quaternion::Euler(WorldCupScreen::kGlobeTilt, 0, 0));
  SceneObject* spinner = SceneObject::Create("Spinner", tilt);
  Platform::Animator* animator = AddAnimator(spinner, "Globe");
  auto* props = Bindings(spinner);
  props->Bind("Spin", spinner, Property::Yaw);
  // Earth is a separate object below Spinner so that the animated yaw and the model's own rotation
  // add up; on one object, each would overwrite the other.
  SceneObject* earth = SceneObject::Create("Earth", spinner);
  earth->SetLayer(WorldCupScreen::kGlobeLayer);
  props->Bind("Pulse", earth, Property::Scale3D);
  auto* rotator = earth->AddComponent<ManualRotator>();
  rotator->SetTuning(1.2f, 0.15f, 1, 0.25f, 6);
  earth->AddComponent<Platform::MeshFilter>()->SetSharedMesh(Platform::Mesh::Sphere(WorldCupScreen::kGlobeRadius, 32, 16));
  earth->AddComponent<Platform::MeshRenderer>(std::make_shared<Platform::Material>("Lit", Palette::kOcean));

  // Sized by the highest id and not by the number of countries: ids 0, 2 and 5 give six slots, of
  // which 1, 3 and 4 stay null. With no countries, maxId stays -1 and the table is empty. Ids
  // index the table directly, so they must not be negative.
  int maxId = -1;
  for (const auto& country : countries) maxId = std::max(maxId, country->worldId);
  globe.meshes.assign(static_cast<std::size_t>(maxId + 1), nullptr);
  // One mesh is shared by the patches; they differ only in transform and material.
  const auto patchMesh = Platform::Mesh::Sphere(0.2f, 12, 6);
  for (const auto& country : countries)
    globe.meshes[country->worldId] = CountryPatch(*country, earth, patchMesh, globe.materials[WorldCupManager::NOT_WON]);

  globe.planet = root->AddComponent<PlanetController>();
  globe.planet->SetReferences(rotator, earth, animator);
  // The globe starts with its rotator off, and nothing in this builder turns it on.
  globe.planet->ToggleRotator(false);

  SceneObject* cameraObject = SceneObject::Create("GlobeCamera", root);
  cameraObject->Transform().SetLocalPosition({0, 0, -3.4f});
  globe.camera = cameraObject->AddComponent<Platform::Camera>();
  // The camera draws this one layer and nothing else, so anything with a mesh that is added to the
  // globe needs SetLayer too, as Earth and the patches have, or it will be absent from the
  // picture.
  globe.camera->SetCullingMask(1u << WorldCupScreen::kGlobeLayer);
  globe.camera->SetClipPlanes(0.1f, 10);
  // Seen from 3.4 units away with a half-angle of 20 degrees, a sphere fits the square picture up
  // to a radius of about 3.4 * sin(20°) = 1.16. Globe radius, distance and angle therefore have to
  // be changed together, with room left for the patches and the pulse.
  globe.camera->SetFieldOfView(40);
  globe.camera->SetClearFlags(Platform::CameraClearFlags::SolidColor);
  // The same colour as the screen's backdrop, so the square edge of the picture does not show.
  globe.camera->SetBackgroundColor(Palette::kBackdrop);
  globe.texture = std::make_shared<Platform::RenderTexture>(WorldCupScreen::kGlobeTextureSize,
                                                            WorldCupScreen::kGlobeTextureSize, 16);
  globe.camera->SetTargetTexture(globe.texture);
  return globe;
}

// A popup of the shared look whose opening is its animator's: the bool "open" fades it in and
// springs its panel up (the shared transition stays off, so the two never disagree).
SceneObject* PopupCard(const char* name, SceneObject* canvas, const std::string& title, Vector2 panelSize,
                       Platform::Animator** animator) {
  // Returns the root and gives the animator back through the last parameter, since the popup
  // components need both. The root that Look::Popup makes must carry a PanelGroup, as it is used
  // below without a check.
  Look::PopupView view = Look::Popup(canvas, name, panelSize);
  if (auto* transition = Look::TransitionOf(view.root)) transition->SetEnabled(false);
  *animator = AddAnimator(view.root, "Popup");
  auto* props = Bindings(view.root);
  props->Bind("Alpha", view.root, Property::Alpha);
  props->Bind("Scale", view.panel->Owner(), Property::Scale3D);
  view.panel->SetColor(LookPalette::kPanelLight);
  Platform::Text* heading = Look::Label(view.panel->Owner(), "Title", title, Look::kFontLarge, {panelSize.x - 40, 90},
                                        {0, panelSize.y / 2 - 70}, LookPalette::kInk);
  heading->SetFontStyle(Platform::FontStyle::Bold);
  // The card starts invisible and takes no clicks, so it can't cover or block the scene before it
  // is opened.
  view.root->GetComponent<Platform::PanelGroup>()->SetAlpha(0);
  view.root->GetComponent<Platform::PanelGroup>()->SetInteractable(false);
  view.root->GetComponent<Platform::PanelGroup>()->SetBlocksRaycasts(false);
  return view.root;
}

}  // namespace

// The manager is made first because the screen, the popups and the buttons all take its pointer;
// it gets its own references back in steps, as the pieces come into being.
WorldCupScreen::Parts WorldCupScreen::Build(const Options& options) {
  Parts parts;
  const WorldCupContent content = WorldCupContent::Load(options.contentPath);

  SceneObject* holder = SceneObject::Create("WorldCup");
  parts.manager = holder->AddComponent<WorldCupManager>();
  parts.manager->SetWorldCups(content.countries);
  parts.manager->SetLevelToUnlockTropheeSkin(content.tropheeMilestones);
  parts.manager->SetSkinSystem(options.skinSystem);

  // Takes the manager's list rather than content.countries: SetWorldCups has left out null
  // entries, which BuildGlobe could not handle.
  Globe globe = BuildGlobe(parts.manager->WorldCups());
  parts.planet = globe.planet;
  parts.globeCamera = globe.camera;
  parts.manager->SetCountriesMeshRenderers(globe.meshes);
  parts.manager->SetCountryMaterials(globe.materials);

  // ---- The screen ----
  SceneObject* canvas = Look::Canvas("WorldCupCanvas", kScreenSortingOrder);
  SceneObject* screen = SceneObject::Create("WorldCupScreen", canvas);
  Fill(screen);
  parts.screen = screen;
  auto* group = screen->AddComponent<Platform::PanelGroup>();
  // The screen is built closed: it can't be seen and lets clicks through to what lies behind. The
  // same group goes to the manager as mainGroup.
  group->SetAlpha(0);
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);
  Platform::Animator* screenAnimator = AddAnimator(screen, "Screen");
  // Sits on the object that has the screen's animator and passes its animation events, such as the
  // end of a spin, to the manager.
  screen->AddComponent<WorldAnimator>()->SetWorldCupManager(parts.manager);
  auto* props = Bindings(screen);
  // The screen fades in and out with its animator; whether it takes clicks is the manager's.
  props->Bind("Screen", screen, Property::Fade);
  // Added before the other children so that it is drawn behind them. The shared panel look brings
  // rounded corners and a shadow, which are taken off because the panel fills the screen.
  Platform::Image* backdrop = Look::Panel(screen, "Backdrop", {0, 0}, {0, 0}, Palette::kBackdrop);
  backdrop->SetCornerRadius(0);
  backdrop->SetDropShadow(false);
  Fill(backdrop->Owner());

  WorldCupManager::ScreenReferences refs;
  refs.mainAnimator = screenAnimator;
  refs.mainGroup = group;

  // The globe, filmed by its camera: first, so that when it zooms it passes under the header.
  SceneObject* globeView = Node("GlobeView", screen, {500, 500}, {0, 150});
  // The picture is a child that fills GlobeView, so the "Globe" channel can scale the view and the
  // picture follows.
  auto* globeImage = SceneObject::Create("Picture", globeView)->AddComponent<Platform::RawImage>();
  Fill(globeImage->Owner());
  globeImage->SetTexture(globe.texture);
  globeImage->SetRaycastTarget(false);
  props->Bind("Globe", globeView, Property::Scale3D);

  // Header: title, close button, countries won.
  Platform::Text* title = Look::Title(screen, "Title", "WORLD CUP", 40);
  title->SetColor(Palette::kGold);
  // The x position puts the button's left edge exactly one margin from the left side: its centre
  // is at -360 + margin + 44, and 44 is half its width of 88.
  Platform::Button* closeButton =
      Look::BigButton(screen, "CloseButton", "X", 640 - Look::kSafeTop - 64, LookPalette::kDanger, {88, 88},
                      -360 + Look::kMargin + 44);
  Platform::Image* counter = Look::Panel(screen, "CupCounter", {280, 72}, {0, 440});
  // Half the height of 72 makes the ends fully round; the other round shapes here follow the same
  // rule, such as the icon with 44 for 88. The icon is taller than its card on purpose of layout,
  // standing out 8 units above and below.
  counter->SetCornerRadius(36);
  counter->SetRaycastTarget(false);
  Platform::Image* cupIcon = Look::Panel(counter->Owner(), "Icon", {88, 88}, {-120, 0}, Palette::kGold);
  cupIcon->SetCornerRadius(44);
  cupIcon->SetRaycastTarget(false);
  refs.cupCountTxt = Look::Label(counter->Owner(), "Count", "0 / 0", Look::kFontMedium, {190, 72}, {30, 0});
  refs.cupCountTxt->SetFontStyle(Platform::FontStyle::Bold);

  // The current country: flag and name.
  Platform::Image* nameCard = Look::Panel(screen, "CountryName", {520, 100}, {0, -170});
  nameCard->SetRaycastTarget(false);
  // The card has a group of its own, so the manager can show or hide the country name separately
  // from the rest of the screen.
  refs.worldNameGroup = nameCard->Owner()->AddComponent<Platform::PanelGroup>();
  refs.currentWorldFlagImg = Flag(nameCard->Owner(), {96, 64}, {-180, 0});
  refs.currentWorldNameTxt = Look::Label(nameCard->Owner(), "Name", "", Look::kFontMedium, {340, 90}, {50, 0});
  refs.currentWorldNameTxt->SetFontStyle(Platform::FontStyle::Bold);

  // The cooldown's remaining time, with its caption above it; shown only while cooling down.
  Platform::Text* remaining = Look::Label(screen, "Timer", "08:00:00", Look::kFontLarge, {520, 80}, {0, -290}, Palette::kGold);
  remaining->SetFontStyle(Platform::FontStyle::Bold);
  remaining->SetOutline(LookPalette::kOutline, 3);
  // The caption is a child of the timer, so switching the timer's object on or off takes the
  // caption with it.
  Look::Label(remaining->Owner(), "Caption", "NEXT MATCH IN", Look::kFontSmall, {520, 40}, {0, 56});
  refs.remainingTimeTxts = {remaining};
  remaining->Owner()->SetActive(false);

  // The buttons, in the lower third: play (or play now, while cooling down) and change country.
  SceneObject* bar = SceneObject::Create("Buttons", screen);
  Fill(bar);
  // Fades the three buttons together through their common parent.
  props->Bind("Buttons", bar, Property::Alpha);
  Platform::Button* play = Look::BigButton(bar, "PlayButton", "PLAY", Look::kActionY);
  Platform::Button* change = RewardedButton(bar, "ChangeCountryButton", "CHANGE COUNTRY", Look::kActionY - 130, {400, 84});
  // Placed at the same height as the play button, so the two overlap and only one of them should
  // be active at a time.
  Platform::Button* instant = RewardedButton(bar, "InstantPlayButton", "PLAY NOW", Look::kActionY, Look::kBigButtonSize);
  refs.changeCountryBttnAnimator = AddAnimator(change->Owner(), "RewardButton");
  refs.instantPlayBttnAnimator = AddAnimator(instant->Owner(), "RewardButton");
  // Each rewarded button gets its own animator and binding, so one can be dimmed while the other
  // is not. This alpha is on the button itself and leaves the bar's fade alone.
  for (Platform::Button* rewarded : {change, instant}) {
    auto* dim = Bindings(rewarded->Owner());
    dim->Bind("Alpha", rewarded->Owner(), Property::Alpha);
  }
  // The order must follow WorldCupManager::Button: PLAY, CHANGE_COUNTRY, INSTANT_PLAY.
  refs.bttns = {play->Owner(), change->Owner(), instant->Owner()};

  // The victory banner over the globe: the country just won.
  Platform::Image* bannerCard = Look::Panel(screen, "VictoryBanner", {600, 300}, {0, 150}, LookPalette::kPanelLight);
  // The banner lies over the globe even while faded out, so it must let touches through.
  bannerCard->SetRaycastTarget(false);
  SceneObject* banner = bannerCard->Owner();
  props->Bind("Banner", banner, Property::Alpha);
  props->Bind("BannerScale", banner, Property::Scale3D);
  Platform::Text* won = Look::Label(banner, "Heading", "COUNTRY WON!", Look::kFontMedium, {560, 70}, {0, 100},
                                    LookPalette::kAction);
  won->SetFontStyle(Platform::FontStyle::Bold);
  refs.wonWorldFlagImg = Flag(banner, {144, 96}, {0, -5});
  refs.wonWorldNameTxt = Look::Label(banner, "Name", "", Look::kFontMedium, {560, 70}, {0, -100}, LookPalette::kInk);
  refs.wonWorldNameTxt->SetFontStyle(Platform::FontStyle::Bold);
  // Comes after the last Bind of the screen, so that the call covers all its channels.
  props->Apply();
  // The manager takes its handles from refs in this call and refs ends with Build, so each field
  // has to be filled before it. homeBttnAnimator stays null here; BuildHomeButton supplies it.
  parts.manager->SetScreen(refs);

  WorldCupManager* manager = parts.manager;
  play->OnClick.AddPersistent(manager, &WorldCupManager::ClickPlay);
  change->OnClick.AddPersistent(manager, &WorldCupManager::ClickChangeCountry);
  instant->OnClick.AddPersistent(manager, &WorldCupManager::ClickInstantPlay);
  closeButton->OnClick.AddPersistent(manager, &WorldCupManager::Close);

  // ---- The popups ----
  SceneObject* popups = Look::Canvas("WorldCupPopups", kPopupSortingOrder);
  Platform::Animator* popupAnimator = nullptr;
  parts.popupRoot = PopupCard("WorldCupPopup", popups, "WORLD CUP!", {600, 560}, &popupAnimator);
  // PopupCard returns only the root, so the panel is found again by its name, which must stay the
  // one Look::Popup gives it.
  SceneObject* popupPanel = parts.popupRoot->FindChild("Panel");
  Platform::Text* invite = Look::Label(popupPanel, "Text", "Win the countries one by one and earn trophy balls!",
                                       Look::kFontSmall, {500, 140}, {0, 20}, LookPalette::kInk);
  invite->SetWrapsLines(true);
  Platform::Button* go = Look::BigButton(popupPanel, "GoButton", "GO", -180, LookPalette::kAction, {360, 128});
  parts.popup = parts.popupRoot->AddComponent<WorldCupPopup>();
  // The animator must be the one PopupCard bound, because the popup opens and closes by its "open"
  // bool alone.
  parts.popup->SetReferences(popupAnimator, manager);
  go->OnClick.AddPersistent(parts.popup, &WorldCupPopup::ClickWorldCup);

  Platform::Animator* tropheeAnimator = nullptr;
  parts.tropheeRoot = PopupCard("TropheeSkinPopup", popups, "NEW BALL!", {600, 820}, &tropheeAnimator);
  SceneObject* tropheePanel = parts.tropheeRoot->FindChild("Panel");
  // The ball turns on a golden disc, the trophy it stands for.
  Platform::Image* stand = Look::Panel(tropheePanel, "Stand", {340, 340}, {0, 70}, Palette::kGold);
  stand->SetCornerRadius(170);
  stand->SetRaycastTarget(false);
  // Added after the disc, so the ball is drawn over it. Both share a centre, and the preview
  // reaches 10 units past the disc on each side (360 against 340).
  auto* preview = Node("Preview", tropheePanel, {360, 360}, {0, 70})->AddComponent<Platform::RawImage>();
  preview->SetRaycastTarget(false);
  Platform::Button* shop = Look::BigButton(tropheePanel, "ShopButton", "SEE IN SHOP", -200);
  Platform::Button* closeTrophee =
      Look::BigButton(tropheePanel, "CloseButton", "LATER", -335, LookPalette::kSecondary, Look::kSmallButtonSize);
  parts.tropheePopup = parts.tropheeRoot->AddComponent<Ui::TropheeSkinPopup>();
  parts.tropheePopup->SetReferences(tropheeAnimator, manager, options.skinSystem, preview);
  shop->OnClick.AddPersistent(parts.tropheePopup, &Ui::TropheeSkinPopup::ClickOpenShop);
  closeTrophee->OnClick.AddPersistent(parts.tropheePopup, &Ui::TropheeSkinPopup::Close);

  // Left to the end because the popups need the manager and the manager needs the popups.
  manager->SetPresentation(parts.planet, parts.popup, parts.tropheePopup);
  return parts;
}

// Returns the button's object. With a null manager the button is still drawn, but tapping it does
// nothing and its animator is handed to nobody.
SceneObject* WorldCupScreen::BuildHomeButton(SceneObject* parent, WorldCupManager* manager) {
  Platform::Button* button = Look::BigButton(parent, "WorldCupButton", "WORLD CUP", Look::kActionY + 170,
                                             Palette::kGold, {200, 112}, 360 - Look::kMargin - 100);
  if (auto* label = Look::ButtonLabel(*button)) label->SetColor(LookPalette::kInk);
  SceneObject* face = button->Owner();
  // Locked, an opaque grey face covers the gold one: the name and the level that opens it, one
  // above the other, never over the label beneath.
  Platform::Image* lock = Look::Panel(face, "Lock", {200, 112}, {0, 0}, LookPalette::kDisabled);
  lock->SetCornerRadius(Look::kButtonRadius);
  lock->SetDropShadow(false);
  lock->SetRaycastTarget(false);
  Platform::Text* name = Look::Label(lock->Owner(), "Name", "WORLD CUP", Look::kFontSmall, {200, 44}, {0, 20});
  name->SetFontStyle(Platform::FontStyle::Bold);
  name->SetOutline(LookPalette::kOutline, 2);
  // Fixed text, to be kept equal to WorldCupManager::LEVEL_TO_UNLOCK, which is 8.
  Look::Label(lock->Owner(), "Text", "LEVEL 8", Look::kFontSmall, {200, 40}, {0, -22}, LookPalette::kInk);
  // A dot on the top right corner: centred at (86, 42) with a radius of 16, it reaches (102, 58),
  // two units past the button's edges at 100 and 56.
  Platform::Image* ready = Look::Panel(face, "Ready", {32, 32}, {86, 42}, LookPalette::kAction);
  ready->SetCornerRadius(16);
  ready->SetRaycastTarget(false);
  Platform::Animator* animator = AddAnimator(face, "HomeButton");
  auto* props = Bindings(face);
  props->Bind("Lock", lock->Owner(), Property::Alpha);
  props->Bind("Ready", ready->Owner(), Property::Alpha);
  if (manager) {
    manager->SetHomeBttnAnimator(animator);
    // The handler keeps handles instead of the raw pointers, so it can test at each tap whether
    // the manager and the animator are still there.
    Platform::Handle<WorldCupManager> target(manager);
    Platform::Handle<Platform::Animator> state(animator);
    // Locked (below the level, or during a world-cup race) the button does nothing.
    button->OnClick.Add([target, state] {
      // Only the "locked" bool holds a tap back: during the cooldown the screen still opens, where
      // the timer and the rewarded buttons are. Without an animator the button counts as unlocked.
      if (target && !(state && state->GetBool(WorldCupManager::kLockedBool))) target->Open();
    });
  }
  return face;
}

}  // namespace Parvenza::WorldCup
