// Prefabs from their JSON description: what each key of a part builds, what bad data does (an
// error naming the part, and the build goes on), and clones of a chunk that point into themselves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/course/ChunkBehaviour.h"
#include "game/course/CourseContent.h"
#include "game/course/ObstacleMotion.h"
#include "game/course/PrefabFactory.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "tests/support/EngineFixture.h"

using namespace Parvenza::Map;
using Platform::JsonNode;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// The same name, "turf", stands in both tables, since materials and surfaces are looked up apart.
// The values of "odd" lie outside the range on purpose, friction below 0 and bounciness above 1,
// so that reading the library has something to clamp at both ends.
constexpr const char* kLibrary = R"({
  "materials": {"turf": {"shader": "Lit", "color": "#336699", "floats": {"_Glossiness": 0.25}, "renderQueue": 2100}},
  "surfaces": {"turf": {"friction": 0.7, "bounciness": 0.2, "rollingFriction": 0.1},
               "odd": {"friction": -1, "bounciness": 3}}
})";

// GoogleTest makes a new fixture object for each test, so the library is parsed afresh each time
// and nothing a test does to the factory reaches the next one.
class PrefabFactoryTest : public EngineTest {
 protected:
  PrefabFactory factory{PrefabFactory::ReadLibrary(JsonNode::Parse(kLibrary))};
  // Positional: tag, collider kind, surface. They fill in what a part leaves out: the ramp below
  // names none of the three and still gets the tag "Ground", a collider chosen to suit its mesh,
  // and turf's friction of 0.7.
  PrefabFactory::Defaults ground{"Ground", "auto", "turf"};

  // "Test" is the label the factory puts in its error messages, and the bad data test matches on
  // it. Without `defaults` a part gets whatever a default-made Defaults holds, not the values of
  // `ground`.
  SceneObject* Build(std::string_view part, const PrefabFactory::Defaults& defaults = {}) {
    return factory.BuildPart(JsonNode::Parse(part), nullptr, defaults, "Test");
  }
};

}  // namespace

TEST_F(PrefabFactoryTest, ALibraryNamesMaterialsAndSurfacesWithTheirValues) {
  const auto& library = factory.GetLibrary();
  // An assertion that stops the test, because at() below would throw on a missing entry.
  ASSERT_EQ(library.materials.count("turf"), 1u);
  const auto& turf = library.materials.at("turf");
  EXPECT_EQ(turf->ShaderName(), "Lit");
  EXPECT_EQ(turf->name, "turf");
  EXPECT_EQ(turf->renderQueue, 2100);
  // Blue is the last pair of #336699: 0x99 is 153, and 153 / 255 gives 0.6.
  EXPECT_FLOAT_EQ(turf->GetColor().b, 0x99 / 255.0f);
  EXPECT_FLOAT_EQ(turf->GetFloat("_Glossiness"), 0.25f);
  EXPECT_FLOAT_EQ(library.surfaces.at("turf").rollingFriction, 0.1f);
  // Out of range surface values are brought into range.
  EXPECT_FLOAT_EQ(library.surfaces.at("odd").friction, 0);
  EXPECT_FLOAT_EQ(library.surfaces.at("odd").bounciness, 1);
}

// One description covers the keys together, with a child for each way of departing from the
// defaults: Lip has its own tag, Ball its own surface, Flag no collider, and Cup a collider but no
// mesh.
TEST_F(PrefabFactoryTest, APartBuildsItsMeshPoseMaterialColliderSurfaceTagAndChildren) {
  SceneObject* ramp = Build(R"({"name": "Ramp", "mesh": "slopedBox", "size": [4, 1, 6], "rise": 1.5,
      "position": [1, -0.5, 3], "rotation": [0, 90, 0], "material": "turf", "layer": 3,
      "children": [{"name": "Lip", "mesh": "box", "size": [4, 0.2, 0.2], "groundSlot": 1, "tag": "Obstacles"},
                   {"name": "Ball", "mesh": "sphere", "radius": 0.3, "surface": "odd"},
                   {"name": "Flag", "mesh": "flag", "collider": "none"},
                   {"name": "Cup", "collider": "box", "size": [0.5, 0.3, 0.5], "trigger": true, "tag": "Hole"}]})",
                            ground);
  EXPECT_EQ(ramp->Name(), "Ramp");
  EXPECT_EQ(ramp->Tag(), "Ground");
  EXPECT_EQ(ramp->Layer(), 3);
  // The position is compared exactly because 1, -0.5 and 3 have exact float values; the angles on
  // the next line get a tolerance of 0.001.
  EXPECT_EQ(ramp->Transform().LocalPosition(), (Vector3{1, -0.5f, 3}));
  EXPECT_TRUE(Vector3::NearlyEqual(ramp->Transform().LocalEulerAngles(), {0, 90, 0}, 1e-3f));
  auto* renderer = ramp->GetComponent<Platform::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // Compares the material object with the library's entry, so a part that drew with an equal copy
  // would fail here.
  EXPECT_EQ(renderer->SharedMaterial(), factory.GetLibrary().materials.at("turf"));
  // A sloped box collides as its triangles, sharing the drawn mesh.
  auto* slope = ramp->GetComponent<Platform::MeshCollider>();
  ASSERT_NE(slope, nullptr);
  EXPECT_EQ(slope->SharedMesh(), ramp->GetComponent<Platform::MeshFilter>()->SharedMesh());
  // The ramp's "material" key only decides how it looks. This 0.7 comes from the surface in
  // `ground`.
  EXPECT_FLOAT_EQ(slope->Material().friction, 0.7f);

  SceneObject* lip = ramp->FindChild("Lip");
  ASSERT_NE(lip, nullptr);
  EXPECT_EQ(lip->Tag(), "Obstacles");
  auto* box = lip->GetComponent<Platform::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Size(), (Vector3{4, 0.2f, 0.2f}));
  auto* sphere = ramp->FindChild("Ball")->GetComponent<Platform::SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_FLOAT_EQ(sphere->Radius(), 0.3f);
  // The child's own "surface" wins over the default turf, whose bounciness is 0.2. The library
  // wrote 3 for "odd", already clamped to 1 when it was read.
  EXPECT_FLOAT_EQ(sphere->Material().bounciness, 1);
  // "none" overrides the default "auto" and takes away only the collider; the next line makes sure
  // the flag still has its mesh.
  EXPECT_EQ(ramp->FindChild("Flag")->GetComponent<Platform::Collider>(), nullptr);
  EXPECT_NE(ramp->FindChild("Flag")->GetComponent<Platform::MeshFilter>(), nullptr);
  // A volume without a mesh: a trigger box of its own size.
  auto* cup = ramp->FindChild("Cup")->GetComponent<Platform::BoxCollider>();
  ASSERT_NE(cup, nullptr);
  EXPECT_TRUE(cup->IsTrigger());
  EXPECT_EQ(cup->Size(), (Vector3{0.5f, 0.3f, 0.5f}));
  EXPECT_EQ(ramp->FindChild("Cup")->GetComponent<Platform::MeshRenderer>(), nullptr);
}

// The motion sits on the parent, which has no mesh of its own, and the child Arm is carried along.
// The particles are on the same object, so one part can both move and hold an effect.
TEST_F(PrefabFactoryTest, AMovingPartIsAKinematicBodyAndAParticlePartWaitsToBePlayed) {
  SceneObject* arms =
      Build(R"({"name": "Arms", "motion": {"spin": 90, "axis": [0, 1, 0], "slide": [1, 0, 0], "period": 2},
      "children": [{"name": "Arm", "mesh": "box", "size": [2, 0.2, 0.2]}],
      "particles": {"count": 12, "lifetime": 0.5, "color": "#FF0000"}})",
            {"Obstacles", "auto", ""});
  auto* body = arms->GetComponent<Platform::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->IsKinematic());
  auto* motion = arms->GetComponent<ObstacleMotion>();
  ASSERT_NE(motion, nullptr);
  EXPECT_FLOAT_EQ(motion->spinDegreesPerSecond, 90);
  EXPECT_FLOAT_EQ(motion->slidePeriod, 2);
  auto* fx = arms->GetComponent<Platform::ParticleSystem>();
  ASSERT_NE(fx, nullptr);
  // One frame has to pass first, or an effect that starts by itself would not have had the chance
  // to do so.
  Step();
  EXPECT_FALSE(fx->IsPlaying()) << "played on demand only";
  // Stops the test if the count is wrong, since the next line reads burst 0.
  ASSERT_EQ(fx->emission.bursts.size(), 1u);
  EXPECT_EQ(fx->emission.bursts[0].count, 12);
  EXPECT_EQ(fx->main.startColor, Platform::Color::Red());

  // The arms turn and slide with the fixed steps, from their rest pose.
  StepFrames(30, 0.02);  // 0.6 s
  const double t = motion->MotionTime();
  EXPECT_NEAR(t, 0.6, 1e-9);
  // The slide is a sine of one unit along x with a period of 2 s: at t = 0.6 the phase is 0.6 / 2
  // of a full turn, 108 degrees, so x is about 0.951.
  EXPECT_NEAR(arms->Transform().LocalPosition().x, std::sin(t / 2 * 2 * 3.14159265358979), 1e-4);
  // At 90 degrees a second, 0.6 s turns the arms by 54 degrees about the up axis. A turned vector
  // is compared rather than the quaternions, because q and -q are the same rotation.
  EXPECT_TRUE(Vector3::NearlyEqual(
      arms->Transform().LocalRotation() * Vector3::Forward(),
      Platform::Quaternion::AngleAxis(static_cast<float>(90 * t), Vector3::Up()) * Vector3::Forward(),
      1e-4f));
}

// Each case breaks a part, and three things must hold: an object comes back, the expected error is
// logged, and `check` finds the fallback in place of the bad value.
TEST_F(PrefabFactoryTest, BadDataIsReportedNamingThePartAndTheRestIsBuilt) {
  struct Case {
    const char* part;
    const char* error;
    std::function<void(SceneObject&)> check;
  };
  // The fallback depends on the key. An unknown mesh or collider kind, or a negative size, leaves
  // the component out; a malformed size becomes 1, 1, 1; a scale with a zero keeps the scale at
  // one; layer 40 leaves layer 0. A case may log more than the error it names, as the one with a
  // two-number position beside its bad scale can.
  const Case cases[] = {
      {R"({"name": "P", "mesh": "pyramid", "size": [1, 1, 1]})", "mesh kind \"pyramid\" is unknown",
       [](SceneObject& o) { EXPECT_EQ(o.GetComponent<Platform::MeshFilter>(), nullptr); }},
      {R"({"name": "P", "mesh": "box", "size": [1, -2, 1]})", "needs positive sizes",
       [](SceneObject& o) { EXPECT_EQ(o.GetComponent<Platform::Collider>(), nullptr); }},
      {R"({"name": "P", "mesh": "box", "size": [1, "a", 1]})", "is not a vector of three numbers",
       [](SceneObject& o) { EXPECT_EQ(o.GetComponent<Platform::BoxCollider>()->Size(), Vector3::One()); }},
      {R"({"name": "P", "mesh": "box", "material": "marble"})", "material \"marble\" is not in the library",
       [](SceneObject& o) {
         // An unknown material must not leave the renderer without one.
         EXPECT_NE(o.GetComponent<Platform::MeshRenderer>()->SharedMaterial(), nullptr);
       }},
      {R"({"name": "P", "mesh": "box", "surface": "ice"})", "surface \"ice\" is not in the library",
       [](SceneObject& o) {
         // The parts are built with `ground`, whose turf has friction 0.7, so 0.6 shows that a
         // misspelt surface does not fall back to the default surface.
         EXPECT_FLOAT_EQ(o.GetComponent<Platform::Collider>()->Material().friction, 0.6f);
       }},
      {R"({"name": "P", "mesh": "box", "collider": "cone"})", "collider kind \"cone\" is unknown",
       [](SceneObject& o) { EXPECT_EQ(o.GetComponent<Platform::Collider>(), nullptr); }},
      {R"({"name": "P", "collider": "mesh"})", "a mesh collider needs a mesh",
       [](SceneObject& o) { EXPECT_EQ(o.GetComponent<Platform::Collider>(), nullptr); }},
      {R"({"name": "P", "position": [0, 1], "scale": [1, 0, 1]})", "\"scale\" must be positive",
       [](SceneObject& o) { EXPECT_EQ(o.Transform().LocalScale(), Vector3::One()); }},
      {R"({"name": "P", "layer": 40})", "layer 40 is not in 0-31",
       [](SceneObject& o) { EXPECT_EQ(o.Layer(), 0); }},
      {R"({"name": "P", "mesh": "cylinder", "radius": "big"})", "\"radius\" should be a number",
       [](SceneObject& o) { EXPECT_NE(o.GetComponent<Platform::MeshFilter>(), nullptr); }},
      {R"({"name": "P", "color": "#12345G", "mesh": "box"})", "is not a colour",
       [](SceneObject& o) {
         EXPECT_EQ(o.GetComponent<Platform::MeshRenderer>()->SharedMaterial()->GetColor(),
                   Platform::Color::White());
       }},
      {R"({"name": "P", "children": {"name": "Q"}})", "\"children\" should be a list",
       [](SceneObject& o) { EXPECT_TRUE(o.Children().empty()); }},
      {R"(42)", "a part is a JSON object", [](SceneObject& o) { EXPECT_TRUE(o.Components().empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    // A new capture for each case, so that an error logged by an earlier one cannot satisfy this
    // one.
    Platform::LogCapture log;
    SceneObject* built = Build(c.part, ground);
    // Must stop the test on null, because `check` takes a reference.
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, c.error))
        << ::testing::PrintToString(log.Texts(Platform::LogLevel::Error));
    // The match ends at the opening quote, before the part's name, because the last case is a bare
    // number and has no name to give.
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[Course] Test, part \""))
        << "names what it belongs to";
    c.check(*built);
  }
}

TEST_F(PrefabFactoryTest, ColoursReadAsHexOrChannels) {
  struct Case {
    const char* json;
    Platform::Color expected;
  };
  // Unlike any colour the valid cases expect, so `expected == fallback` is enough to tell which
  // cases are bad.
  const Platform::Color fallback{0.1f, 0.2f, 0.3f, 1};
  // Eight hex digits carry alpha last: 80 is 128, so alpha is 128 / 255, about 0.5. Channels out
  // of range are clamped, [2, -1, ...] becoming 1 and 0, while a colour name, a two-number list
  // and three-digit hex are refused.
  for (const Case& c :
       {Case{R"("#FF0000")", Platform::Color::Red()}, Case{R"("#00ff0080")", {0, 1, 0, 128 / 255.0f}},
        Case{"[0, 0, 1]", Platform::Color::Blue()}, Case{"[2, -1, 0.5, 0.5]", {1, 0, 0.5f, 0.5f}},
        Case{R"("red")", fallback}, Case{"[1, 1]", fallback}, Case{R"("#FFF")", fallback}}) {
    SCOPED_TRACE(c.json);
    Platform::LogCapture log;
    EXPECT_EQ(PrefabFactory::ReadColor(JsonNode::Parse(c.json), fallback, "Test"), c.expected);
    // Works both ways: the refused values must log an error and the good ones must not. The
    // clamped list counts as good, so clamping is silent.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error) > 0, c.expected == fallback);
  }
}

// The template is built once and then cloned, so the clone's references have to be moved from the
// template's parts to the matching parts of the clone.
TEST_F(PrefabFactoryTest, AChunkCloneReferencesItsOwnPartsAndAnIncompleteChunkIsLeftOut) {
  CourseContent content;
  content.factory = factory;
  const JsonNode description = JsonNode::Parse(R"({"name": "Flat",
      "ground": [{"name": "Turf", "mesh": "box", "size": [6, 1, 18], "position": [0, -0.5, 9]},
                 {"name": "Rim", "mesh": "box", "size": [0.2, 0.4, 18], "position": [3, 0, 9], "groundSlot": 1},
                 {"name": "Sign", "mesh": "box", "groundSlot": -1}],
      "holePoints": [[0, 0, 12], [1, 0, 12]], "tees": [[0, 0.12, 1], [1, 0.12, 1]], "end": [0, 0, 18]})");
  Platform::Handle<ChunkBehaviour> chunkTemplate = content.BuildChunk(description);
  ASSERT_TRUE(chunkTemplate);
  EXPECT_TRUE(chunkTemplate->Owner()->IsTemplate());
  // Two of the three ground parts count: Turf, which names no slot, and Rim with slot 1. They keep
  // the order of the list, so index 1 below is Rim.
  ASSERT_EQ(chunkTemplate->_groundRenderers.size(), 2u) << "a part of slot -1 keeps its own material";
  EXPECT_EQ(chunkTemplate->_groundRenderers[1].materialSlot, 1);
  EXPECT_EQ(chunkTemplate->holeSpawn.size(), 2u);
  EXPECT_EQ(chunkTemplate->ShooterSpawnCount(), 2);
  // Turf names no tag, so this one comes from the defaults that BuildChunk uses for ground parts,
  // which it places under a child called "Ground".
  EXPECT_EQ(chunkTemplate->Owner()->FindChild("Ground/Turf")->Tag(), "Ground");

  ChunkBehaviour* clone = Platform::Instantiate(*chunkTemplate);
  ASSERT_NE(clone, nullptr);
  // Fails on null and on a reference still pointing into the template, whose root is another
  // object.
  auto inClone = [&](SceneObject* o) { return o && o->Root() == clone->Owner(); };
  for (const auto& point : clone->holeSpawn) EXPECT_TRUE(inClone(point.Get()));
  for (const auto& tee : clone->shooterSpawn) EXPECT_TRUE(inClone(tee.Get()));
  EXPECT_TRUE(inClone(clone->endOfChunk.Get()));
  for (const auto& ground : clone->_groundRenderers) EXPECT_TRUE(inClone(ground.renderer->Owner()));
  clone->Transform().SetPosition({0, 0, 36});
  // The end lies 18 along the chunk, so a clone moved to 36 ends at 54. A clone still pointing at
  // the template's end would answer 18.
  EXPECT_EQ(clone->EndPosition(), (Vector3{0, 0, 54}));
  EXPECT_EQ(chunkTemplate->EndPosition(), (Vector3{0, 0, 18})) << "the template did not move";

  Platform::LogCapture log;
  for (const char* missing : {"holePoints", "tees", "end"}) {
    // A fresh copy for each pass, so that just one key is missing at a time.
    JsonNode incomplete = description.Clone();
    incomplete.Remove(missing);
    EXPECT_FALSE(content.BuildChunk(incomplete)) << missing;
  }
  // The message names all three keys whichever is absent, so the three passes log the same text
  // three times.
  EXPECT_EQ(log.Count(Platform::LogLevel::Error, "Chunk \"Flat\" needs \"holePoints\", \"tees\" and \"end\""),
            3);
}
