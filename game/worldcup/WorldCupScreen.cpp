#include "game/worldcup/WorldCupScreen.h"

#include <cmath>
#include <string>

#include "game/presentation/ManualRotator.h"
#include "game/worldcup/AnimatedProperties.h"
#include "game/worldcup/WorldAnimator.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace Parvenza::WorldCup {
namespace {

using Platform::Color;
using Platform::SceneObject;
using Platform::Vector2;
using Property = AnimatedProperties::Property;

// The screen's palette: dark panels with light text, one warm action colour.
namespace Palette {
constexpr Color kBackdrop{0.075f, 0.11f, 0.22f, 1};
constexpr Color kPanel{0.13f, 0.19f, 0.34f, 0.96f};
constexpr Color kCard{0.96f, 0.95f, 0.92f, 1};
constexpr Color kText{0.97f, 0.97f, 0.95f, 1};
constexpr Color kDarkText{0.12f, 0.14f, 0.22f, 1};
constexpr Color kPlay{0.24f, 0.78f, 0.36f, 1};
constexpr Color kReward{0.98f, 0.66f, 0.16f, 1};
constexpr Color kClose{0.86f, 0.29f, 0.30f, 1};
constexpr Color kGold{1.0f, 0.8f, 0.24f, 1};
constexpr Color kDim{0.03f, 0.04f, 0.08f, 0.72f};
constexpr Color kOcean{0.16f, 0.42f, 0.78f, 1};
constexpr Color kWon{1.0f, 0.79f, 0.2f, 1};
constexpr Color kNotWon{0.55f, 0.6f, 0.66f, 1};
constexpr Color kCurrent{0.95f, 0.3f, 0.36f, 1};
}  // namespace Palette

// Font sizes on the reference canvas.
constexpr int kSmall = 28, kMedium = 40, kLarge = 64;
// Margins that keep clear of a phone's notch and home bar.
constexpr float kTopSafe = 72, kBottomSafe = 64;

Platform::RectTransform* Place(SceneObject* object, Vector2 anchor, Vector2 position, Vector2 size) {
  auto* rect = object->GetComponent<Platform::RectTransform>();
  if (!rect) rect = object->AddComponent<Platform::RectTransform>();
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

void Fill(SceneObject* object) {
  auto* rect = object->GetComponent<Platform::RectTransform>();
  if (!rect) rect = object->AddComponent<Platform::RectTransform>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({0, 0});
  rect->SetAnchoredPosition({0, 0});
}

SceneObject* Node(const char* name, SceneObject* parent) {
  SceneObject* object = SceneObject::Create(name, parent);
  object->AddComponent<Platform::RectTransform>();
  return object;
}

Platform::Image* Panel(const char* name, SceneObject* parent, Color color, float radius, bool shadow) {
  auto* image = SceneObject::Create(name, parent)->AddComponent<Platform::Image>();
  image->SetColor(color);
  image->SetCornerRadius(radius);
  image->SetDropShadow(shadow);
  return image;
}

Platform::Text* Label(const char* name, SceneObject* parent, std::string text, int size, Color color, bool bold) {
  auto* label = SceneObject::Create(name, parent)->AddComponent<Platform::Text>(std::move(text));
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetAlignment(Platform::TextAnchor::MiddleCenter);
  label->SetFontStyle(bold ? Platform::FontStyle::Bold : Platform::FontStyle::Normal);
  label->SetRaycastTarget(false);
  Fill(label->Owner());
  return label;
}

// A big rounded button with a bold caption; `adBadge` marks the rewarded ones.
Platform::Button* BigButton(const char* name, SceneObject* parent, const std::string& caption, Color color,
                            Vector2 position, Vector2 size, bool adBadge = false) {
  Platform::Image* face = Panel(name, parent, color, size.y / 2, true);
  Place(face->Owner(), {0.5f, 0}, position, size);
  auto* button = face->Owner()->AddComponent<Platform::Button>();
  Label("Caption", face->Owner(), caption, size.y >= 120 ? kLarge : kSmall, Palette::kText, true)
      ->SetOutline({0.1f, 0.1f, 0.15f, 0.6f}, 2);
  if (adBadge) {
    Platform::Image* badge = Panel("AdBadge", face->Owner(), Palette::kDarkText, 18, false);
    Place(badge->Owner(), {1, 1}, {-24, -10}, {64, 36});
    badge->SetRaycastTarget(false);
    Label("Text", badge->Owner(), "AD", 22, Palette::kGold, true);
  }
  return button;
}

std::shared_ptr<const Platform::AnimatorController> Controller(const char* name) {
  return Platform::AnimatorController::Load(std::string("WorldCup/") + name);
}

Platform::Animator* AddAnimator(SceneObject* object, const char* controller) {
  auto* animator = object->AddComponent<Platform::Animator>();
  if (auto loaded = Controller(controller)) animator->SetController(loaded);
  return animator;
}

Platform::Canvas* MakeCanvas(const char* name, int sortingOrder) {
  auto* canvas = SceneObject::Create(name)->AddComponent<Platform::Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  auto* scaler = canvas->Owner()->AddComponent<Platform::CanvasScaler>();
  scaler->matchWidthOrHeight = 0.5f;
  return canvas;
}

// A country's patch: a flattened sphere on the globe's surface, at its latitude and at the
// longitude that the yaw y brings to the front (the camera looks along +z at the globe).
Platform::MeshRenderer* CountryPatch(const WorldItem& country, SceneObject* model,
                                     const std::shared_ptr<Platform::Mesh>& mesh, const Platform::MaterialPtr& material) {
  const float lat = country.latitude * Platform::kDegToRad;
  const Platform::Vector3 atFront{0, std::sin(lat), -std::cos(lat)};
  const Platform::Vector3 direction = Platform::Quaternion::Euler(0, -country.y, 0) * atFront;
  SceneObject* patch = SceneObject::Create(("Country" + std::to_string(country.worldId)).c_str(), model);
  patch->SetLayer(WorldCupScreen::kGlobeLayer);
  patch->Transform().SetLocalPosition(direction * (WorldCupScreen::kGlobeRadius * 0.97f));
  patch->Transform().SetLocalRotation(Platform::Quaternion::LookRotation(direction));
  patch->Transform().SetLocalScale({1, 1, 0.35f});
  patch->AddComponent<Platform::MeshFilter>()->SetSharedMesh(mesh);
  return patch->AddComponent<Platform::MeshRenderer>(material);
}

struct Globe {
  PlanetController* planet = nullptr;
  Platform::Camera* camera = nullptr;
  std::shared_ptr<Platform::RenderTexture> texture;
  std::vector<Platform::MeshRenderer*> meshes;  // by worldId
  std::array<Platform::MaterialPtr, 3> materials;
};

Globe BuildGlobe(const std::vector<WorldItemPtr>& countries) {
  Globe globe;
  globe.materials = {std::make_shared<Platform::Material>("Lit", Palette::kWon),
                     std::make_shared<Platform::Material>("Lit", Palette::kNotWon),
                     std::make_shared<Platform::Material>("Lit", Palette::kCurrent)};
  SceneObject* root = SceneObject::Create("Globe");
  root->SetLayer(WorldCupScreen::kGlobeLayer);
  root->Transform().SetPosition({0, WorldCupScreen::kGlobeHeight, 0});
  // Spinner carries the animator's extra turn; Earth is the model the rotator and Show turn.
  SceneObject* spinner = SceneObject::Create("Spinner", root);
  Platform::Animator* animator = AddAnimator(spinner, "Globe");
  auto* props = spinner->AddComponent<AnimatedProperties>();
  props->Bind("Spin", spinner, Property::Yaw);
  SceneObject* earth = SceneObject::Create("Earth", spinner);
  earth->SetLayer(WorldCupScreen::kGlobeLayer);
  props->Bind("Pulse", earth, Property::Scale);
  auto* rotator = earth->AddComponent<ManualRotator>();
  rotator->SetTuning(1.2f, 0.15f, 1, 0.25f, 6);
  earth->AddComponent<Platform::MeshFilter>()->SetSharedMesh(Platform::Mesh::Sphere(WorldCupScreen::kGlobeRadius, 32, 16));
  earth->AddComponent<Platform::MeshRenderer>(std::make_shared<Platform::Material>("Lit", Palette::kOcean));

  int maxId = -1;
  for (const auto& country : countries) maxId = std::max(maxId, country->worldId);
  globe.meshes.assign(static_cast<std::size_t>(maxId + 1), nullptr);
  const auto patchMesh = Platform::Mesh::Sphere(0.2f, 12, 6);
  for (const auto& country : countries)
    globe.meshes[country->worldId] = CountryPatch(*country, earth, patchMesh, globe.materials[WorldCupManager::NOT_WON]);

  globe.planet = root->AddComponent<PlanetController>();
  globe.planet->SetReferences(rotator, earth, animator);
  globe.planet->ToggleRotator(false);

  SceneObject* cameraObject = SceneObject::Create("GlobeCamera", root);
  cameraObject->Transform().SetLocalPosition({0, 0, -3.4f});
  globe.camera = cameraObject->AddComponent<Platform::Camera>();
  globe.camera->SetCullingMask(1u << WorldCupScreen::kGlobeLayer);
  globe.camera->SetClipPlanes(0.1f, 10);
  globe.camera->SetFieldOfView(40);
  globe.camera->SetClearFlags(Platform::CameraClearFlags::SolidColor);
  globe.camera->SetBackgroundColor(Palette::kBackdrop);
  globe.texture = std::make_shared<Platform::RenderTexture>(WorldCupScreen::kGlobeTextureSize,
                                                            WorldCupScreen::kGlobeTextureSize, 16);
  globe.camera->SetTargetTexture(globe.texture);
  return globe;
}

// A full-screen popup: a dim layer over everything and a card in the middle, faded and scaled
// by its animator's "open" bool.
SceneObject* PopupCard(const char* name, Platform::Canvas* canvas, const std::string& title, Vector2 cardSize,
                       Platform::Animator** animator) {
  SceneObject* root = Node(name, canvas->Owner());
  Fill(root);
  *animator = AddAnimator(root, "Popup");
  auto* props = root->AddComponent<AnimatedProperties>();
  props->Bind("Alpha", root, Property::Alpha);
  Platform::Image* dim = Panel("Dim", root, Palette::kDim, 0, false);
  Fill(dim->Owner());
  Platform::Image* card = Panel("Card", root, Palette::kCard, 36, true);
  Place(card->Owner(), {0.5f, 0.5f}, {0, 0}, cardSize);
  props->Bind("Scale", card->Owner(), Property::Scale);
  Platform::Text* heading = Label("Title", card->Owner(), title, kLarge, Palette::kDarkText, true);
  Place(heading->Owner(), {0.5f, 1}, {0, -70}, {cardSize.x - 40, 90});
  props->Apply();  // closed from the first frame
  root->GetComponent<Platform::PanelGroup>()->SetAlpha(0);
  return root;
}

}  // namespace

WorldCupScreen::Parts WorldCupScreen::Build(const Options& options) {
  Parts parts;
  const WorldCupContent content = WorldCupContent::Load(options.contentPath);

  SceneObject* holder = SceneObject::Create("WorldCup");
  parts.manager = holder->AddComponent<WorldCupManager>();
  parts.manager->SetWorldCups(content.countries);
  parts.manager->SetLevelToUnlockTropheeSkin(content.tropheeMilestones);
  parts.manager->SetSkinSystem(options.skinSystem);

  Globe globe = BuildGlobe(parts.manager->WorldCups());
  parts.planet = globe.planet;
  parts.globeCamera = globe.camera;
  parts.manager->SetCountriesMeshRenderers(globe.meshes);
  parts.manager->SetCountryMaterials(globe.materials);

  // ---- The screen ----
  Platform::Canvas* canvas = MakeCanvas("WorldCupCanvas", kScreenSortingOrder);
  SceneObject* screen = Node("WorldCupScreen", canvas->Owner());
  Fill(screen);
  parts.screen = screen;
  auto* group = screen->AddComponent<Platform::PanelGroup>();
  group->SetAlpha(0);
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);
  Platform::Animator* screenAnimator = AddAnimator(screen, "Screen");
  screen->AddComponent<WorldAnimator>()->SetWorldCupManager(parts.manager);
  auto* props = screen->AddComponent<AnimatedProperties>();
  Fill(Panel("Backdrop", screen, Palette::kBackdrop, 0, false)->Owner());

  WorldCupManager::ScreenReferences refs;
  refs.mainAnimator = screenAnimator;
  refs.mainGroup = group;

  // Header: title, close button, countries won.
  Platform::Text* title = Label("Title", screen, "WORLD CUP", kLarge, Palette::kGold, true);
  Place(title->Owner(), {0.5f, 1}, {0, -kTopSafe - 50}, {520, 90});
  title->SetOutline({0.1f, 0.1f, 0.15f, 1}, 3);
  Platform::Image* close = Panel("CloseButton", screen, Palette::kClose, 40, true);
  Place(close->Owner(), {0, 1}, {80, -kTopSafe - 50}, {88, 88});
  auto* closeButton = close->Owner()->AddComponent<Platform::Button>();
  Label("Caption", close->Owner(), "X", kMedium, Palette::kText, true);
  Platform::Image* counter = Panel("CupCounter", screen, Palette::kPanel, 30, true);
  Place(counter->Owner(), {0.5f, 1}, {0, -kTopSafe - 140}, {300, 64});
  refs.cupCountTxt = Label("Count", counter->Owner(), "0 / 0", kMedium, Palette::kText, true);

  // The globe, filmed by its camera.
  SceneObject* globeView = Node("GlobeView", screen);
  Place(globeView, {0.5f, 0.5f}, {0, 110}, {620, 620});
  auto* globeImage = SceneObject::Create("Picture", globeView)->AddComponent<Platform::RawImage>();
  Fill(globeImage->Owner());
  globeImage->SetTexture(globe.texture);
  globeImage->SetRaycastTarget(false);
  props->Bind("Globe", globeView, Property::Scale);

  // The current country: flag and name.
  Platform::Image* nameCard = Panel("CountryName", screen, Palette::kPanel, 34, true);
  Place(nameCard->Owner(), {0.5f, 0.5f}, {0, -250}, {520, 110});
  refs.worldNameGroup = nameCard->Owner()->AddComponent<Platform::PanelGroup>();
  refs.currentWorldFlagImg = Panel("Flag", nameCard->Owner(), Color::White(), 8, false);
  Place(refs.currentWorldFlagImg->Owner(), {0, 0.5f}, {90, 0}, {96, 64});
  refs.currentWorldNameTxt = Label("Name", nameCard->Owner(), "", kMedium, Palette::kText, true);
  Place(refs.currentWorldNameTxt->Owner(), {0.5f, 0.5f}, {50, 0}, {360, 90});

  // The cooldown's remaining time, with its caption above it; shown only while cooling down.
  Platform::Text* remaining = Label("Timer", screen, "08:00:00", kLarge, Palette::kGold, true);
  Place(remaining->Owner(), {0.5f, 0}, {0, kBottomSafe + 300}, {520, 80});
  remaining->SetOutline({0.1f, 0.1f, 0.15f, 1}, 3);
  Platform::Text* caption = Label("Caption", remaining->Owner(), "NEXT MATCH IN", kSmall, Palette::kText, false);
  Place(caption->Owner(), {0.5f, 1}, {0, 24}, {520, 40});
  refs.remainingTimeTxts = {remaining};
  remaining->Owner()->SetActive(false);

  // The buttons, in the lower third.
  SceneObject* bar = Node("Buttons", screen);
  Fill(bar);
  props->Bind("Buttons", bar, Property::Alpha);
  Platform::Button* play = BigButton("PlayButton", bar, "PLAY", Palette::kPlay, {0, kBottomSafe + 200}, {460, 140});
  Platform::Button* change =
      BigButton("ChangeCountryButton", bar, "CHANGE COUNTRY", Palette::kReward, {0, kBottomSafe + 60}, {460, 96}, true);
  Platform::Button* instant =
      BigButton("InstantPlayButton", bar, "PLAY NOW", Palette::kReward, {0, kBottomSafe + 200}, {460, 140}, true);
  refs.changeCountryBttnAnimator = AddAnimator(change->Owner(), "RewardButton");
  refs.instantPlayBttnAnimator = AddAnimator(instant->Owner(), "RewardButton");
  for (Platform::Button* rewarded : {change, instant}) {
    auto* dim = rewarded->Owner()->AddComponent<AnimatedProperties>();
    dim->Bind("Alpha", rewarded->Owner(), Property::Alpha);
  }
  refs.bttns = {play->Owner(), change->Owner(), instant->Owner()};

  // The victory banner: the country just won.
  SceneObject* banner = Node("VictoryBanner", screen);
  Place(banner, {0.5f, 0.5f}, {0, 110}, {600, 300});
  props->Bind("Banner", banner, Property::Alpha);
  props->Bind("BannerScale", banner, Property::Scale);
  Fill(Panel("Card", banner, Palette::kCard, 40, true)->Owner());
  Platform::Text* won = Label("Heading", banner, "COUNTRY WON!", kMedium, Palette::kPlay, true);
  Place(won->Owner(), {0.5f, 1}, {0, -50}, {560, 70});
  refs.wonWorldFlagImg = Panel("Flag", banner, Color::White(), 8, false);
  Place(refs.wonWorldFlagImg->Owner(), {0.5f, 0.5f}, {0, -10}, {144, 96});
  refs.wonWorldNameTxt = Label("Name", banner, "", kMedium, Palette::kDarkText, true);
  Place(refs.wonWorldNameTxt->Owner(), {0.5f, 0}, {0, 50}, {560, 70});
  props->Apply();
  parts.manager->SetScreen(refs);

  WorldCupManager* manager = parts.manager;
  play->OnClick.AddPersistent(manager, &WorldCupManager::ClickPlay);
  change->OnClick.AddPersistent(manager, &WorldCupManager::ClickChangeCountry);
  instant->OnClick.AddPersistent(manager, &WorldCupManager::ClickInstantPlay);
  closeButton->OnClick.AddPersistent(manager, &WorldCupManager::Close);

  // ---- The popups ----
  Platform::Canvas* popups = MakeCanvas("WorldCupPopups", kPopupSortingOrder);
  Platform::Animator* popupAnimator = nullptr;
  parts.popupRoot = PopupCard("WorldCupPopup", popups, "WORLD CUP!", {600, 560}, &popupAnimator);
  SceneObject* popupCard = parts.popupRoot->FindChild("Card");
  Platform::Text* invite = Label("Text", popupCard, "Win countries one by one and earn trophy balls.", kSmall,
                                 Palette::kDarkText, false);
  Place(invite->Owner(), {0.5f, 0.5f}, {0, 20}, {520, 140});
  Platform::Button* go = BigButton("GoButton", popupCard, "GO", Palette::kPlay, {0, 100}, {360, 130});
  parts.popup = parts.popupRoot->AddComponent<WorldCupPopup>();
  parts.popup->SetReferences(popupAnimator, manager);
  go->OnClick.AddPersistent(parts.popup, &WorldCupPopup::ClickWorldCup);

  Platform::Animator* tropheeAnimator = nullptr;
  parts.tropheeRoot = PopupCard("TropheeSkinPopup", popups, "NEW BALL!", {600, 820}, &tropheeAnimator);
  SceneObject* tropheeCard = parts.tropheeRoot->FindChild("Card");
  auto* preview = SceneObject::Create("Preview", tropheeCard)->AddComponent<Platform::RawImage>();
  Place(preview->Owner(), {0.5f, 0.5f}, {0, 60}, {360, 360});
  preview->SetRaycastTarget(false);
  Platform::Button* shop = BigButton("ShopButton", tropheeCard, "SEE IN SHOP", Palette::kPlay, {0, 190}, {440, 120});
  Platform::Button* closeTrophee = BigButton("CloseButton", tropheeCard, "LATER", Palette::kClose, {0, 70}, {300, 84});
  parts.tropheePopup = parts.tropheeRoot->AddComponent<Ui::TropheeSkinPopup>();
  parts.tropheePopup->SetReferences(tropheeAnimator, manager, options.skinSystem, preview);
  shop->OnClick.AddPersistent(parts.tropheePopup, &Ui::TropheeSkinPopup::ClickOpenShop);
  closeTrophee->OnClick.AddPersistent(parts.tropheePopup, &Ui::TropheeSkinPopup::Close);

  manager->SetPresentation(parts.planet, parts.popup, parts.tropheePopup);
  return parts;
}

SceneObject* WorldCupScreen::BuildHomeButton(SceneObject* parent, WorldCupManager* manager) {
  Platform::Image* face = Panel("WorldCupButton", parent, Palette::kGold, 48, true);
  Place(face->Owner(), {1, 0}, {-110, kBottomSafe + 220}, {170, 170});
  auto* button = face->Owner()->AddComponent<Platform::Button>();
  Platform::Text* caption = Label("Caption", face->Owner(), "WORLD\nCUP", kSmall, Palette::kDarkText, true);
  caption->SetWrapsLines(false);
  Platform::Image* lock = Panel("Lock", face->Owner(), Palette::kDim, 48, false);
  Fill(lock->Owner());
  lock->SetRaycastTarget(false);
  Label("Text", lock->Owner(), "LEVEL 8", kSmall, Palette::kText, true);
  Platform::Image* ready = Panel("Ready", face->Owner(), Palette::kPlay, 16, false);
  Place(ready->Owner(), {1, 1}, {-14, -14}, {32, 32});
  ready->SetRaycastTarget(false);
  Platform::Animator* animator = AddAnimator(face->Owner(), "HomeButton");
  auto* props = face->Owner()->AddComponent<AnimatedProperties>();
  props->Bind("Lock", lock->Owner(), Property::Alpha);
  props->Bind("Ready", ready->Owner(), Property::Alpha);
  if (manager) {
    manager->SetHomeBttnAnimator(animator);
    Platform::Handle<WorldCupManager> target(manager);
    Platform::Handle<Platform::Animator> state(animator);
    // Locked (below the level, or during a world-cup race) the button does nothing.
    button->OnClick.Add([target, state] {
      if (target && !(state && state->GetBool(WorldCupManager::kLockedBool))) target->Open();
    });
  }
  return face->Owner();
}

}  // namespace Parvenza::WorldCup
