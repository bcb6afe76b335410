/*
 * Checks meshes, materials, cameras, sky, sun, particles and trails by the values they report, not
 * by drawn pixels. The mesh tests need no engine and inspect vertices directly; the others build
 * scene objects under the engine fixture. Particle and trail tests set up an effect first, then
 * advance time with Step or StepFrames, then read its counts, so their expected numbers follow
 * from the frame lengths passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {
class SceneRenderingTest : public EngineTest {};
}  // namespace

// ---- meshes ----

TEST(Mesh, BuildersMakeValidOutwardFacingShapesOfTheirSize) {
  // The size is the full extent of the mesh's bounds, not half of it.
  struct Case {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    Vector3 size;
  };
  // Radii count twice and the rise adds to the height: the sloped box is 1 + 1 = 2 high. The
  // capsule's 3 includes its caps. Twelve segments are divisible by four, so a ring can have
  // vertices on both axes and reach its full diameter.
  const Case cases[] = {
      {"box", Mesh::Box({2, 1, 4}), {2, 1, 4}},
      {"sloped box", Mesh::SlopedBox({2, 1, 4}, 1), {2, 2, 4}},
      {"cylinder", Mesh::Cylinder(0.5f, 2, 12), {1, 2, 1}},
      {"sphere", Mesh::Sphere(1, 16, 8), {2, 2, 2}},
      {"capsule", Mesh::Capsule(0.5f, 3, 12, 8), {1, 3, 1}},
      {"cone", Mesh::Cone(1, 2, 12), {2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    // The loop below indexes vertices and normals through the triangle list, so a bad mesh has to
    // end the test here.
    ASSERT_TRUE(m.IsValid());
    ASSERT_GT(m.TriangleCount(), 0u);
    Bounds b = m.GetBounds();
    EXPECT_TRUE(Vector3::NearlyEqual(b.Size(), c.size, 1e-3f));
    // Convex shapes: every face looks away from the middle.
    for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
      Vector3 a = m.vertices[m.triangles[t]], p = m.vertices[m.triangles[t + 1]],
              q = m.vertices[m.triangles[t + 2]];
      // The cross product takes its direction from the order of the corners, so a face wound the
      // wrong way gives a negative dot product below.
      Vector3 face = Vector3::Cross(p - a, q - a);
      Vector3 centroid = (a + p + q) / 3;
      ASSERT_GT(Vector3::Dot(face, centroid - b.center), 0) << "triangle " << t / 3;
      // Only the side is compared, not the exact direction, so smoothed normals that lean away
      // from a flat face still pass.
      ASSERT_GT(Vector3::Dot(m.normals[m.triangles[t]], face), 0) << "normal of triangle " << t / 3;
    }
  }
}

TEST(Mesh, ASlopedBoxRisesTowardsPlusZAndAFlagHasAClothAtTheTopOfItsPole) {
  auto ramp = Mesh::SlopedBox({2, 1, 4}, 1.5f);
  // Starting far below the mesh lets the first vertex on each side replace the value.
  float highestAtBack = -1e9f, highestAtFront = -1e9f;
  for (Vector3 v : ramp->vertices) {
    if (v.z < 0) highestAtBack = std::max(highestAtBack, v.y);
    if (v.z > 0) highestAtFront = std::max(highestAtFront, v.y);
  }
  // The box is centred, so its height of 1 puts the low edge at 0.5; the rise of 1.5 lifts the
  // other edge to 2.0.
  EXPECT_FLOAT_EQ(highestAtBack, 0.5f);
  EXPECT_FLOAT_EQ(highestAtFront, 2.0f);

  auto flag = Mesh::Flag(2, 0.6f, 0.4f);
  ASSERT_TRUE(flag->IsValid());
  Bounds b = flag->GetBounds();
  // The flag stands on y = 0 instead of being centred like the box, and its cloth reaches 0.6 to
  // the side.
  EXPECT_NEAR(b.Max().y, 2, 1e-4f);
  EXPECT_NEAR(b.Min().y, 0, 1e-4f);
  EXPECT_NEAR(b.Max().x, 0.6f, 1e-4f);
}

// ---- materials and renderers ----

TEST_F(SceneRenderingTest, RenderersShareMaterialsUntilOneTakesItsOwnCopy) {
  auto grass = std::make_shared<Material>("Lit", Color::Green());
  grass->SetFloat("_Glossiness", 0.25f);
  MeshRenderer* a = SceneObject::Create("A")->AddComponent<MeshRenderer>(grass);
  MeshRenderer* b = SceneObject::Create("B")->AddComponent<MeshRenderer>(grass);
  // Only this renderer gets a mesh, which the world bounds at the end need. The list of enabled
  // renderers includes the other one without a mesh.
  a->Owner()->AddComponent<MeshFilter>(Mesh::Box({1, 1, 1}));

  grass->SetColor(Color::Blue());  // a biome change reaches both
  EXPECT_EQ(b->SharedMaterial()->GetColor(), Color::Blue());
  a->InstanceMaterial()->SetColor(Color::Red());  // a tint reaches one
  EXPECT_EQ(a->SharedMaterial()->GetColor(), Color::Red());
  EXPECT_EQ(b->SharedMaterial()->GetColor(), Color::Blue());
  // The copy keeps the shader and the properties that were set before it was made; only the colour
  // differs.
  EXPECT_FLOAT_EQ(a->SharedMaterial()->GetFloat("_Glossiness"), 0.25f);
  EXPECT_EQ(a->SharedMaterial()->ShaderName(), "Lit");
  EXPECT_EQ(grass->GetFloat("_Missing"), 0) << "a missing property reads its default";
  EXPECT_EQ(grass->GetTexture("_MainTex"), nullptr);

  EXPECT_EQ(Renderer::Enabled(), (std::vector<Renderer*>{a, b}));
  // Deactivating the object is enough to take its renderer off the list; the component itself is
  // not touched.
  b->Owner()->SetActive(false);
  EXPECT_EQ(Renderer::Enabled(), (std::vector<Renderer*>{a}));
  a->Owner()->Transform().SetPosition({10, 0, 0});
  EXPECT_TRUE(Vector3::NearlyEqual(a->WorldBounds().center, {10, 0, 0}));
  EXPECT_TRUE(a->CastShadows());
}

// ---- camera ----

TEST_F(SceneRenderingTest, TheCameraProjectsWorldPointsOntoItsScreenAndBack) {
  SceneObject* cameraObject = SceneObject::Create("Camera");
  cameraObject->SetTag(Camera::kMainCameraTag);
  auto* camera = cameraObject->AddComponent<Camera>();
  cameraObject->Transform().SetPosition({0, 2, -10});
  ASSERT_EQ(Camera::Main(), camera);
  Camera::SetScreenSize(800, 600);

  // This point lies on the camera's axis, so it lands in the middle of 800 x 600, and z is its
  // distance: 0 - (-10) = 10.
  Vector3 centre = camera->WorldToScreenPoint({0, 2, 0});
  EXPECT_NEAR(centre.x, 400, 1e-3f);
  EXPECT_NEAR(centre.y, 300, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  // The top edge of a 60 degree view at 10 m is tan(30 deg) * 10 above the axis.
  Vector3 top = camera->WorldToScreenPoint({0, 2 + std::tan(30 * kDegToRad) * 10, 0});
  // Screen y grows upwards, so the top edge is 600 and not 0.
  EXPECT_NEAR(top.y, 600, 0.01f);
  EXPECT_LT(camera->WorldToScreenPoint({0, 2, -20}).z, 0) << "behind the camera";

  for (Vector2 screen : {Vector2{0, 0}, Vector2{800, 600}, Vector2{123, 456}}) {
    SCOPED_TRACE(screen.x);
    // The third value is the depth in front of the camera; without it a screen point would stand
    // for a whole ray.
    Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 7});
    Vector3 back = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, screen.x, 0.01f);
    EXPECT_NEAR(back.y, screen.y, 0.01f);
    EXPECT_NEAR(back.z, 7, 1e-3f);
  }

  // A preview rig: its own camera into a square render texture.
  auto target = std::make_shared<RenderTexture>(256, 256);
  auto* rig = SceneObject::Create("Rig")->AddComponent<Camera>();
  rig->SetTargetTexture(target);
  EXPECT_EQ(rig->PixelWidth(), 256);
  // The aspect comes from the target, 256 / 256, and not from the 800 x 600 screen.
  EXPECT_FLOAT_EQ(rig->Aspect(), 1);
  EXPECT_EQ(Camera::Main(), camera) << "only the tagged one is the main camera";
  rig->SetDepth(-1);
  // Cameras are listed by depth, so the lower one comes first although it was created second.
  EXPECT_EQ(Camera::AllCameras().front(), rig);
  // Each layer is one bit of the mask, so this camera sees layer 5 and nothing else.
  rig->SetCullingMask(1u << 5);
  EXPECT_TRUE(rig->Sees(5));
  EXPECT_FALSE(rig->Sees(0));
}

TEST_F(SceneRenderingTest, TheSkyFollowsItsMaterialAndTheSunItsObject) {
  auto sky = std::make_shared<Material>("Skybox", Color{0.2f, 0.3f, 0.9f, 1});
  RenderSettings::SetSkybox(sky);
  EXPECT_EQ(RenderSettings::SkyColor(), sky->GetColor());
  RenderSettings::SetSkybox(nullptr);
  RenderSettings::SetSkyColor(Color::Red());
  EXPECT_EQ(RenderSettings::SkyColor(), Color::Red());

  SceneObject* sunObject = SceneObject::Create("Sun");
  auto* sun = sunObject->AddComponent<Light>();
  // A pitch of 90 degrees turns the forward axis from +z to straight down.
  sunObject->Transform().SetLocalEulerAngles({90, 0, 0});
  EXPECT_EQ(Light::Main(), sun);
  EXPECT_TRUE(Vector3::NearlyEqual(sun->Direction(), Vector3::Down()));
}

// ---- particles ----

namespace {
struct StoppedLog : Component, IParticleSystemStoppedReceiver {
  int stopped = 0;
  void OnParticleSystemStopped() override { ++stopped; }
};

// Emits its particles once, at time 0, and nothing afterwards. With playOnAwake off, the caller
// can finish the settings before calling Play.
ParticleSystem* Burst(SceneObject* o, int count, float lifetime) {
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->main.loop = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = lifetime;
  ps->main.playOnAwake = false;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {{0, count}};
  return ps;
}
}  // namespace

TEST_F(SceneRenderingTest, ABurstsParticlesLiveTheirLifetimeThenTheSystemReportsItHasStopped) {
  SceneObject* dust = SceneObject::Create("Dust");
  auto* log = dust->AddComponent<StoppedLog>();
  ParticleSystem* ps = Burst(dust, 12, 0.5f);
  ps->main.stopAction = ParticleStopAction::Callback;
  ps->main.gravityModifier = 1;
  // With no starting speed, a downward velocity can only come from gravity.
  ps->main.startSpeed = 0;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.gradient.keys = {{0, Color::White()}, {1, Color::Clear()}};
  int stoppedEvents = 0;
  ps->OnStopped.Add([&] { ++stoppedEvents; });
  ps->Play();
  // An age of 0.1 s is a fifth of the 0.5 s lifetime, so the alpha fades from 1 to 0.8.
  Step(0.1);

  ASSERT_EQ(ps->ParticleCount(), 12);
  EXPECT_LT(ps->Particles()[0].velocity.y, 0) << "gravity pulls";
  EXPECT_NEAR(ps->Particles()[0].color.a, 0.8f, 1e-4f) << "fading over its life";
  StepFrames(20, 0.02);  // 0.5 s: still alive before 0.5 s of age
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(log->stopped, 1);
  EXPECT_EQ(stoppedEvents, 1);
  StepFrames(10);
  EXPECT_EQ(log->stopped, 1) << "reported once";
}

TEST_F(SceneRenderingTest, RatesAndLoopingBurstsEmitOverTimeAndStopActionsEndTheEffect) {
  SceneObject* fountain = SceneObject::Create("Fountain");
  auto* ps = fountain->AddComponent<ParticleSystem>();
  ps->main.loop = true;
  ps->main.duration = 1;
  // A lifetime longer than the whole test keeps emitted particles alive, so the count is the total
  // emitted so far.
  ps->main.startLifetime = 10;
  ps->emission.rateOverTime = 20;
  ps->emission.bursts = {{0.5f, 3}};
  StepFrames(50, 0.02);  // 1 s: 20 from the rate, 3 from the burst
  EXPECT_EQ(ps->ParticleCount(), 23);
  StepFrames(50, 0.02);
  EXPECT_EQ(ps->ParticleCount(), 46) << "the burst comes back every cycle";

  SceneObject* puff = SceneObject::Create("Puff");
  ParticleSystem* once = Burst(puff, 4, 0.2f);
  once->main.stopAction = ParticleStopAction::Destroy;
  // The handle turns false once the object is destroyed, while the raw pointer could no longer be
  // used to ask.
  Handle<SceneObject> handle(puff);
  once->Play();
  // These 0.8 s outlast both the 0.5 s duration and the 0.2 s lifetime.
  StepFrames(40, 0.02);
  EXPECT_FALSE(handle) << "destroyed when done";

  // The fountain has run for 2.8 s and holds 56 + 9 = 65 particles, so the next two seconds would
  // pass 70 without the cap.
  ps->main.maxParticles = 70;
  StepFrames(100, 0.02);
  EXPECT_EQ(ps->ParticleCount(), 70) << "capped";
  // Passing true removes the living particles at once, with no frame in between.
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

// ---- trails ----

TEST_F(SceneRenderingTest, ATrailGainsPointsWhileItMovesAndLosesThemAfterItsTime) {
  SceneObject* ball = SceneObject::Create("Ball");
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->time = 1;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 30; ++i) {
    ball->Transform().Translate({0.06f, 0, 0});  // 0.06 per frame: a point every other frame
    Step(0.02);
  }
  // Two moves make 0.12, the first distance past the 0.1 minimum, so 30 frames leave 15 points.
  EXPECT_EQ(trail->PositionCount(), 15);
  Step(0.02);
  EXPECT_EQ(trail->PositionCount(), 15) << "standing still adds nothing";
  // Existing points keep ageing after this. The newest is a little over 0.8 s old after the next
  // 40 frames and past 1.2 s after 20 more.
  trail->emitting = false;
  StepFrames(40, 0.02);
  EXPECT_GT(trail->PositionCount(), 0) << "the newest points are younger than 1 s";
  StepFrames(20, 0.02);
  EXPECT_EQ(trail->PositionCount(), 0) << "every point outlived its time";
  EXPECT_TRUE(Vector3::NearlyEqual(trail->Points().empty() ? Vector3{} : trail->GetPosition(0), {}));
}
