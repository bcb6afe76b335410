/*
 * Checks the path from a figure's JSON text to a posed object in the scene. JsonNode::Parse feeds
 * FigureDescription::FromJson, which returns a description or fills in an error;
 * FigureFactory::Build turns the description into an object, and Platform::Instantiate makes the
 * copy that most of the tests step and measure. FigureFactory::Load goes the whole way from a
 * resource path and keeps what it built, so the tests that use the factory run on
 * PresentationTest, which empties that cache around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/presentation/FigureDescription.h"
#include "game/presentation/FigureFactory.h"
#include "game/presentation/FigurePose.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "tests/game/presentation/PresentationTest.h"

namespace {

using Parvenza::FigureDescription;
using Parvenza::FigureFactory;
using Platform::JsonNode;
using Platform::SceneObject;

// Below the first row, each row breaks a single rule in an otherwise acceptable description, so
// the message points to that rule. The order of parts matters: a parent has to be listed before
// its child, which is why A under B fails although B follows.
TEST(FigureDescription, RefusesADescriptionThatBreaksARuleAndSaysWhich) {
  struct Case {
    const char* json;
    // A fragment of the expected message, so the wording around it may change without failing the
    // test.
    const char* reason;
  };
  const std::vector<Case> cases = {
      {R"([1])", "must be a JSON object"},
      {R"({"parts": [{"name": "A"}]})", "has no name"},
      {R"({"name": "F", "parts": []})", "\"parts\" must be a non-empty array"},
      {R"({"name": "F", "parts": [{"mesh": "box"}]})", "a part has no name"},
      {R"({"name": "F", "parts": [{"name": "A"}, {"name": "A"}]})", "part \"A\": the name is used twice"},
      {R"({"name": "F", "parts": [{"name": "A", "parent": "B"}, {"name": "B"}]})", "is not an earlier part"},
      {R"({"name": "F", "parts": [{"name": "A", "mesh": "torus"}]})", "unknown mesh \"torus\""},
      {R"({"name": "F", "parts": [{"name": "A", "size": [1, 0, 1]}]})", "must be above 0"},
      {R"({"name": "F", "parts": [{"name": "A", "size": [1, 1]}]})", "\"size\" must be an array of 3 numbers"},
      {R"({"name": "F", "parts": [{"name": "A", "offset": [0, "up", 0]}]})", "\"offset\" must be an array"},
      {R"({"name": "F", "parts": [{"name": "A", "color": "red"}]})", "\"color\" must be"},
      {R"({"name": "F", "parts": [{"name": "A", "segments": 2}]})", "\"segments\" must be a whole number"},
      {R"({"name": "F", "parts": [{"name": "A", "segments": 6.5}]})", "\"segments\" must be a whole number"},
      {R"({"name": "F", "parts": [{"name": "A"}], "bindings": [{"part": "B", "channel": "X"}]})", "no such part"},
      {R"({"name": "F", "parts": [{"name": "A"}], "bindings": [{"part": "A"}]})", "no channel"},
      {R"({"name": "F", "parts": [{"name": "A"}], "bindings": {}})", "\"bindings\" must be an array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(FigureDescription::FromJson(JsonNode::Parse(c.json), &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(FigureDescription, ReadsHexColours) {
  struct Case {
    const char* text;
    bool ok;
    Platform::Color color;
  };
  // Six digits give an alpha of 1 and eight carry their own: 80 in hex is 128, so alpha is 128 /
  // 255 = 0.502. Digits count in either case. The refused rows lack the #, have four digits, hold
  // a letter beyond F, or are empty.
  for (const Case& c : {Case{"#FF0000", true, {1, 0, 0, 1}}, Case{"#00ff0080", true, {0, 1, 0, 128 / 255.0f}},
                        Case{"#000000", true, {0, 0, 0, 1}}, Case{"FF0000", false, {}}, Case{"#FF00", false, {}},
                        Case{"#GG0000", false, {}}, Case{"", false, {}}}) {
    SCOPED_TRACE(c.text);
    auto color = Parvenza::ParseHexColor(c.text);
    ASSERT_EQ(color.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_NEAR(color->r, c.color.r, 1e-6f);
    EXPECT_NEAR(color->g, c.color.g, 1e-6f);
    EXPECT_NEAR(color->b, c.color.b, 1e-6f);
    EXPECT_NEAR(color->a, c.color.a, 1e-6f);
  }
}

TEST_F(PresentationTest, EveryShippedFigureBuilds) {
  const auto folder = std::filesystem::path(PARVENZA_RESOURCES_DIR) / "Characters" / "Figures";
  int figures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    // Resource paths carry no extension, so Golfer.json is loaded as Characters/Figures/Golfer.
    const std::string path = "Characters/Figures/" + entry.path().stem().string();
    SCOPED_TRACE(path);
    std::string error;
    auto figure = FigureDescription::Load(path, &error);
    ASSERT_TRUE(figure) << error;
    SceneObject* built = FigureFactory::Build(*figure);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetComponentsInChildren<Platform::MeshRenderer>(true).empty(), false);
    ++figures;
  }
  // Without a minimum, a folder with no .json entries would pass with nothing built.
  EXPECT_GE(figures, 4);
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
}

// The offsets stack the parts: half the base (0.25) plus half the pole (1.5) is 1.75, and 1.5 plus
// half the ball (0.2) is 1.7. A part's size must stay out of its children's placing: if the base's
// height of 0.5 scaled them, the socket would not end up at 1.75 + 1.7 = 3.45.
TEST_F(PresentationTest, PartsAreBuiltAtTheirSizeUnderTheirParents) {
  auto figure = FigureDescription::FromJson(JsonNode::Parse(R"({"name": "Totem", "parts": [
      {"name": "Base", "mesh": "box", "size": [2, 0.5, 1], "color": "#336699"},
      {"name": "Pole", "parent": "Base", "mesh": "cylinder", "size": [0.2, 3, 0.2], "offset": [0, 1.75, 0]},
      {"name": "Ball", "parent": "Pole", "mesh": "sphere", "size": [0.6, 0.4, 0.6], "offset": [0, 1.7, 0]},
      {"name": "Arm", "parent": "Pole", "mesh": "capsule", "size": [0.2, 1.2, 0.1], "rotation": [0, 0, 90]},
      {"name": "Hat", "parent": "Ball", "mesh": "cone", "size": [0.5, 0.5, 0.5], "segments": 5},
      {"name": "Socket", "parent": "Ball"}]})"));
  ASSERT_TRUE(figure);
  SceneObject* totem = Platform::Instantiate(*FigureFactory::Build(*figure));
  struct Case {
    const char* part;
    Platform::Vector3 size;
  };
  // Sizes are read from the mesh's own bounds, so the arm's turn of 90 degrees does not swap its
  // axes. The five-sided hat needs the tolerance: a regular pentagon of radius 0.25 can measure
  // 0.25 * (1 + cos 36 degrees) = 0.452 instead of 0.5, which is 0.048 short and within 0.06.
  for (const Case& c : {Case{"Base", {2, 0.5f, 1}}, Case{"Pole", {0.2f, 3, 0.2f}}, Case{"Ball", {0.6f, 0.4f, 0.6f}},
                        Case{"Arm", {0.2f, 1.2f, 0.1f}}, Case{"Hat", {0.5f, 0.5f, 0.5f}}}) {
    SCOPED_TRACE(c.part);
    SceneObject* part = FigureFactory::FindPart(*totem, c.part);
    ASSERT_NE(part, nullptr);
    auto* filter = part->GetComponent<Platform::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    // Round shapes with few sides fall a little inside their size across the flats.
    EXPECT_TRUE(Platform::Vector3::NearlyEqual(filter->SharedMesh()->GetBounds().Size(), c.size, 0.06f));
    EXPECT_TRUE(filter->SharedMesh()->IsValid());
  }
  SceneObject* socket = FigureFactory::FindPart(*totem, "Socket");
  ASSERT_NE(socket, nullptr);
  EXPECT_EQ(socket->GetComponent<Platform::MeshFilter>(), nullptr) << "a part without mesh is a pivot";
  EXPECT_TRUE(Platform::Vector3::NearlyEqual(socket->Transform().Position(), {0, 3.45f, 0}));
  EXPECT_EQ(FigureFactory::FindPart(*totem, "Base")->GetComponent<Platform::MeshRenderer>()->SharedMaterial()->GetColor().b,
            0x99 / 255.0f);
}

TEST_F(PresentationTest, TheSwingChannelTurnsTheArmsAndTheClubFromTheirRestPose) {
  SceneObject* golfer = Platform::Instantiate(*FigureFactory::Load("Characters/Figures/Golfer"));
  SceneObject* club = Platform::Instantiate(*FigureFactory::Load("Characters/Figures/Club"));
  // Mounting hangs the club on the golfer, so the arms' swing carries the club head and its height
  // can be measured below.
  ASSERT_TRUE(FigureFactory::Mount(*golfer, "ClubSocket", club));
  auto* animator = golfer->GetComponent<Platform::Animator>();
  ASSERT_NE(animator, nullptr);
  SceneObject* swing = FigureFactory::FindPart(*golfer, "Swing");
  SceneObject* head = FigureFactory::FindPart(*club, "ClubHead");
  ASSERT_TRUE(swing && head);

  animator->Play("Blend Tree");
  struct Case {
    float blend;
    float angle;  // ClubAngle of the blend tree's clips
  };
  // The clip angles are blended in proportion: -0.5 lies halfway between 0 and -150 degrees, hence
  // -75. The targets stay within the -180 to 180 that atan2 covers, so no angle wraps round.
  for (const Case& c : {Case{0, 0}, Case{-1, -150}, Case{-0.5f, -75}, Case{1, 160}}) {
    SCOPED_TRACE(c.blend);
    animator->SetFloat("Blend", c.blend);
    Step();
    EXPECT_NEAR(AngleAboutZ(swing->Transform().LocalRotation()), c.angle, 0.5f);
  }
  // Drawn back, the club head is high above the ground; at address it is near the ground.
  animator->SetFloat("Blend", -1);
  Step();
  const float drawnBack = head->Transform().Position().y;
  animator->SetFloat("Blend", 0);
  Step();
  const float address = head->Transform().Position().y;
  EXPECT_LT(address, 0.15f);
  EXPECT_GT(drawnBack, 1.0f);
}

// The description names no controller, so nothing drives the Wave channel. Its binding would both
// turn and move the cloth, and the offset of 2 has to survive three frames unchanged.
TEST_F(PresentationTest, WithoutAnAnimatorTheFigureStaysAtRest) {
  auto figure = FigureDescription::FromJson(JsonNode::Parse(R"({"name": "Flag", "parts": [
      {"name": "Cloth", "mesh": "box", "size": [1, 1, 0.05], "offset": [0, 2, 0]}],
      "bindings": [{"part": "Cloth", "channel": "Wave", "rotate": [0, 1, 0], "move": [0, 1, 0]}]})"));
  ASSERT_TRUE(figure);
  SceneObject* flag = Platform::Instantiate(*FigureFactory::Build(*figure));
  StepFrames(3);
  SceneObject* cloth = FigureFactory::FindPart(*flag, "Cloth");
  EXPECT_TRUE(Platform::Vector3::NearlyEqual(cloth->Transform().LocalPosition(), {0, 2, 0}));
  EXPECT_TRUE(Platform::Quaternion::NearlyEqual(cloth->Transform().LocalRotation(), Platform::Quaternion::Identity()));
}

TEST_F(PresentationTest, AFigureThatCannotBeReadOrPlayedIsNotBuilt) {
  EXPECT_EQ(FigureFactory::Load("Characters/Figures/Nobody"), nullptr);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "no figure at \"Characters/Figures/Nobody\""));
  auto figure = FigureDescription::FromJson(
      JsonNode::Parse(R"({"name": "Ghost", "controller": "Animation/Missing", "parts": [{"name": "A"}]})"));
  // Reading succeeds because the controller's path is not looked up there; the missing controller
  // only comes out in Build.
  ASSERT_TRUE(figure);
  EXPECT_EQ(FigureFactory::Build(*figure), nullptr);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "\"Ghost\" plays the controller \"Animation/Missing\""));
}

TEST_F(PresentationTest, ALoadedFigureIsBuiltOnceAndItsShapesAreShared) {
  SceneObject* first = FigureFactory::Load("Characters/Figures/Golfer");
  EXPECT_EQ(FigureFactory::Load("Characters/Figures/Golfer"), first);
  SceneObject* a = Platform::Instantiate(*first);
  SceneObject* b = Platform::Instantiate(*first);
  // The left leg of one copy is compared with the right leg of the other, so sharing must go by
  // shape and not by part name or copy.
  auto* legA = FigureFactory::FindPart(*a, "LegL")->GetComponent<Platform::MeshFilter>();
  auto* legB = FigureFactory::FindPart(*b, "LegR")->GetComponent<Platform::MeshFilter>();
  EXPECT_EQ(legA->SharedMesh(), legB->SharedMesh()) << "equal shapes share one mesh";
}

}  // namespace
