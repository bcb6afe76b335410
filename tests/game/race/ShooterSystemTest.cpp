// The referee: balls handed and counted per hole, racers moved on and finishing, the live
// ranking and its crown, the player's score events, haptics and trails, and the race's end.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/race/InputController.h"
#include "platform/Log.h"
#include "tests/game/race/RefereeTest.h"

using Parvenza::ShooterController;
using Parvenza::Ball::BallEntity;

// Two racers on three chunks are followed from placing to the player's second hole. A hole reports
// the extra balls it took, so one ball gives 0 and three balls give 2. The rival holes first, to
// show that an opponent raises none of the player's events.
TEST_F(RefereeTest, TheRaceHandsEveryRacerABallOnItsTeeAndTheHolesCountTheBallsUsed) {
  Course(3);
  ShooterController* player = Racer(true);
  ShooterController* rival = Racer(false);
  referee->PlaceShooters(chunks, {player, rival});
  EXPECT_EQ(player->Transform().Position(), chunks[0]->TeePosition(0));
  EXPECT_EQ(rival->Transform().Position(), chunks[0]->TeePosition(1));
  EXPECT_EQ(player->CurrentTarget(), chunks[0]->ShooterTarget());
  EXPECT_TRUE(player->CanGetBall());

  referee->StartFight();  // the first step runs now
  ASSERT_NE(player->CurrentBall(), nullptr);
  ASSERT_NE(rival->CurrentBall(), nullptr);
  EXPECT_EQ(player->CurrentBall()->Transform().Position(), chunks[0]->TeePosition(0));
  EXPECT_EQ(rival->CurrentBall()->CurrentStatus(), BallEntity::Status::IDLE);
  // The ball on the tee closes the request that was open before the start.
  EXPECT_FALSE(player->CanGetBall());

  Hole(rival);  // an opponent moving on shows nothing
  EXPECT_EQ(ChunkOf(rival), 1);
  EXPECT_EQ(rival->Transform().Position(), chunks[1]->TeePosition(1));
  EXPECT_FALSE(HoleFxPlaying(0));
  EXPECT_TRUE(haptics.empty());
  EXPECT_TRUE(shots.empty());

  Hole(player);  // a hole in one
  EXPECT_EQ(shots, (std::vector<int>{0}));
  EXPECT_EQ(ChunkOf(player), 1);
  EXPECT_EQ(player->Transform().Position(), chunks[1]->TeePosition(0));
  EXPECT_EQ(player->CurrentTarget(), chunks[1]->ShooterTarget());
  EXPECT_TRUE(HoleFxPlaying(0));
  EXPECT_EQ(haptics, (std::vector<HapticType>{HapticType::ImpactMedium, HapticType::Success}));

  Miss(player);
  Miss(player);
  Hole(player);  // the third ball
  EXPECT_EQ(shots, (std::vector<int>{0, 2}));
  // The total adds up the extras of both holes, 0 + 2, and not the four balls shot.
  EXPECT_EQ(referee->TotalPlayerBallCount(), 2);
  EXPECT_TRUE(referee->RaceInProgress());
}

// Both holes fall in the same frame, and the rival's is perfect in both cases. The first case must
// therefore count 1 and not 2, the second 0 and not 1.
TEST_F(RefereeTest, OnlyABallThatNeverTouchedTheGroundMakesThePlayersHolePerfect) {
  struct Case {
    Status status;
    int perfects;
  };
  for (const Case& c : {Case{Status::LANDED_PERFECT, 1}, Case{Status::LANDED, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.status));
    // Both cases share one fixture. Course appends to chunks, so without this reset the second
    // case would also race over the first one's chunks, and the shots and perfects would carry
    // over.
    chunks.clear();
    shots.clear();
    perfects = 0;
    Course(2);
    ShooterController* player = Racer(true);
    ShooterController* rival = Racer(false);
    referee->PlaceShooters(chunks, {player, rival});
    referee->StartFight();
    Land(rival, Status::LANDED_PERFECT);  // the opponents' perfect holes are nobody's business
    Hole(player, c.status);
    EXPECT_EQ(perfects, c.perfects);
    EXPECT_EQ(shots, (std::vector<int>{0}));
  }
}

// With a single chunk the first hole is the finish. Land sets the balls without running a frame,
// so one Step finds two finishers together; with Hole, the first would end the race before the
// second had landed.
TEST_F(RefereeTest, RacersFinishingInTheSameFrameAllWinAndTheRaceEndsOnTheNextFrame) {
  struct Case {
    const char* what;
    bool playerFinishes;
  };
  for (const Case& c : {Case{"the player among them", true}, Case{"two opponents", false}}) {
    SCOPED_TRACE(c.what);
    chunks.clear();
    Course(1);
    ShooterController* player = Racer(true);
    ShooterController* first = Racer(false);
    ShooterController* second = Racer(false);
    referee->PlaceShooters(chunks, {player, first, second});
    const Platform::RoutineHandle fight = referee->StartFight();
    if (c.playerFinishes) Land(player);
    Land(first);
    if (!c.playerFinishes) Land(second);
    // From here only the finishing frame's haptics count: one for the player's finish, where
    // moving on to another chunk gives two.
    haptics.clear();
    Platform::LogCapture log;
    Step();
    EXPECT_TRUE(first->IsWinner());
    EXPECT_EQ(second->IsWinner(), !c.playerFinishes);
    EXPECT_EQ(player->IsWinner(), c.playerFinishes);
    EXPECT_EQ(referee->DidPlayerWin(), c.playerFinishes);
    EXPECT_FLOAT_EQ(referee->GetPlayerRatio(), c.playerFinishes ? 1.0f : 0.0f);
    EXPECT_TRUE(HoleFxPlaying(0)) << "a finish shows for every racer";
    EXPECT_EQ(haptics.size(), c.playerFinishes ? 1u : 0u);
    EXPECT_FALSE(referee->RaceInProgress());
    EXPECT_TRUE(fight.IsRunning()) << "it ends on the next step";
    EXPECT_FALSE(log.Contains(Platform::LogLevel::Info, Parvenza::ShooterSystem::kRaceOverLine));

    // The finish is seen on one frame and the race closed on the next: only now does the routine
    // stop and the log line appear, and no racer, winner or not, keeps a running cycle or a crown.
    Step();
    EXPECT_FALSE(fight.IsRunning());
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Info, Parvenza::ShooterSystem::kRaceOverLine));
    for (ShooterController* racer : {player, first, second}) {
      EXPECT_FALSE(racer->CycleRunning());
      EXPECT_FALSE(Crowned(racer));
    }
  }
}

// A rank is one more than the number of different chunks that hold racers further ahead, so ties
// share a rank and leave no gap after them. Racers of rank 1 wear the crown, but nobody does while
// the player shares first place with an opponent.
TEST_F(RefereeTest, TheLeaderWearsTheCrownUnlessThePlayerSharesFirstPlace) {
  Course(4);
  ShooterController* player = Racer(true);
  ShooterController* a = Racer(false);
  ShooterController* b = Racer(false);
  ShooterController* c = Racer(false);
  referee->PlaceShooters(chunks, {player, a, b, c});
  referee->StartFight();

  struct Move {
    const char* what;
    ShooterController* holes;
    // Same order as the list given to PlaceShooters, since the loop below reads GetShooters in
    // sequence.
    std::vector<int> ranks;  // player, a, b, c
    std::vector<bool> crowns;
  };
  // Each row after the first adds one hole to the standing left by the row before, so the order
  // matters. At "a leads again", a is on chunk 2, the player and b on 1 and c on 0: c has three
  // racers ahead but on two chunks, hence rank 3. The player ends on chunk 3, the last of the
  // four, so no row finishes the race.
  const std::vector<Move> moves = {
      {"everybody on the first chunk", nullptr, {1, 1, 1, 1}, {false, false, false, false}},
      {"a leads", a, {2, 1, 2, 2}, {false, true, false, false}},
      {"the player ties with a", player, {1, 1, 2, 2}, {false, false, false, false}},
      {"b joins them", b, {1, 1, 1, 2}, {false, false, false, false}},
      {"a leads again", a, {2, 1, 2, 3}, {false, true, false, false}},
      {"b ties with a, the player behind", b, {2, 1, 1, 3}, {false, true, true, false}},
      {"the player ties with them on chunk 2", player, {1, 1, 1, 2}, {false, false, false, false}},
      {"the player leads alone", player, {1, 2, 2, 3}, {true, false, false, false}},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.what);
    // The opening row checks the standing before any hole, so it only runs a frame.
    if (move.holes)
      Hole(move.holes);
    else
      Step();
    std::vector<int> ranks;
    for (const auto& shooter : referee->GetShooters()) ranks.push_back(shooter.CurrentRank);
    EXPECT_EQ(ranks, move.ranks);
    EXPECT_EQ((std::vector<bool>{Crowned(player), Crowned(a), Crowned(b), Crowned(c)}), move.crowns);
  }
}

// The ratio divides the player's holes by the chunks of the course: 3 of 3 gives 1, 2 of 5 gives
// 0.4.
TEST_F(RefereeTest, ThePlayersRatioIsTheShareOfHolesDone) {
  struct Case {
    int chunks;
    int playerHoles;
    float ratio;
  };
  for (const Case& c : {Case{3, 3, 1.0f}, Case{5, 2, 0.4f}}) {
    SCOPED_TRACE(c.chunks);
    chunks.clear();
    Course(c.chunks);
    ShooterController* player = Racer(true);
    ShooterController* rival = Racer(false);
    referee->PlaceShooters(chunks, {player, rival});
    referee->StartFight();
    // Three holes of three end the race here, and the rival's loop below is skipped. After two of
    // five the rival plays through all five chunks and ends it, which must leave the player's
    // share alone.
    for (int i = 0; i < c.playerHoles; ++i) Hole(player);
    while (referee->RaceInProgress() && ChunkOf(rival) < c.chunks) Hole(rival);
    // The last hole ends the race, but the routine needs one more frame to finish.
    Step();
    EXPECT_FALSE(referee->FightRunning());
    EXPECT_FLOAT_EQ(referee->GetPlayerRatio(), c.ratio);
    EXPECT_EQ(referee->DidPlayerWin(), c.playerHoles == c.chunks);
  }
}

TEST_F(RefereeTest, AnEarlierBallRollingInAfterTheNextWasHandedStillMovesTheRacerOn) {
  Course(3);
  ShooterController* player = Racer(true);
  referee->PlaceShooters(chunks, {player});
  referee->StartFight();
  // Shooting takes the ball off the racer, so the pointer is kept here to land that ball later.
  BallEntity* first = ShootBall(player);
  player->CanAskForBall();
  Step();
  BallEntity* second = player->CurrentBall();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);

  // The referee still watches balls shot earlier, not just the newest one. Two balls were handed
  // for this hole, so one extra is reported although the first went in.
  first->SetCurrentStatus(Status::LANDED);
  Step();
  EXPECT_EQ(ChunkOf(player), 1);
  EXPECT_EQ(shots, (std::vector<int>{1}));
  ASSERT_NE(player->CurrentBall(), nullptr);
  EXPECT_EQ(player->CurrentBall()->Transform().Position(), chunks[1]->TeePosition(0));
}

// A new ball needs both a reload and an empty tee; the reload alone leaves the ball and the count
// as they were.
TEST_F(RefereeTest, NoBallIsHandedWhileTheLastOneWaitsOnTheTee) {
  Course(2);
  ShooterController* player = Racer(true);
  referee->PlaceShooters(chunks, {player});
  referee->StartFight();
  BallEntity* waiting = player->CurrentBall();
  ASSERT_NE(waiting, nullptr);
  player->CanAskForBall();  // a reload of a swing that struck nothing
  Step();
  EXPECT_EQ(player->CurrentBall(), waiting);
  EXPECT_EQ(generator->Balls().size(), 1u) << "no second ball inside the first";
  EXPECT_FALSE(player->CanGetBall());
  EXPECT_EQ(referee->CurrentPlayerBallCount(), 1);

  // Miss shoots the waiting ball first, which frees the tee. The shot ball stays in the
  // generator's list, hence two.
  Miss(player);
  EXPECT_EQ(generator->Balls().size(), 2u);
  EXPECT_EQ(referee->CurrentPlayerBallCount(), 2);
}

// The real swing: a release strikes the ball and schedules a reload; the ball is holed before
// the reload comes. Moving on drops that reload, so the new tee keeps one ball.
TEST_F(RefereeTest, AReloadPendingWhenTheRacerMovesOnHandsNoSecondBallOnTheNewTee) {
  Course(3);
  ShooterController* player = Racer(true);
  // The swing goes through the input and the animator here, because that path schedules the
  // delayed reload; a direct Shoot does not.
  auto* input = player->Owner()->AddComponent<Parvenza::Input::InputController>();
  input->SetCharacterAnimator(player->CharacterAnimator());
  player->BindInput(input);
  referee->PlaceShooters(chunks, {player});
  player->CharacterAnimator()->Init();
  referee->StartFight();
  BallEntity* ball = player->CurrentBall();
  ASSERT_NE(ball, nullptr);

  input->StartLoading();
  for (int i = 0; i < 30; ++i) {
    input->Loading();
    Step();
  }
  input->ReleaseShot();
  // The strike comes some frames after the release and empties CurrentBall. Stopping right there
  // leaves time to hole the ball before the reload is due; 30 frames cap the wait.
  for (int i = 0; i < 30 && player->CurrentBall(); ++i) Step();
  ASSERT_EQ(ball->CurrentStatus(), Status::IN_AIR) << "the strike launched the ball";
  ball->SetCurrentStatus(Status::LANDED);
  Step();
  ASSERT_EQ(ChunkOf(player), 1);
  BallEntity* onNewTee = player->CurrentBall();
  ASSERT_NE(onNewTee, nullptr);

  // The tee has to be empty for this check to mean anything, as a waiting ball would block a
  // leftover reload by itself.
  player->Shoot(40);  // shot at once, before the old swing's reload is due
  StepFrames(120);    // past the reload delay
  EXPECT_EQ(player->CurrentBall(), nullptr) << "the old swing's reload handed nothing";
  EXPECT_EQ(generator->Balls().size(), 1u);
  EXPECT_EQ(referee->CurrentPlayerBallCount(), 1);

  // The next swing's reload hands the next ball.
  input->ReleaseShot();
  StepFrames(120);
  ASSERT_NE(player->CurrentBall(), nullptr);
  // Physics may have moved the ball a little since it was handed, so a tolerance replaces the
  // exact comparison used elsewhere.
  EXPECT_LT((player->CurrentBall()->Transform().Position() - chunks[1]->TeePosition(0)).Magnitude(), 0.01f);
  EXPECT_EQ(referee->CurrentPlayerBallCount(), 2);
}

TEST_F(RefereeTest, MovingOnRemovesTheHolesBallsOutOfPlayAndTheRaceEndTheRest) {
  Course(3);
  ShooterController* player = Racer(true);
  referee->PlaceShooters(chunks, {player});
  referee->StartFight();
  // A handle turns false once its object is destroyed, where a plain pointer would dangle. The
  // three balls cover three states: shot and in play, holed, and never shot.
  Platform::Handle<BallEntity> rolling = ShootBall(player);
  player->CanAskForBall();
  Step();
  Platform::Handle<BallEntity> perfect = ShootBall(player);
  player->CanAskForBall();
  Step();
  Platform::Handle<BallEntity> unshot = player->CurrentBall();
  perfect->SetCurrentStatus(Status::LANDED_PERFECT);
  Step();
  Step();  // the destroys of the frame
  EXPECT_FALSE(perfect) << "holed, it would fall for ever";
  EXPECT_FALSE(unshot) << "nobody shoots from that tee any more";
  EXPECT_TRUE(rolling) << "still in play";
  EXPECT_EQ(perfects, 1);

  // This call also takes the balls still in play, which moving on had spared.
  generator->CleanAllBalls();
  Step();
  EXPECT_FALSE(rolling);
  EXPECT_TRUE(generator->Balls().empty());
}

TEST_F(RefereeTest, ThePlayersTrailIsSpecialExactlyWithNoAds) {
  for (bool flag : {true, false}) {
    SCOPED_TRACE(flag);
    chunks.clear();
    // Has to be set before StartFight: the first ball is handed there, its trail already chosen by
    // the query.
    noAds = flag;
    Course(1);
    ShooterController* player = Racer(true);
    referee->PlaceShooters(chunks, {player});
    referee->StartFight();
    BallEntity* ball = player->CurrentBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->_trails[0]->ActiveSelf(), flag);
    EXPECT_EQ(ball->_trails[1]->ActiveSelf(), !flag);
  }
}

TEST_F(RefereeTest, InstantWinAndLoseEndTheRaceWithThePlayersResult) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win);
    chunks.clear();
    Course(2);
    ShooterController* player = Racer(true);
    ShooterController* rival = Racer(false);
    referee->PlaceShooters(chunks, {player, rival});
    const Platform::RoutineHandle fight = referee->StartFight();
    // Plants the opposite result, so that a call which changes nothing cannot pass by luck.
    player->SetIsWinner(!win);
    if (win)
      referee->InstantWin();
    else
      referee->InstantLose();
    Step();
    EXPECT_FALSE(fight.IsRunning());
    EXPECT_EQ(referee->DidPlayerWin(), win);
    // Not even a lost race makes the rival a winner.
    EXPECT_FALSE(rival->IsWinner());
  }
}

TEST_F(RefereeTest, ACourseWithoutChunksOrARacerWithoutViewIsReportedAndNothingBreaks) {
  Platform::LogCapture log;
  ShooterController* player = Racer(true);
  referee->PlaceShooters({}, {player, nullptr});
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "no chunk"));
  // With no chunks there is nothing to divide by, and the ratio reads 0.
  EXPECT_FLOAT_EQ(referee->GetPlayerRatio(), 0);
  referee->StartFight();
  Step();
  EXPECT_EQ(player->CurrentBall(), nullptr);

  Course(1);
  // Unlike the racers from Racer, this controller sits on an object without a view. It is reported
  // and gets no ball.
  auto* bare = Platform::SceneObject::Create("NoView")->AddComponent<ShooterController>();
  referee->PlaceShooters(chunks, {bare});
  referee->StartFight();
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "has no CharacterAnimator"));
  EXPECT_EQ(bare->CurrentBall(), nullptr);
  bare->Shoot(80);  // a swing without a ball: nothing
  Step();
  // Nobody has finished, so the race stays open.
  EXPECT_TRUE(referee->RaceInProgress());
}
