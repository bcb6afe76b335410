/*
 * Runs the camera rig, the two rotators and the racers' labels frame by frame and compares the
 * resulting transforms with expected values. A camera test builds its rig over a fresh player,
 * picks a framing with a call such as StartCooldown and then steps; the camera moves once
 * StartServices has been called, whether before or after that choice. The globe is driven by fed
 * pointer events, with a Step after them to let it react. The last test runs no frames and checks
 * the tuning numbers alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/presentation/CameraController.h"
#include "game/presentation/CameraRigFactory.h"
#include "game/presentation/LookAt.h"
#include "game/presentation/ManualRotator.h"
#include "game/presentation/RacerFactory.h"
#include "game/presentation/Rotator.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/UI.h"
#include "tests/game/presentation/PresentationTest.h"

namespace {

using Parvenza::CameraController;
using Parvenza::CameraRigFactory;
using Parvenza::CameraRigSettings;
using Platform::SceneObject;
using Platform::Vector3;

using Framing = CameraController::Framing;

class CameraTest : public PresentationTest {
 protected:
  // Keeps the new player in the fixture so that a test can move it later. A second call in one
  // test would replace that pointer while the first rig still belonged to the old player.
  CameraController& Rig() {
    player = SceneObject::Create("Player");
    return *CameraRigFactory::Build(player, settings);
  }
  Vector3 CameraPosition(CameraController& rig) { return rig.CameraNode()->Transform().Position(); }
  // Element 0 is the place the camera goes to, element 1 the point its pivot goes to. The world
  // position is read at the moment of the call, so an anchor that follows the player gives a new
  // value once the player has moved.
  Vector3 Anchor(CameraController& rig, Framing framing, int element) {
    return rig.Anchors(framing)[element]->Transform().Position();
  }

  // Left at its defaults. The follow test takes its expected offset from here, and the last test
  // checks these values beside the loaded ones.
  CameraRigSettings settings;
  SceneObject* player = nullptr;
};

TEST_F(CameraTest, TheCameraGlidesToEachFramingAndFacesItsPivot) {
  StartServices();
  CameraController& rig = Rig();
  ASSERT_NE(rig.CameraNode(), nullptr);
  // The rig is built with the camera already on the home anchor, before any frame has run.
  EXPECT_TRUE(Vector3::NearlyEqual(CameraPosition(rig), Anchor(rig, Framing::Homescreen, 0)));

  // Homescreen comes last because the camera starts there: as the first case it would have no
  // distance to cover, and the check for a glide would fail.
  for (auto [framing, move] : {std::pair{Framing::FakeLoad, &CameraController::FakeLoad},
                               std::pair{Framing::StartGame, &CameraController::StartCooldown},
                               std::pair{Framing::EndGame, &CameraController::EndFight},
                               std::pair{Framing::Homescreen, &CameraController::InitGame}}) {
    SCOPED_TRACE(static_cast<int>(framing));
    (rig.*move)();
    // The target and the look-at point change inside the call itself; the camera and the pivot
    // catch up over the following frames.
    EXPECT_EQ(rig.Target(), rig.Anchors(framing)[0].Get());
    EXPECT_EQ(rig.LookAt(), rig.Anchors(framing)[1].Get());
    Step();
    EXPECT_FALSE(Vector3::NearlyEqual(CameraPosition(rig), Anchor(rig, framing, 0), 0.05f)) << "a glide, not a cut";
    StepFrames(240);  // 4 s, many smooth times
    EXPECT_TRUE(Vector3::NearlyEqual(CameraPosition(rig), Anchor(rig, framing, 0), 0.01f));
    EXPECT_TRUE(Vector3::NearlyEqual(rig.Pivot()->Transform().Position(), Anchor(rig, framing, 1), 0.01f));
    const Vector3 toPivot = (Anchor(rig, framing, 1) - CameraPosition(rig)).Normalized();
    EXPECT_TRUE(Vector3::NearlyEqual(rig.CameraNode()->Transform().Forward(), toPivot, 0.01f));
  }
}

TEST_F(CameraTest, TheCameraLooksWhereThePivotWasBeforeThisFramesMove) {
  StartServices();
  CameraController& rig = Rig();
  rig.StartCooldown();
  // Three frames in, the glide is under way and far from settled, so one more frame still moves
  // the pivot by a measurable amount.
  StepFrames(3);
  const Vector3 pivotBefore = rig.Pivot()->Transform().Position();
  const Vector3 cameraBefore = CameraPosition(rig);
  Step();
  // Guards the next check: if the pivot had hardly moved, its old and new positions would give the
  // same direction and the order of aiming and moving could not be told apart.
  EXPECT_FALSE(Vector3::NearlyEqual(rig.Pivot()->Transform().Position(), pivotBefore, 1e-3f));
  // Both ends of the expected direction were sampled before the Step, so the camera must take its
  // aim from the old positions and move afterwards.
  EXPECT_TRUE(Vector3::NearlyEqual(rig.CameraNode()->Transform().Forward(), (pivotBefore - cameraBefore).Normalized(), 1e-3f));
}

TEST_F(CameraTest, TheCameraStaysStillUntilTheServicesAreInitialised) {
  CameraController& rig = Rig();
  // The framing is chosen while the services are still down. It must be remembered, since nothing
  // selects it again after StartServices.
  rig.StartCooldown();
  const Vector3 start = CameraPosition(rig);
  StepFrames(30);
  EXPECT_TRUE(Vector3::NearlyEqual(CameraPosition(rig), start));
  StartServices();
  StepFrames(30);
  EXPECT_FALSE(Vector3::NearlyEqual(CameraPosition(rig), start, 0.1f));
}

TEST_F(CameraTest, AnchorsUnderThePlayerMakeTheCameraFollowIt) {
  StartServices();
  CameraController& rig = Rig();
  rig.StartCooldown();
  // Lets the first glide settle, so that the later movement comes from the player alone.
  StepFrames(240);
  player->Transform().SetPosition({0, 0, 30});
  StepFrames(240);
  // Index 2 is the framing StartCooldown selects. The player moved 30 along z with no turn, so the
  // settled camera must stand at the configured offset plus (0, 0, 30).
  EXPECT_TRUE(Vector3::NearlyEqual(CameraPosition(rig), settings.framings[2].camera + Vector3{0, 0, 30}, 0.01f));
}

TEST_F(PresentationTest, RotatorTurnsByItsSpeedEveryFrameWhateverTheFrameTime) {
  struct Case {
    bool y, z;
    Vector3 axis;
  };
  for (const Case& c : {Case{true, false, Vector3::Up()}, Case{false, true, Vector3::Forward()}}) {
    SCOPED_TRACE(c.y ? "y" : "z");
    auto* node = SceneObject::Create("Windmill");
    node->AddComponent<Parvenza::Rotator>(c.y, c.z, 3.0f);
    StepFrames(5, 1.0 / 60);
    // Ten frames at 3 degrees make 30, although five of them last six times as long. A speed per
    // second would give 3 * (5/60 + 5/10) = 1.75 degrees instead.
    StepFrames(5, 1.0 / 10);
    EXPECT_TRUE(Platform::Quaternion::NearlyEqual(node->Transform().LocalRotation(),
                                                  Platform::Quaternion::AngleAxis(30, c.axis)));
    Platform::Destroy(node);
  }
}

TEST_F(PresentationTest, TheGlobeStandsStillUntilReleasedThenEasesIntoItsIdleSpin) {
  auto* globe = SceneObject::Create("Earth")->AddComponent<Parvenza::ManualRotator>();
  // Three of these values return in the checks below: 0.2 is the idle speed the globe settles at,
  // 0.25 the degrees turned per dragged pixel (80 * 0.25 = 20), and 6 the speed of a throw.
  globe->SetTuning(0.5f, 0.2f, 1, 0.25f, 6);
  const auto rest = globe->Transform().LocalRotation();
  StepFrames(60);
  EXPECT_EQ(globe->CurrentMode(), Parvenza::ManualRotator::Mode::MANUAL);
  EXPECT_TRUE(Platform::Quaternion::NearlyEqual(globe->Transform().LocalRotation(), rest));

  // A drag of 80 pixels to the right turns it 20 degrees back about its vertical axis.
  Platform::Input::FeedPointerDown(0, {100, 300});
  // The press gets a frame of its own, so the move that follows is measured from x = 100.
  Step();
  Platform::Input::FeedPointerMove(0, {180, 300});
  Step();
  // DeltaAngle brings the angle into the range around zero: a Euler angle of 340 reads as -20.
  EXPECT_NEAR(Platform::Mathf::DeltaAngle(0, globe->Transform().LocalEulerAngles().y), -20, 0.01f);
  Platform::Input::FeedPointerUp(0, {180, 300});
  Step();
  EXPECT_EQ(globe->CurrentMode(), Parvenza::ManualRotator::Mode::AUTO);
  StepFrames(240);
  EXPECT_NEAR(globe->Speed(), 0.2f, 1e-3f);

  // A throw spins it fast in the throw's direction, then back to the idle spin.
  globe->Throw(-3);
  // Just the sign of the argument counts: -3 gives -6, the tuned throw speed, and it applies at
  // once without a Step.
  EXPECT_FLOAT_EQ(globe->Speed(), -6);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info, "delta:-3"));
  StepFrames(240);
  EXPECT_NEAR(globe->Speed(), 0.2f, 1e-3f);
  globe->Throw(0);
  EXPECT_FLOAT_EQ(globe->Speed(), 6) << "a throw of 0 counts as positive";
}

TEST_F(PresentationTest, AQuickTapAlsoLetsTheGlobeGo) {
  auto* globe = SceneObject::Create("Earth")->AddComponent<Parvenza::ManualRotator>();
  Platform::Input::FeedPointerDown(0, {100, 300});
  // Press and release arrive before the same Step, so no frame passes with the finger down. The
  // release must still switch the globe to AUTO.
  Platform::Input::FeedPointerUp(0, {100, 300});
  Step();
  EXPECT_EQ(globe->CurrentMode(), Parvenza::ManualRotator::Mode::AUTO);
}

TEST_F(PresentationTest, ALabelTurnsToTheCameraAndStaysUpright) {
  auto* camera = SceneObject::Create("Main Camera");
  camera->SetTag(Platform::Camera::kMainCameraTag);
  camera->AddComponent<Platform::Camera>();
  // High above the label and off to +x. The expected forward of (-1, 0, 0) ignores the height of
  // 25; a label that pitched towards the camera would fail both checks.
  camera->Transform().SetPosition({10, 25, 0});
  auto* label = SceneObject::Create("Label");
  label->AddComponent<Parvenza::LookAt>();
  Step();
  // Forward away from the camera, as the camera looks: a canvas turned the other way reads mirrored.
  EXPECT_TRUE(Vector3::NearlyEqual(label->Transform().Forward(), {-1, 0, 0}, 1e-4f));
  EXPECT_TRUE(Vector3::NearlyEqual(label->Transform().Up(), {0, 1, 0}, 1e-4f));
}

TEST_F(PresentationTest, LabelsOfRacersSideBySideStayOverTheirOwnRacerWithoutOverlapping) {
  // Five racers on the tee line, 0.6 m apart, seen along the line from about eye height (the
  // race camera) and from behind and above (a wider view).
  const struct {
    const char* view;
    Vector3 camera;
  } views[] = {{"along the line", {-3.6f, 2.4f, 3.6f}}, {"from behind", {-6, 4, 0}}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.view);
    auto* camera = SceneObject::Create("Main Camera");
    camera->SetTag(Platform::Camera::kMainCameraTag);
    auto* lens = camera->AddComponent<Platform::Camera>();
    camera->Transform().SetPosition(v.camera);
    // Aims at a point 1.2 m above the origin, so the row of racers, which is centred on x = 0,
    // stays in view from both places.
    camera->Transform().SetRotation(Platform::Quaternion::LookRotation(Vector3{0, 1.2f, 0} - v.camera));
    std::vector<Parvenza::Animations::CharacterAnimator*> racers;
    for (int i = 0; i < 5; ++i) {
      racers.push_back(Parvenza::RacerFactory::Spawn(i == 0 ? Parvenza::RacerFactory::Kind::Player
                                                            : Parvenza::RacerFactory::Kind::Opponent));
      // Spreads the five along x from -1.2 to 1.2, symmetric about the middle racer at 0.
      racers.back()->Transform().SetPosition({-1.2f + 0.6f * static_cast<float>(i), 0.12f, 1.5f});
    }
    // The player carries no flag: its label shows no blank flag beside the name.
    auto texture = std::make_shared<Platform::Texture2D>(3, 2);
    for (std::size_t i = 1; i < racers.size(); ++i)
      racers[i]->SetCharacterFlag(Platform::Sprite::Create(texture, {0, 0, 3, 2}, {0.5f, 0.5f}));
    StepFrames(3);
    EXPECT_FALSE(racers[0]->FlagPicture()->Enabled());
    EXPECT_TRUE(racers[1]->FlagPicture()->Enabled());
    struct Box {
      float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (auto* racer : racers) {
      const auto corners = racer->CharacterUi()->GetComponent<Platform::RectTransform>()->GetWorldCorners();
      // Starts inside out, so the first projected corner sets all four sides and the others can
      // only widen the box.
      Box box{1e9f, 1e9f, -1e9f, -1e9f};
      for (const Vector3& corner : corners) {
        const Vector3 p = lens->WorldToScreenPoint(corner);
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
      }
      // Read left to right: the rectangle's right edge on the right of the screen.
      EXPECT_GT(lens->WorldToScreenPoint(corners[3]).x, lens->WorldToScreenPoint(corners[0]).x);
      // Over its own racer: the racer's head lies under the label, horizontally within it.
      const Vector3 head = lens->WorldToScreenPoint(racer->Transform().Position() + Vector3{0, 1.9f, 0});
      EXPECT_GT(head.x, box.x0);
      EXPECT_LT(head.x, box.x1);
      // Screen y grows upwards, so y0 is the label's lower edge and must lie above the head.
      EXPECT_GT(box.y0, head.y);
      // Readable: its text at least 14 pixels high on the 1280-pixel tall screen.
      EXPECT_GT(box.y1 - box.y0, 14.0f);
      boxes.push_back(box);
    }
    for (std::size_t a = 0; a < boxes.size(); ++a)
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        // Two boxes are apart when a gap separates them on at least one axis; touching edges count
        // as apart.
        const bool apart = boxes[a].x1 <= boxes[b].x0 || boxes[b].x1 <= boxes[a].x0 || boxes[a].y1 <= boxes[b].y0 ||
                           boxes[b].y1 <= boxes[a].y0;
        EXPECT_TRUE(apart) << "labels " << a << " and " << b;
      }
    for (auto* racer : racers) Platform::Destroy(racer->Owner());
    Platform::Destroy(camera);
    // Destruction completes with the frame. Without this the next view would start with the old
    // racers and a second object tagged as the main camera.
    Step();
  }
}

}  // namespace

TEST_F(CameraTest, TheHomeFramingShowsTheWholeGolferSmallWithTheCourseBehind) {
  // The golfer stands about two metres tall; seen from the home framing the figure takes well
  // under half the view's height, and the camera looks down the course (+x) past it.
  constexpr float kFigureHeight = 2.0f;
  // Holds the loaded settings for the whole test, because the loop below works on raw pointers.
  const auto shipped = CameraRigSettings::Load();
  for (const CameraRigSettings* tuning : {&settings, shipped.get()}) {
    SCOPED_TRACE(tuning == &settings ? "defaults" : "shipped");
    // This Framing is the settings' pair of points, not the enum aliased above; the enum's value
    // serves as the index.
    const CameraRigSettings::Framing& home = tuning->framings[static_cast<int>(Framing::Homescreen)];
    const float distance = (home.camera - home.lookAt).Magnitude();
    // The angle the figure fills when seen from its mid-height: twice the arctangent of half its
    // height over the distance. At 5 m that is 2 * atan(0.2), about 22.6 degrees, which would pass
    // with a field of view of 60 (limit 24).
    const float degrees = 2 * std::atan(kFigureHeight / 2 / distance) * 180 / 3.14159265f;
    EXPECT_LT(degrees, 0.4f * tuning->fieldOfView) << "distance " << distance;
    EXPECT_LT(home.camera.x, 0) << "behind the start of the course";
    EXPECT_GE(home.lookAt.x, 0);
  }
}
