/*
 * Checks the texts, colours and animator states of the race interface: the cash text, the score
 * banner, the progress bar's keys and the leaderboard rows. Apart from the cash text, which is a
 * plain function call, the tests build their part on a fresh canvas through RaceHud, call it as
 * the game would and look at its labels and animators. Most animator states are read after a frame
 * has been stepped, since a requested state is not relied on before then.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ui/CashText.h"
#include "game/ui/LeaderboardEntry.h"
#include "game/ui/Look.h"
#include "game/ui/PerfectModeAnimator.h"
#include "game/ui/ProgressionKeyAnimator.h"
#include "game/ui/RaceHud.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace Ui = Parvenza::Ui;
using Platform::SceneObject;

TEST(CashText, ThousandsReadAsKWithTheirSignificantDigits) {
  // Below 1000 the number is shown as it is, negatives included. The largest int fits float
  // arithmetic: near two million a float moves in steps of 0.25, so 2147483.647 becomes 2147483.75
  // and reads as 2147483.8k.
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1k"}, {1234, "1.234k"}, {1500, "1.5k"}, {2500, "2.5k"},
               {100000, "100k"}, {2147483647, "2147483.8k"}, {-5, "-5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Ui::LazyFormattedCashString(c.value), c.text);
  }
}

class RaceUiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = Ui::Look::Canvas("Canvas");
  }
  SceneObject* canvas = nullptr;
};

TEST_F(RaceUiTest, ScoreBannerNamesOneToFourShotsAndIgnoresOtherCounts) {
  Ui::PerfectModeAnimator* banner = Ui::RaceHud::BuildScoreBanner(canvas);
  auto* label = banner->Owner()->FindChild("Label")->GetComponent<Platform::Text>();
  auto* animator = banner->Owner()->GetComponent<Platform::Animator>();
  auto* group = banner->Owner()->GetComponent<Platform::PanelGroup>();
  Step();
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);

  // Counts on either side of 1 to 4 must leave both the text and the animator alone, so names are
  // not looked up for them.
  for (int shots : {0, 5, -1}) {
    SCOPED_TRACE(shots);
    banner->Shoot(shots);
    Step();
    EXPECT_EQ(label->GetText(), "");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
  }
  const char* names[] = {"HOLE IN ONE", "BIRDIE", "PAR", "BOGEY"};
  for (int shots = 1; shots <= 4; ++shots) {
    SCOPED_TRACE(shots);
    // The next shot comes 12 frames after the last, while the banner is still up, so a new count
    // has to replace the text and show Hit without waiting for Hidden.
    banner->Shoot(shots);
    EXPECT_EQ(label->GetText(), names[shots - 1]);
    StepFrames(12);  // the banner shows itself through its animator
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_GT(group->Alpha(), 0.9f);
  }
  // Nothing asks the banner to hide: the Hit state has to run out by itself within these 120
  // frames.
  StepFrames(120);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Hidden");
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
  banner->Flash();
  Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Flash"));
}

TEST_F(RaceUiTest, ProgressionSlotPlaysItsKeyAlongWhenItHasOne) {
  Ui::ProgressBar bar = Ui::RaceHud::BuildProgressBar(canvas, 0);
  ASSERT_EQ(bar.keys.size(), 4u);
  Ui::ProgressionKeyAnimator* withKey = bar.keys[0];
  // A slot without a key animator plays its own states only.
  auto* keyless = bar.keys[1]->Owner()->AddComponent<Ui::ProgressionKeyAnimator>(bar.keys[1]->MainAnimator(), nullptr);
  // The real key of slot 1 is watched while the keyless component plays on that slot's main
  // animator. It has to stay idle, which shows that a null key animator is skipped.
  Platform::Animator* idleKey = bar.keys[1]->KeyAnimator();
  Step();

  withKey->PlayWinIdle();
  keyless->PlayWin();
  // Losing moves the slot's main animator alone; its key is expected to stay idle, unlike with
  // PlayWinIdle.
  bar.keys[2]->PlayLose();
  Step();
  EXPECT_TRUE(withKey->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName("idle_win"));
  EXPECT_TRUE(withKey->KeyAnimator()->GetCurrentAnimatorStateInfo(0).IsName("idle_win"));
  EXPECT_TRUE(keyless->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName("win"));
  EXPECT_TRUE(idleKey->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  EXPECT_TRUE(bar.keys[2]->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName("lose"));
  EXPECT_TRUE(bar.keys[2]->KeyAnimator()->GetCurrentAnimatorStateInfo(0).IsName("idle"));

  // No frame is stepped before the checks, so PlayIdle has to take effect within the call.
  for (auto* key : bar.keys) key->PlayIdle();
  keyless->PlayIdle();
  for (auto* key : bar.keys) {
    EXPECT_TRUE(key->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_TRUE(key->KeyAnimator()->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  }
  withKey->PlayWinKey();
  Step();
  EXPECT_TRUE(withKey->KeyAnimator()->GetCurrentAnimatorStateInfo(0).IsName("win"));
  EXPECT_TRUE(withKey->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName("idle"));
}

TEST_F(RaceUiTest, LeaderboardRowsColourThePlayerAndKeepTheirRanks) {
  Ui::Leaderboard board = Ui::RaceHud::BuildLeaderboard(canvas, 3);
  ASSERT_EQ(board.rows.size(), 3u);
  board.rows[1]->SetCharacterName("ALICE");
  board.rows[1]->SetIsPlayer(true);
  board.rows[2]->SetIsPlayer(false);
  EXPECT_EQ(board.rows[1]->CharacterName(), "ALICE");
  EXPECT_EQ(board.rows[1]->NameLabel()->GetColor(), Ui::Look::Palette::kCoin);
  EXPECT_EQ(board.rows[1]->RankLabel()->GetColor(), Ui::Look::Palette::kCoin);
  EXPECT_EQ(board.rows[2]->NameLabel()->GetColor(), Ui::Look::Palette::kPaper);
  // Ranks are the row index plus one, so row 1 still reads "2" after its name and colour were
  // changed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(board.rows[i]->RankLabel()->GetText(), std::to_string(i + 1));
}

}  // namespace
