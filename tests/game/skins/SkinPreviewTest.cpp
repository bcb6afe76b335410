/*
 * Checks the preview rigs that a SkinSystem sets up for its skins: what each rig holds, how a club
 * change reaches the character previews, and how the rigs and the single showcase camera are
 * switched. Each test starts from Previews(), which fills the fixture's members, builds the
 * catalogue and runs Init(), so the rigs exist before the first assertion. The tests read the rigs
 * through SkinCameras() and address them by position, with characters first, then clubs, then
 * balls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/Rotator.h"
#include "game/skins/SkinCamera.h"
#include "game/skins/SkinSystem.h"
#include "game/skins/SkinSystemFactory.h"
#include "platform/Animation.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "tests/game/skins/FakeBall.h"
#include "tests/game/skins/SkinsTest.h"

namespace {

using Parvenza::Skins::SkinCamera;
using Parvenza::Skins::SkinSystem;
using Platform::SceneObject;
using Platform::Vector3;

// Keeps the skins as members so that a test can compare a rig with the very item it was made from.
// Until Previews() has run, the lists are empty and ball is null.
class SkinPreviewTest : public SkinsTest {
 protected:
  // Two characters, two clubs and a ball, each with a preview placement of its own.
  SkinSystem& Previews() {
    characters = {Character(0), Character(1)};
    clubs = {Club(0), Club(1)};
    ball = Ball(0);
    // The five skins get depths of 1, 1.25, 1.5, 1.75 and 2 and y turns of 20, 25, 30, 35 and 40,
    // so a rig that took another skin's placement fails the comparison.
    float z = 1;
    for (const SkinItemPtr& skin : {characters[0], characters[1], clubs[0], clubs[1], ball}) {
      skin->SetPreviewPosition({0, -0.2f, z});
      skin->SetPreviewRotation({0, 20 * z, 0});
      z += 0.25f;
    }
    // Characters and clubs are spread over different lists. Read list by list they would come as
    // Character0, Club0, Character1, Club1, so the expected rig order can only come from sorting
    // by type.
    SkinSystem& skins = Catalogue({characters[0], clubs[0]}, {characters[1]}, {clubs[1]}, {ball});
    skins.Init();
    return skins;
  }

  static Platform::Quaternion LocalRotation(const SceneObject* object) { return object->Transform().LocalRotation(); }

  SkinList characters, clubs;
  SkinItemPtr ball;
};

TEST_F(SkinPreviewTest, EveryRigHoldsACopyOfItsSkinInFrontOfItsOwnCamera) {
  SkinSystem& skins = Previews();
  const std::vector<SkinItemPtr> order = {characters[0], characters[1], clubs[0], clubs[1], ball};
  // The loop indexes SkinCameras() by the positions of this list, so a wrong count has to stop the
  // test here.
  ASSERT_EQ(skins.SkinCameras().size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const SkinItemPtr& skin = order[i];
    SCOPED_TRACE(skin->Describe());
    SkinCamera* rig = skins.SkinCameras()[i].Get();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->SkinItem(), skin) << "characters, then clubs, then balls";
    EXPECT_FALSE(rig->Owner()->ActiveSelf()) << "rigs are created switched off";
    // Rigs stand one unit apart along x at height 200: the first club, at index 2, is expected at
    // (2, 200, 0).
    EXPECT_TRUE(Vector3::NearlyEqual(rig->Transform().Position(), {static_cast<float>(i), 200, 0}));
    ASSERT_NE(rig->GetCamera(), nullptr);
    EXPECT_EQ(rig->GetCamera()->TargetTexture(), skin->SkinRenderTexture());
    EXPECT_EQ(skin->SkinRenderTexture()->Width(), Parvenza::Skins::SkinItem::kDefaultTextureSize);

    SceneObject* copy = rig->Inst();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), skin->SkinSceneObject()->Name());
    EXPECT_EQ(copy->Parent(), rig->SkinHolder());
    // The placement is split between two nodes: the copy keeps a zero position and carries the
    // preview rotation, while the spinner's node carries the preview position.
    EXPECT_TRUE(Vector3::NearlyEqual(copy->Transform().LocalPosition(), {}));
    EXPECT_TRUE(Platform::Quaternion::NearlyEqual(LocalRotation(copy), Platform::Quaternion::Euler(skin->PreviewRotation())));
    auto* spinner = rig->Owner()->GetComponentInChildren<Parvenza::Rotator>(true);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->Enabled(), skin->skinType != SkinType::CHARACTER) << "only clubs and balls spin";
    EXPECT_TRUE(Vector3::NearlyEqual(spinner->Transform().LocalPosition(), skin->PreviewPosition()));
    for (auto* renderer : copy->GetComponentsInChildren<Platform::Renderer>(true))
      EXPECT_FALSE(renderer->CastShadows() || renderer->ReceiveShadows());
    if (skin->skinType == SkinType::CHARACTER) {
      EXPECT_EQ(copy->GetComponent<Platform::Animator>()->GetCurrentAnimatorStateInfo(0).name, "IdleShop");
      EXPECT_EQ(ClubsOn(*copy), Strings{"Club0"}) << "the player's club";
    } else {
      EXPECT_TRUE(ClubsOn(*copy).empty());
    }
  }

  // The ball's copy is switched off as a ball at once and loses its body by the end of the frame.
  SceneObject* ballCopy = skins.SkinCameras().back()->Inst();
  // The pointer is tested first, so a part that is already gone fails the expectation without
  // being dereferenced.
  for (Platform::Component* part : std::vector<Platform::Component*>{
           ballCopy->GetComponent<Platform::Rigidbody>(), ballCopy->GetComponent<Platform::Collider>(),
           ballCopy->GetComponent<SkinsTesting::FakeBall>()})
    EXPECT_TRUE(part && !part->Enabled());
  Step();
  EXPECT_EQ(ballCopy->GetComponent<Platform::Rigidbody>(), nullptr);
  EXPECT_EQ(ballCopy->GetComponent<Platform::Collider>(), nullptr);
  EXPECT_EQ(ballCopy->GetComponent<SkinsTesting::FakeBall>(), nullptr);
  // Ball() puts the mesh on a child node, so the visible model has to outlive the parts taken off
  // the root.
  EXPECT_NE(ballCopy->GetComponentInChildren<Platform::MeshRenderer>(true), nullptr);
  EXPECT_NE(ball->SkinSceneObject()->GetComponent<Platform::Rigidbody>(), nullptr) << "the template keeps its body";
}

TEST_F(SkinPreviewTest, ANewClubShowsInEveryCharacterPreview) {
  SkinSystem& skins = Previews();
  skins.EquipPlayerClub(clubs[1]);
  for (const auto& rig : skins.SkinCameras()) {
    SCOPED_TRACE(rig->SkinItem()->Describe());
    const bool character = rig->SkinItem()->skinType == SkinType::CHARACTER;
    // A club's or ball's rig has no clubBase node, so ClubsOn() gives an empty list there even
    // when the rig shows a club.
    EXPECT_EQ(ClubsOn(*rig->Owner()), character ? Strings{"Club1"} : Strings{});
  }
  EXPECT_EQ(ClubsOn(*player->Owner()), Strings{"Club1"});
}

TEST_F(SkinPreviewTest, ScreensSwitchTheRigsAndTheShowcaseFollowsTheSelectedSkin) {
  SkinSystem& skins = Previews();
  Platform::Camera* showcase = skins.PreviewCamera();
  ASSERT_NE(showcase, nullptr);
  EXPECT_FALSE(showcase->IsActiveAndEnabled()) << "parked until a screen selects a skin";

  // The shop opens: every rig on; clubs and balls spin, characters stand still.
  skins.ToggleCameras(true);
  const auto& rigs = skins.SkinCameras();
  std::vector<Platform::Quaternion> before;
  // World rotations are compared because the spinner turns a node above the copy, which leaves the
  // copy's local rotation unchanged.
  for (const auto& rig : rigs) before.push_back(rig->Inst()->Transform().Rotation());
  StepFrames(10);
  for (std::size_t i = 0; i < rigs.size(); ++i) {
    SCOPED_TRACE(rigs[i]->SkinItem()->Describe());
    EXPECT_TRUE(rigs[i]->Owner()->ActiveInHierarchy());
    // Compares two truths: "did not turn" must equal "is a character", so a club that stands still
    // fails just as a character that turns does.
    EXPECT_EQ(Platform::Quaternion::NearlyEqual(rigs[i]->Inst()->Transform().Rotation(), before[i]),
              rigs[i]->SkinItem()->skinType == SkinType::CHARACTER);
  }

  // The rows run in order on one showcase. It goes to rig 3, then to rig 0; Club(7) and Ball(1)
  // match no rig and leave it at 0, and Character(1) moves it to 1. That last item is newly made
  // and not the one in the catalogue, so only type and id can match it.
  struct Case {
    SkinItemPtr selected;
    std::size_t rig;  // where the showcase stands afterwards
  };
  // A skin found by type and id; one that no rig shows leaves the showcase where it is.
  for (const Case& c : {Case{clubs[1], 3}, Case{characters[0], 0}, Case{Club(7), 0}, Case{Ball(1), 0},
                        Case{Character(1), 1}}) {
    SCOPED_TRACE(c.selected->Describe());
    skins.WriteOn(*c.selected);
    SceneObject* node = showcase->Owner();
    EXPECT_EQ(node->Parent(), rigs[c.rig]->Owner());
    EXPECT_TRUE(Vector3::NearlyEqual(node->Transform().Position(), rigs[c.rig]->Transform().Position()));
    EXPECT_TRUE(Platform::Quaternion::NearlyEqual(node->Transform().Rotation(), rigs[c.rig]->Transform().Rotation()));
    EXPECT_TRUE(showcase->IsActiveAndEnabled());
  }

  // The shop closes: every rig off again, the showcase with them.
  skins.ToggleCameras(false);
  for (const auto& rig : rigs) EXPECT_FALSE(rig->Owner()->ActiveInHierarchy());
  EXPECT_FALSE(showcase->IsActiveAndEnabled());
}

}  // namespace
