/*
 * Checks how a racer's view takes on a skin, drives its animator and shows or hides its parts
 * during a race. Some tests build a bare view and mount figures by hand with EquipSkin; others
 * take a complete racer from RacerFactory. An opponent then goes through InitGame,
 * StartFakeLoading, FakeLoaded and StartFight in that order, and its A/B group decides whether its
 * label appears. The player's name is separate from any view and goes through the saved data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/presentation/CharacterAnimator.h"
#include "game/presentation/FigureFactory.h"
#include "game/presentation/IaAnimator.h"
#include "game/presentation/PlayerAnimator.h"
#include "game/presentation/RacerFactory.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "backoffice/requests/DataSave.h"
#include "services/abtesting/ABTesting.h"
#include "tests/game/presentation/PresentationTest.h"

namespace {

using Parvenza::FigureFactory;
using Parvenza::RacerFactory;
using Parvenza::Animations::CharacterAnimator;
using Parvenza::Animations::IaAnimator;
using Parvenza::Animations::PlayerAnimator;
using Platform::SceneObject;
using Selvik::ZTK::ABTesting::ABTesting;

class CharacterAnimatorTest : public PresentationTest {
 protected:
  // A bare view with a skin master and nothing mounted.
  CharacterAnimator& BareView() {
    SceneObject* racer = SceneObject::Create("Racer");
    auto* view = racer->AddComponent<CharacterAnimator>();
    view->SetSkinMaster(SceneObject::Create("SkinMaster", racer));
    return *view;
  }
  // Load gives the shared template and Instantiate a fresh clone, so two calls give two
  // independent figures that can be mounted one after the other.
  SceneObject* Golfer() { return Platform::Instantiate(*FigureFactory::Load("Characters/Figures/Golfer")); }
  static std::string State(Platform::Animator& animator) { return animator.GetCurrentAnimatorStateInfo(0).name; }

  // The experiment has to be listed before a group in it can be chosen. It is appended on each
  // call, so a caller that switches groups clears the list first. A failed ASSERT leaves this
  // helper but does not stop the test that called it.
  void InGroup(const std::string& group) {
    ABTesting::Instance()->ABTestingConfigs.push_back({"Leaderboard", {{"leaderboard", 1}, {"nothing", 1}, {"ui only", 1}}});
    ASSERT_TRUE(ABTesting::Instance()->SetMyGroup("Leaderboard", group));
  }
};

TEST_F(CharacterAnimatorTest, WithoutASkinBlendReadsZeroAndTheTriggersDoNothing) {
  CharacterAnimator& view = BareView();
  EXPECT_EQ(view.MainAnimator(), nullptr);
  view.SetBlend(-0.7f);
  // The view keeps no blend of its own: without an animator the -0.7 is dropped and 0 is read
  // back.
  EXPECT_EQ(view.Blend(), 0);
  view.Init();
  view.PlayVictory();
  view.PlayDefeat();
  StepFrames(2);
  EXPECT_EQ(view.Blend(), 0);
  EXPECT_EQ(view.CharacterName(), "") << "no label either";
}

TEST_F(CharacterAnimatorTest, TheSwingPoseFollowsBlendAndTheRaceEndsInVictoryOrDefeat) {
  struct Case {
    const char* ending;
    void (CharacterAnimator::*play)();
    const char* state;
  };
  for (const Case& c : {Case{"victory", &CharacterAnimator::PlayVictory, "Victory"},
                        Case{"defeat", &CharacterAnimator::PlayDefeat, "Defeat"}}) {
    SCOPED_TRACE(c.ending);
    // A new view for each ending, because the first one has already left the swing for its final
    // state.
    CharacterAnimator& view = BareView();
    view.EquipSkin(Golfer());
    Platform::Animator* animator = view.MainAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(State(*animator), "Idle");

    view.Init();
    // Init switches from Idle to the swing in the call itself, with no frame in between.
    EXPECT_EQ(State(*animator), "Blend Tree");
    view.SetBlend(-0.6f);
    EXPECT_FLOAT_EQ(view.Blend(), -0.6f);
    // The blend can be read back at once, but the pose is sampled by a frame; after it, -0.6 puts
    // the club at -90 degrees.
    Step();
    EXPECT_NEAR(animator->Channel("ClubAngle"), -90, 0.5f);

    (view.*c.play)();
    // Gives the transition time to finish, so that the current state is the ending and no longer
    // the swing.
    StepFrames(20);
    EXPECT_EQ(State(*animator), c.state);
  }
}

TEST_F(CharacterAnimatorTest, MountingASecondSkinRemovesTheFirstAtOnce) {
  CharacterAnimator& view = BareView();
  SceneObject* first = Golfer();
  view.EquipSkin(first);
  // The handle turns false once the object is destroyed, where the raw pointer would be left
  // dangling. That is why the check after the Step uses it.
  Platform::Handle<SceneObject> firstHandle(first);
  Platform::Animator* firstAnimator = view.MainAnimator();

  SceneObject* second = Golfer();
  // An offset and a turn that mounting must clear, or the figure would stand beside its racer.
  second->Transform().SetLocalPosition({5, 0, 5});
  second->Transform().SetLocalEulerAngles({0, 90, 0});
  view.EquipSkin(second);
  // The first skin has already left the master, although the object itself lives until the end of
  // the frame.
  ASSERT_EQ(view.SkinMaster()->Children().size(), 1u);
  EXPECT_EQ(view.SkinMaster()->Children().front(), second);
  EXPECT_NE(view.MainAnimator(), firstAnimator);
  EXPECT_EQ(view.MainAnimator(), second->GetComponent<Platform::Animator>());
  EXPECT_FALSE(first->ActiveSelf()) << "the first skin is out of sight in this very frame";
  EXPECT_TRUE(Platform::Vector3::NearlyEqual(second->Transform().LocalPosition(), {}));
  EXPECT_TRUE(Platform::Quaternion::NearlyEqual(second->Transform().LocalRotation(), Platform::Quaternion::Identity()));

  Step();
  EXPECT_FALSE(firstHandle) << "and destroyed at the end of the frame";
  // Null is a valid argument: it takes the skin off and leaves the view without an animator, as in
  // a bare view.
  view.EquipSkin(nullptr);
  EXPECT_EQ(view.MainAnimator(), nullptr);
  EXPECT_EQ(view.Blend(), 0);
}

TEST_F(CharacterAnimatorTest, ASpawnedRacerWearsTheDefaultSkinAndClubAndOwnsItsParts) {
  CharacterAnimator* player = RacerFactory::Spawn(RacerFactory::Kind::Player);
  CharacterAnimator* other = RacerFactory::Spawn(RacerFactory::Kind::Player);
  ASSERT_TRUE(player && other);
  ASSERT_NE(player->MainAnimator(), nullptr);
  // The search starts at the skin master, so the club must hang within the mounted figure.
  EXPECT_NE(FigureFactory::FindPart(*player->SkinMaster(), "ClubHead"), nullptr) << "the club in the hands";

  // Each racer's references point into its own clone.
  ASSERT_NE(player->Crown(), nullptr);
  EXPECT_NE(player->Crown(), other->Crown());
  EXPECT_NE(player->MainAnimator(), other->MainAnimator());
  EXPECT_FALSE(player->Crown()->ActiveSelf()) << "the crown waits for the leader";
  player->SetCharacterName("Ada");
  other->SetCharacterName("Bo");
  EXPECT_EQ(player->CharacterName(), "Ada");
  player->SetShowUi(false);
  EXPECT_FALSE(player->CharacterUi()->ActiveSelf());
  EXPECT_TRUE(other->CharacterUi()->ActiveSelf());
  auto flag = Platform::Sprite::Create(std::make_shared<Platform::Texture2D>(4, 2), {0, 0, 4, 2});
  player->SetCharacterFlag(flag);
  EXPECT_EQ(player->FlagPicture()->GetSprite(), flag);
  // Guards against clones that share one picture: a flag given to one player must not show up on
  // the other.
  EXPECT_EQ(other->FlagPicture()->GetSprite(), nullptr);
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0);
}

TEST_F(CharacterAnimatorTest, AnOpponentArrivesOnItsPedestal) {
  // Spawn returns the base type; the cast gives null if the opponent's prefab carries a different
  // animator.
  auto* opponent = dynamic_cast<IaAnimator*>(RacerFactory::Spawn(RacerFactory::Kind::Opponent));
  ASSERT_NE(opponent, nullptr);
  ASSERT_TRUE(opponent->Socle() && opponent->CharacterModel());
  SceneObject* pedestal = opponent->Socle()->Owner();

  opponent->InitGame();
  EXPECT_FALSE(opponent->CharacterModel()->ActiveSelf());
  EXPECT_FALSE(pedestal->ActiveSelf());
  opponent->StartFakeLoading();
  EXPECT_TRUE(pedestal->ActiveSelf());
  EXPECT_FALSE(opponent->CharacterModel()->ActiveSelf());
  Step();

  // Hidden on purpose, so that a visible label afterwards can only come from FakeLoaded.
  opponent->SetShowUi(false);
  opponent->FakeLoaded();
  EXPECT_TRUE(opponent->CharacterModel()->ActiveSelf());
  EXPECT_TRUE(opponent->CharacterUi()->ActiveSelf());
  Step();
  // One frame after the trigger the animator is still blending, so Found is the next state and not
  // yet the current one.
  EXPECT_EQ(opponent->Socle()->GetNextAnimatorStateInfo(0).name, "Found") << "FindPlayer fired";

  opponent->StartFight();
  EXPECT_FALSE(pedestal->ActiveSelf());
  EXPECT_TRUE(opponent->CharacterModel()->ActiveSelf());
}

TEST_F(CharacterAnimatorTest, InTheGroupNothingTheArrivingOpponentsLabelStaysHidden) {
  struct Case {
    const char* group;
    bool labelShown;
  };
  for (const Case& c : {Case{"nothing", false}, Case{"ui only", true}, Case{"leaderboard", true}}) {
    SCOPED_TRACE(c.group);
    // Drops the group chosen by the previous case, and the next line its experiment, so each case
    // starts without an earlier choice.
    ABTesting::ResetForTests();
    ABTesting::Instance()->ABTestingConfigs.clear();
    InGroup(c.group);
    auto* opponent = dynamic_cast<IaAnimator*>(RacerFactory::Spawn(RacerFactory::Kind::Opponent));
    opponent->InitGame();
    opponent->SetShowUi(false);
    opponent->StartFakeLoading();
    opponent->FakeLoaded();
    // The label was hidden before the arrival: in the group "nothing" FakeLoaded leaves it so, in
    // the other two it shows it again.
    EXPECT_EQ(opponent->CharacterUi()->ActiveSelf(), c.labelShown);
  }
}

TEST_F(CharacterAnimatorTest, ThePlayersNameIsKeptWithADefault) {
  // Holds while no name has been saved; a name left over from elsewhere would be returned in place
  // of the default.
  EXPECT_EQ(PlayerAnimator::PlayerName(), "PLAYER");
  PlayerAnimator::SetPlayerName("Ada");
  EXPECT_EQ(PlayerAnimator::PlayerName(), "Ada");
  // The fallback here is empty, so "Ada" must come from the stored entry and not from a default.
  EXPECT_EQ(Selvik::Shell::DataSave::Get<std::string>("PLAYER_NAME", ""), "Ada");
}

}  // namespace
