#include <gtest/gtest.h>

#include <cmath>

#include "game/presentation/CameraController.h"
#include "game/presentation/CameraRigFactory.h"
#include "game/presentation/LookAt.h"
#include "game/presentation/ManualRotator.h"
#include "game/presentation/Rotator.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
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
  CameraController& Rig() {
    player = SceneObject::Create("Player");
    return *CameraRigFactory::Build(player, settings);
  }
  Vector3 CameraPosition(CameraController& rig) { return rig.CameraNode()->Transform().Position(); }
  Vector3 Anchor(CameraController& rig, Framing framing, int element) {
    return rig.Anchors(framing)[element]->Transform().Position();
  }

  CameraRigSettings settings;
  SceneObject* player = nullptr;
};

TEST_F(CameraTest, TheCameraGlidesToEachFramingAndFacesItsPivot) {
  StartServices();
  CameraController& rig = Rig();
  ASSERT_NE(rig.CameraNode(), nullptr);
  EXPECT_TRUE(Vector3::NearlyEqual(CameraPosition(rig), Anchor(rig, Framing::Homescreen, 0)));

  for (auto [framing, move] : {std::pair{Framing::FakeLoad, &CameraController::FakeLoad},
                               std::pair{Framing::StartGame, &CameraController::StartCooldown},
                               std::pair{Framing::EndGame, &CameraController::EndFight},
                               std::pair{Framing::Homescreen, &CameraController::InitGame}}) {
    SCOPED_TRACE(static_cast<int>(framing));
    (rig.*move)();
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
  StepFrames(3);
  const Vector3 pivotBefore = rig.Pivot()->Transform().Position();
  const Vector3 cameraBefore = CameraPosition(rig);
  Step();
  EXPECT_FALSE(Vector3::NearlyEqual(rig.Pivot()->Transform().Position(), pivotBefore, 1e-3f));
  EXPECT_TRUE(Vector3::NearlyEqual(rig.CameraNode()->Transform().Forward(), (pivotBefore - cameraBefore).Normalized(), 1e-3f));
}

TEST_F(CameraTest, TheCameraStaysStillUntilTheServicesAreInitialised) {
  CameraController& rig = Rig();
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
  StepFrames(240);
  player->Transform().SetPosition({0, 0, 30});
  StepFrames(240);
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
    StepFrames(5, 1.0 / 10);
    EXPECT_TRUE(Platform::Quaternion::NearlyEqual(node->Transform().LocalRotation(),
                                                  Platform::Quaternion::AngleAxis(30, c.axis)));
    Platform::Destroy(node);
  }
}

TEST_F(PresentationTest, TheGlobeStandsStillUntilReleasedThenEasesIntoItsIdleSpin) {
  auto* globe = SceneObject::Create("Earth")->AddComponent<Parvenza::ManualRotator>();
  globe->SetTuning(0.5f, 0.2f, 1, 0.25f, 6);
  const auto rest = globe->Transform().LocalRotation();
  StepFrames(60);
  EXPECT_EQ(globe->CurrentMode(), Parvenza::ManualRotator::Mode::MANUAL);
  EXPECT_TRUE(Platform::Quaternion::NearlyEqual(globe->Transform().LocalRotation(), rest));

  // A drag of 80 pixels to the right turns it 20 degrees back about its vertical axis.
  Platform::Input::FeedPointerDown(0, {100, 300});
  Step();
  Platform::Input::FeedPointerMove(0, {180, 300});
  Step();
  EXPECT_NEAR(Platform::Mathf::DeltaAngle(0, globe->Transform().LocalEulerAngles().y), -20, 0.01f);
  Platform::Input::FeedPointerUp(0, {180, 300});
  Step();
  EXPECT_EQ(globe->CurrentMode(), Parvenza::ManualRotator::Mode::AUTO);
  StepFrames(240);
  EXPECT_NEAR(globe->Speed(), 0.2f, 1e-3f);

  // A throw spins it fast in the throw's direction, then back to the idle spin.
  globe->Throw(-3);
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
  Platform::Input::FeedPointerUp(0, {100, 300});
  Step();
  EXPECT_EQ(globe->CurrentMode(), Parvenza::ManualRotator::Mode::AUTO);
}

TEST_F(PresentationTest, ALabelTurnsToTheCameraAndStaysUpright) {
  auto* camera = SceneObject::Create("Main Camera");
  camera->SetTag(Platform::Camera::kMainCameraTag);
  camera->AddComponent<Platform::Camera>();
  camera->Transform().SetPosition({10, 25, 0});
  auto* label = SceneObject::Create("Label");
  label->AddComponent<Parvenza::LookAt>();
  Step();
  EXPECT_TRUE(Vector3::NearlyEqual(label->Transform().Forward(), {1, 0, 0}, 1e-4f));
  EXPECT_TRUE(Vector3::NearlyEqual(label->Transform().Up(), {0, 1, 0}, 1e-4f));
}

}  // namespace

TEST_F(CameraTest, TheHomeFramingShowsTheWholeGolferSmallWithTheCourseBehind) {
  // The golfer stands about two metres tall; seen from the home framing the figure takes well
  // under half the view's height, and the camera looks down the course (+x) past it.
  constexpr float kFigureHeight = 2.0f;
  const auto shipped = CameraRigSettings::Load();
  for (const CameraRigSettings* tuning : {&settings, shipped.get()}) {
    SCOPED_TRACE(tuning == &settings ? "defaults" : "shipped");
    const CameraRigSettings::Framing& home = tuning->framings[static_cast<int>(Framing::Homescreen)];
    const float distance = (home.camera - home.lookAt).Magnitude();
    const float degrees = 2 * std::atan(kFigureHeight / 2 / distance) * 180 / 3.14159265f;
    EXPECT_LT(degrees, 0.4f * tuning->fieldOfView) << "distance " << distance;
    EXPECT_LT(home.camera.x, 0) << "behind the start of the course";
    EXPECT_GE(home.lookAt.x, 0);
  }
}
