/*
 * Builds two ready-made scenes out of shared helpers: light and camera first, then ground, props
 * and moving objects, and the screen UI near the end. Each builder fills a DemoScene with pointers
 * to the objects a caller may want to reach. After that the scene runs by its components: Flight
 * places its object from the clock, FaceCamera copies the camera's rotation, and DemoSwing turns
 * input into a push on the ball's rigidbody. The play button writes back into the DemoScene
 * through its click handler.
 */
#include "tests/support/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/Input.h"

using namespace Platform;

namespace {

// Makes a new material on each call. To share one between objects, keep the pointer and pass it
// on, as the scene builders do for the ground.
MaterialPtr Lit(Color color) { return std::make_shared<Material>("Lit", color); }

// The position is local: with no parent it is a world position, with one it is an offset from that
// parent.
SceneObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, MaterialPtr material, Vector3 at,
                   SceneObject* parent = nullptr) {
  auto* object = SceneObject::Create(name, parent);
  object->Transform().SetLocalPosition(at);
  object->AddComponent<MeshFilter>(std::move(mesh));
  object->AddComponent<MeshRenderer>(std::move(material));
  return object;
}

// Moves along a looping arc, for a trail in flight.
class Flight : public Component {
 public:
  Vector3 from, to;
  float height = 2;
  float period = 1.5f;
  float phase = 0;

  void Update() override {
    // The fraction of the current loop, from 0 up to but not including 1, so period must not be 0.
    // At time 3 with period 2.5 and phase 0, 3 / 2.5 = 1.2 leaves t = 0.2. When t wraps, the
    // object jumps from the end back to the start.
    const float t = std::fmod(static_cast<float>(Time::Time()) / period + phase, 1.0f);
    Vector3 p = Vector3::Lerp(from, to, t);
    // 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so height is the rise above the straight line
    // at mid-flight. At t = 0.2 the factor is 0.64, and a height of 2.6 adds about 1.66.
    p.y += height * 4 * t * (1 - t);
    Transform().SetPosition(p);
  }
};

// Keeps its object turned as the main camera is, so a label reads straight on.
class FaceCamera : public Component {
 public:
  void LateUpdate() override {
    // Copying the rotation, instead of looking at the camera's position, keeps the label parallel
    // to the view even away from the middle of the screen. Without a main camera the rotation
    // stays as it was.
    if (Camera* camera = Camera::Main()) Transform().SetRotation(camera->Owner()->Transform().Rotation());
  }
};

void SetUpWorld() {
  RenderSettings::SetSkyColor(DemoColors::kSky);
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(DemoColors::kFog);
  RenderSettings::SetFogDistances(18, 60);
  RenderSettings::SetAmbientLight({0.52f, 0.54f, 0.6f, 1});
  auto* sun = SceneObject::Create("Sun")->AddComponent<Light>();
  sun->Transform().SetLocalEulerAngles({55, 25, 0});
}

Camera* AddCamera(Vector3 at, Vector3 lookAt) {
  auto* object = SceneObject::Create("Main Camera");
  // The tag marks this as the main camera, the one FaceCamera asks for.
  object->SetTag(Camera::kMainCameraTag);
  object->Transform().SetPosition(at);
  // Must follow SetPosition, because the direction to lookAt is worked out from where the camera
  // stands.
  object->Transform().LookAt(lookAt);
  auto* camera = object->AddComponent<Camera>();
  camera->SetFieldOfView(55);
  camera->SetClipPlanes(0.1f, 200);
  return camera;
}

void AddChunk(int index, MaterialPtr ground, bool sloped) {
  // Chunks are 8 long and 8 apart, so they meet end to end: index 2 is centred on z = 16 and
  // covers 12 to 20. Changing the mesh length means changing this spacing and the collider too.
  const float z = index * 8.0f;
  auto mesh = sloped ? Mesh::SlopedBox({6, 1, 8}, 0.8f) : Mesh::Box({6, 1, 8});
  // A box 1 high centred at y = -0.5 has its top at y = 0, the ground level that the other
  // objects' heights are measured from.
  auto* chunk = Solid(("Chunk" + std::to_string(index)).c_str(), mesh, std::move(ground), {0, -0.5f, z});
  chunk->AddComponent<BoxCollider>(Vector3{6, 1, 8});
}

SceneObject* AddBall(const char* name, Color color, Vector3 at) {
  auto* ball = Solid(name, Mesh::Sphere(0.25f, 14, 8), Lit(color), at);
  ball->AddComponent<BlobShadow>()->radius = 0.26f;
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->time = 0.7f;
  trail->startWidth = 0.3f;
  trail->endWidth = 0.02f;
  trail->startColor = {color.r, color.g, color.b, 0.85f};
  trail->endColor = {1, 1, 1, 0};
  return ball;
}

// A chunky figure: body, head, arms, legs, a club and a crown, each its own mesh in its skin.
SceneObject* AddRacer(const char* name, Vector3 at, Color skin, Color body) {
  auto* racer = SceneObject::Create(name);
  racer->Transform().SetPosition(at);
  racer->AddComponent<BlobShadow>()->radius = 0.5f;
  // Part positions are offsets from the racer's origin at its feet, so moving the racer moves the
  // whole figure, and a y of 0 stands it on the ground.
  Solid("Body", Mesh::Capsule(0.28f, 0.9f, 8, 4), Lit(body), {0, 0.75f, 0}, racer);
  Solid("Head", Mesh::Sphere(0.22f, 10, 6), Lit(skin), {0, 1.42f, 0}, racer);
  Solid("ArmL", Mesh::Capsule(0.08f, 0.5f, 6, 2), Lit(body), {-0.36f, 0.85f, 0}, racer);
  Solid("ArmR", Mesh::Capsule(0.08f, 0.5f, 6, 2), Lit(body), {0.36f, 0.85f, 0}, racer);
  Solid("LegL", Mesh::Capsule(0.1f, 0.5f, 6, 2), Lit({0.2f, 0.22f, 0.35f, 1}), {-0.13f, 0.25f, 0}, racer);
  Solid("LegR", Mesh::Capsule(0.1f, 0.5f, 6, 2), Lit({0.2f, 0.22f, 0.35f, 1}), {0.13f, 0.25f, 0}, racer);
  auto* club = Solid("Club", Mesh::Box({0.05f, 0.9f, 0.05f}), Lit({0.85f, 0.85f, 0.9f, 1}), {0.45f, 0.5f, 0.15f}, racer);
  club->Transform().SetLocalEulerAngles({0, 0, 25});
  Solid("Crown", Mesh::Cone(0.16f, 0.2f, 5), Lit({1, 0.82f, 0.15f, 1}), {0, 1.72f, 0}, racer);
  return racer;
}

Text* AddText(SceneObject* parent, const char* name, const char* content, int size, bool bold, TextAnchor alignment) {
  auto* text = SceneObject::Create(name, parent)->AddComponent<Text>();
  text->SetText(content);
  text->SetFontSize(size);
  text->SetFontStyle(bold ? FontStyle::Bold : FontStyle::Normal);
  text->SetAlignment(alignment);
  text->SetColor(DemoColors::kText);
  // Text lets presses through: a label on a button would otherwise take the hit, and DemoSwing
  // would count the text as UI.
  text->SetRaycastTarget(false);
  return text;
}

// Both anchors get the same point, so size is the element's own size and does not stretch with the
// parent. The pivot is the point of the element put at that anchor plus the offset: anchor and
// pivot {0.5, 1} with offset {0, -50} hang the top bar centred, 50 units below the top edge. The
// component's object must already have a RectTransform.
RectTransform* Place(Component* c, Vector2 anchor, Vector2 pivot, Vector2 size, Vector2 at) {
  RectTransform* rect = c->GetComponent<RectTransform>();
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(at);
  return rect;
}

std::shared_ptr<Sprite> CheckerSprite() {
  auto texture = std::make_shared<Texture2D>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      texture->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? Color{0.95f, 0.35f, 0.55f, 1} : Color{1, 0.9f, 0.5f, 1});
  return Sprite::Create(texture, {0, 0, 32, 32});
}

// Creates the canvas that scene.canvas points at, so code adding more UI must run after this.
void BuildScreen(DemoScene& scene) {
  SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  scene.canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  scene.canvas->Owner()->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  SceneObject* root = scene.canvas->Owner();

  scene.topPanel = SceneObject::Create("TopBar", root)->AddComponent<Image>();
  scene.topPanel->SetColor(DemoColors::kPanel);
  scene.topPanel->SetCornerRadius(30);
  scene.topPanel->SetDropShadow(true);
  Place(scene.topPanel, {0.5f, 1}, {0.5f, 1}, {660, 110}, {0, -50});
  auto* coin = SceneObject::Create("CoinIcon", scene.topPanel->Owner())->AddComponent<Image>();
  coin->SetColor({1, 0.8f, 0.18f, 1});
  coin->SetCornerRadius(32);
  Place(coin, {0, 0.5f}, {0, 0.5f}, {64, 64}, {28, 0});
  scene.coins = AddText(scene.topPanel->Owner(), "Coins", "1250", 56, true, TextAnchor::MiddleLeft);
  Place(scene.coins, {0, 0.5f}, {0, 0.5f}, {260, 100}, {108, 0});
  auto* level = AddText(scene.topPanel->Owner(), "Level", "Level 7", 40, false, TextAnchor::MiddleRight);
  Place(level, {1, 0.5f}, {1, 0.5f}, {260, 100}, {-30, 0});

  scene.playButton = SceneObject::Create("PlayButton", root)->AddComponent<Image>();
  scene.playButton->SetColor(DemoColors::kButton);
  scene.playButton->SetCornerRadius(60);
  scene.playButton->SetDropShadow(true);
  Place(scene.playButton, {0.5f, 0}, {0.5f, 0}, {440, 140}, {0, 200});
  auto* button = scene.playButton->Owner()->AddComponent<Button>();
  DemoScene* counted = &scene;
  // The handler counts into this very DemoScene; a copy of the struct would not see later clicks.
  button->OnClick.Add([counted] { ++counted->playClicks; });
  scene.playLabel = AddText(scene.playButton->Owner(), "Label", "PLAY", 64, true, TextAnchor::MiddleCenter);
  scene.playLabel->SetOutline({0.08f, 0.3f, 0.14f, 1}, 3);
  Place(scene.playLabel, {0.5f, 0.5f}, {0.5f, 0.5f}, {440, 140}, {0, 0});

  scene.picture = SceneObject::Create("Picture", root)->AddComponent<Image>();
  scene.picture->SetSprite(CheckerSprite());
  // Not a raycast target, so a press on the picture can still start a swing.
  scene.picture->SetRaycastTarget(false);
  Place(scene.picture, {0, 0}, {0, 0}, {110, 110}, {40, 420});
}

}  // namespace

void DemoSwing::Update() {
  EventSystem* events = EventSystem::Current();
  // Without an event system no press counts as over the UI, so the swing also works in a scene
  // that has no screen. Space is not subject to this test.
  const bool overUi = events && !events->RaycastAll({Input::PressPosition()}).empty();
  // A new press during a hold starts the count again from 0.
  if ((Input::PointerPressed() && !overUi) || Input::GetKeyDown(KeyCode::Space)) {
    _holding = true;
    held = 0;
  }
  // Runs after the press check and before the release check, so the press frame's time counts, and
  // a press and release within one frame still make a swing.
  if (_holding) held += static_cast<float>(Time::DeltaTime());
  // The _holding test drops the release of a press that began over the UI. Either release ends the
  // hold, whichever input started it.
  if (_holding && (Input::PointerReleased() || Input::GetKeyUp(KeyCode::Space))) {
    _holding = false;
    if (auto* body = GetComponent<Rigidbody>())
      body->AddForce(Vector3{0, 0.45f, 1}.Normalized() * (4 + 8 * std::min(held, 1.0f)), ForceMode::VelocityChange);
    ++swings;
  }
}

DemoScene* BuildDemoScene() {
  auto* scene = new DemoScene;
  SetUpWorld();
  scene->camera = AddCamera({0, 3.4f, -6.5f}, {0, 0.2f, 4});
  auto ground = Lit(DemoColors::kGround);
  // Four chunks cover z from -4 to 28. The sloped one, index 2, covers 12 to 20 and carries the
  // cup and flag at z = 14.
  for (int i = 0; i < 4; ++i) AddChunk(i, ground, i == 2);
  // Lies below the chunks' underside at y = -1, so the water does not cut through the ground.
  Solid("Water", Mesh::Plane(300, 300), Lit(DemoColors::kWater), {0, -1.6f, 40});
  Solid("Obstacle", Mesh::Box({1, 1, 1}), Lit({0.62f, 0.32f, 0.9f, 1}), {1.7f, 0.5f, 8})->AddComponent<BoxCollider>();
  // The hole: a cup ring and a flag on its pole, with a burst of particles.
  Solid("Cup", Mesh::Cylinder(0.4f, 0.04f, 16), Lit({0.16f, 0.22f, 0.18f, 1}), {0.6f, 0.02f, 14});
  Solid("Flag", Mesh::Flag(1.8f, 0.7f, 0.45f, 0.03f), Lit({0.96f, 0.25f, 0.32f, 1}), {0.6f, 0, 14});
  auto* burstObject = SceneObject::Create("Burst");
  burstObject->Transform().SetPosition({0.6f, 0.4f, 14});
  // A quarter turn about x stands the emitter's z axis upright.
  burstObject->Transform().SetLocalEulerAngles({-90, 0, 0});
  scene->burst = burstObject->AddComponent<ParticleSystem>();
  scene->burst->main.duration = 1.2f;
  scene->burst->main.startLifetime = 1.1f;
  scene->burst->main.startSpeed = 3.5f;
  scene->burst->main.startSize = 0.22f;
  scene->burst->main.gravityModifier = 0.4f;
  scene->burst->main.startColor = {1, 0.86f, 0.2f, 1};
  // With no steady rate, the particles come from the single burst of 40 at time 0. The settings
  // are made before Play so that this burst uses them.
  scene->burst->emission.rateOverTime = 0;
  scene->burst->emission.bursts = {{0, 40}};
  scene->burst->shape.angle = 35;
  scene->burst->Play();

  scene->ball = AddBall("Ball", DemoColors::kBall, {0, 0.25f, 0});
  // Matches the radius of AddBall's mesh; with the centre at y = 0.25 the ball starts just
  // touching the ground.
  scene->ball->AddComponent<SphereCollider>(0.25f);
  scene->ballBody = scene->ball->AddComponent<Rigidbody>();
  // Must sit on the same object as the Rigidbody, which DemoSwing looks up there on release.
  scene->swing = scene->ball->AddComponent<DemoSwing>();

  scene->flyingBall = AddBall("FlyingBall", {0.95f, 0.3f, 0.6f, 1}, {-1.2f, 0.25f, 3});
  auto* flight = scene->flyingBall->AddComponent<Flight>();
  // Flight sets the position on each Update, so these end points replace the place given to
  // AddBall.
  flight->from = {-1.6f, 0.25f, 2};
  flight->to = {-0.4f, 0.25f, 13};
  flight->height = 2.6f;
  flight->period = 2.5f;

  auto* racer = AddRacer("Racer", {-1.4f, 0, 1.2f}, {1, 0.8f, 0.65f, 1}, {0.25f, 0.45f, 0.95f, 1});
  // Its name label over its head, facing the camera.
  auto* label = SceneObject::Create("NameLabel", racer);
  auto* labelCanvas = label->AddComponent<Canvas>();
  labelCanvas->SetMode(RenderMode::WorldSpace);
  // Placed after the mode: a new canvas lays itself over the screen until it is a world one.
  label->Transform().SetLocalPosition({0, 2.15f, 0});
  // Scales canvas units to world units: 200 by 60 becomes 2 by 0.6.
  label->Transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  labelCanvas->GetRectTransform()->SetSizeDelta({200, 60});
  label->AddComponent<FaceCamera>();
  auto* name = AddText(label, "Name", "Ana", 40, true, TextAnchor::MiddleCenter);
  name->SetOutline({0.1f, 0.1f, 0.2f, 1}, 3);
  name->GetRectTransform()->SetSizeDelta({200, 60});

  BuildScreen(*scene);
  return scene;
}

// Leaves ball, ballBody, swing and flyingBall null, since its five balls are driven by Flight and
// none can be swung.
DemoScene* BuildRaceScene() {
  auto* scene = new DemoScene;
  SetUpWorld();
  scene->camera = AddCamera({0, 4, -7}, {0, 0, 10});
  auto groundA = Lit(DemoColors::kGround), groundB = Lit({0.44f, 0.76f, 0.3f, 1});
  // Odd chunks take the second green, and chunks 2, 5, 8 and 11 are sloped. All twelve share two
  // materials.
  for (int i = 0; i < 12; ++i) AddChunk(i, i % 2 ? groundB : groundA, i % 3 == 2);
  Solid("Water", Mesh::Plane(300, 300), Lit(DemoColors::kWater), {0, -1.6f, 40});
  const Color skins[5] = {{0.25f, 0.45f, 0.95f, 1}, {0.95f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1},
                          {0.9f, 0.7f, 0.2f, 1}, {0.7f, 0.35f, 0.85f, 1}};
  for (int i = 0; i < 5; ++i) {
    // Lanes run from x = -2 to 2, one unit apart, inside the ground's half width of 3.
    const float x = -2 + i;
    AddRacer(("Racer" + std::to_string(i)).c_str(), {x, 0, 1.0f + i * 0.5f}, {1, 0.8f, 0.65f, 1}, skins[i]);
    auto* ball = AddBall(("Ball" + std::to_string(i)).c_str(), skins[i], {x, 0.25f, 2});
    auto* flight = ball->AddComponent<Flight>();
    flight->from = {x, 0.25f, 2};
    // Halving x draws the lanes together, from -2..2 at the start to -1..1 at the far end.
    flight->to = {x * 0.5f, 0.25f, 30};
    flight->height = 4;
    flight->period = 3;
    // Spreads the balls along their arcs: 0.15 of a 3 s period puts neighbours 0.45 s apart.
    flight->phase = 0.15f * i;
  }
  auto* burstObject = SceneObject::Create("Burst");
  burstObject->Transform().SetPosition({0, 0.4f, 20});
  scene->burst = burstObject->AddComponent<ParticleSystem>();
  scene->burst->emission.rateOverTime = 0;
  scene->burst->emission.bursts = {{0, 60}};
  scene->burst->main.startColor = {1, 0.86f, 0.2f, 1};
  scene->burst->main.startSize = 0.2f;
  scene->burst->Play();

  BuildScreen(*scene);
  // The race's UI: a progress bar with a dot per racer, names, a pause button: ~30 elements.
  SceneObject* root = scene->canvas->Owner();
  auto* bar = SceneObject::Create("Progress", root)->AddComponent<Image>();
  bar->SetColor({1, 1, 1, 0.5f});
  bar->SetCornerRadius(10);
  Place(bar, {0.5f, 1}, {0.5f, 1}, {560, 20}, {0, -190});
  for (int i = 0; i < 5; ++i) {
    auto* dot = SceneObject::Create("Dot", bar->Owner())->AddComponent<Image>();
    dot->SetColor(skins[i]);
    dot->SetCornerRadius(16);
    // The centre pivot puts each dot's middle at 60, 160, 260, 360 or 460 along the 560-wide bar.
    // A corner radius of half the side makes it round.
    Place(dot, {0, 0.5f}, {0.5f, 0.5f}, {32, 32}, {60.0f + 100 * i, 0});
    auto* name = AddText(root, "Name", ("Racer " + std::to_string(i + 1)).c_str(), 28, false, TextAnchor::MiddleCenter);
    name->SetOutline({0.1f, 0.1f, 0.2f, 1}, 2);
    Place(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 40}, {-240.0f + 120 * i, 40});
  }
  auto* pause = SceneObject::Create("Pause", root)->AddComponent<Image>();
  pause->SetColor(DemoColors::kPanel);
  pause->SetCornerRadius(40);
  Place(pause, {1, 1}, {1, 1}, {80, 80}, {-20, -180});
  pause->Owner()->AddComponent<Button>();
  Place(AddText(pause->Owner(), "Label", "II", 40, true, TextAnchor::MiddleCenter), {0.5f, 0.5f}, {0.5f, 0.5f},
        {80, 80}, {0, 0});
  return scene;
}
