/*
 * Plays visits to the chest room with taps and stepped frames, and checks keys, coins, panels and
 * the saved state. Opening a closed chest costs one key and deals one of the rewards left; once
 * the keys are spent a rewarded ad can bring more, and closing ends the visit. The tests do not
 * rely on which chest holds which reward, so they compare sorted values or totals. Where ads are
 * started, that comes after the room is built and before Open or Resume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/noads/NoAdsManager.h"
#include "backoffice/requests/DataSave.h"
#include "core/persistence/DataCache.h"
#include "tests/game/chest/ChestTest.h"

namespace {

using Platform::SdkShowStep;
using Strings = std::vector<std::string>;

Strings Sorted(Strings values) {
  std::sort(values.begin(), values.end());
  return values;
}

// ---- A whole visit ---------------------------------------------------------------------------

TEST_F(ChestTest, AVisitDealsEveryRewardOnceAndEndsWithOnlyTheCloseButton) {
  ChestManager& room = Room();
  StartAds();
  room.Open();
  EXPECT_TRUE(Shown(room.Owner()));
  EXPECT_EQ(room.CurrentKeyCount(), 3);
  EXPECT_EQ(room.RewardCount(), 9);
  EXPECT_TRUE(Shown(Find("Keys")));
  EXPECT_FALSE(CloseShown()) << "a visit ends with every key spent";
  EXPECT_FALSE(MoreKeysShown());
  EXPECT_FALSE(Tap("Close/Button")) << "the hidden close button takes no tap";
  // Asserted rather than expected, because the skin is dereferenced at the end of the visit.
  ASSERT_TRUE(room.ChestSkin());
  EXPECT_TRUE(Find("Best/Skin")->ActiveSelf());
  EXPECT_FALSE(Find("Best/Coins")->ActiveSelf());

  Strings shown = SpendKeys();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(CloseShown());
  EXPECT_TRUE(MoreKeysShown());
  EXPECT_FALSE(Shown(Find("Keys")));

  // Three starting keys and two ads of three keys each make nine, one for each chest, so the
  // second round leaves none closed.
  for (int ad = 0; ad < 2; ++ad) {
    SCOPED_TRACE(ad);
    ASSERT_TRUE(room.IsRewardedReady());
    ASSERT_TRUE(Tap("MoreKeys/Button"));
    // The ad plays out over the following frames; the keys are counted only after them.
    StepFrames(3);
    EXPECT_EQ(room.CurrentKeyCount(), 3);
    EXPECT_FALSE(CloseShown()) << "hidden again once keys are given";
    const Strings more = SpendKeys();
    shown.insert(shown.end(), more.begin(), more.end());
  }
  EXPECT_EQ(Sorted(shown), Sorted({"skin", "5", "10", "15", "20", "25", "30", "35", "50"}));
  // The eight small prizes add up to 190 (5+10+15+20+25+30+35+50); the skin adds no coins.
  EXPECT_EQ(Coins(), 190);
  EXPECT_EQ(Find("Coins/Digits")->GetComponent<Platform::Text>()->GetText(), "190");
  EXPECT_TRUE(room.ChestSkin()->IsUnlocked()) << "unlocked at the opening";
  EXPECT_TRUE(Find("Best/Tick")->ActiveSelf());
  EXPECT_TRUE(CloseShown());
  EXPECT_FALSE(MoreKeysShown()) << "nothing left to find";
}

TEST_F(ChestTest, TheBestRewardIsACoinPrizeOnceEveryChestSkinIsFound) {
  struct Case {
    const char* name;
    bool noAds;
    int best;
    Strings small;
  };
  // One room, two visits: the no-ads flag is read again at each opening.
  const std::vector<Case> cases = {
      {"regular", false, 500, {"5", "10", "15", "20", "25", "30", "35", "50"}},
      {"no ads", true, 2500, {"25", "50", "75", "100", "125", "150", "175", "250"}},
  };
  ChestManager& room = Room({});
  StartAds();
  // The regular case has to run first, because the no-ads flag is not taken back once the second
  // case has set it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.noAds) Selvik::NoAds::NoAdsManager::EnableNoAds();
    // The first visit's coins are still in the store during the second, so each visit is measured
    // by its difference.
    const int before = Coins();
    room.Open();
    EXPECT_FALSE(room.ChestSkin());
    EXPECT_FALSE(Find("Best/Skin")->ActiveSelf());
    EXPECT_TRUE(Find("Best/Coins")->ActiveSelf());
    EXPECT_EQ(Find("Best/Coins/Amount")->GetComponent<Platform::Text>()->GetText(), std::to_string(c.best));

    const Strings shown = OpenEverything();
    Strings expected = c.small;
    // The chest shortens 2500 to "2.5k", while the best-reward panel above writes the number in
    // full.
    expected.push_back(c.noAds ? "2.5k" : "500");
    EXPECT_EQ(Sorted(shown), Sorted(expected));
    // Regular: 500 + 190 = 690. With no ads each prize is five times as large: 2500 + 950 = 3450.
    EXPECT_EQ(Coins() - before, c.noAds ? 3450 : 690);
    EXPECT_TRUE(Find("Best/Tick")->ActiveSelf());
    ASSERT_TRUE(Tap("Close/Button"));
    EXPECT_TRUE(shopCalls.empty()) << "no skin won: the shop stays closed";
  }
}

TEST_F(ChestTest, ClosingOnAWonSkinOpensTheShopOnItAndAsksForARating) {
  ChestManager& room = Room({Club(6, "CHEST")});
  StartAds();
  room.Open();
  OpenEverything();
  ASSERT_TRUE(room.WonSkin());
  ASSERT_TRUE(Tap("Close/Button"));
  EXPECT_FALSE(room.IsOpen());
  EXPECT_FALSE(Shown(room.Owner()));
  // The order counts: the shop is told of the new skin before it is opened on a page and category.
  EXPECT_EQ(shopCalls, (Strings{"new CLUB 6", "open 2 1"}));
  for (const auto& rig : skins->SkinCameras()) EXPECT_FALSE(rig->Owner()->ActiveSelf()) << "previews off again";
  Deliver();
  EXPECT_EQ(Recorder().Last("show popup").parameters.Get("location")->ToString(), "chesthouse");
}

TEST_F(ChestTest, TapsThatCannotOpenAChestChangeNothing) {
  ChestManager& room = Room();
  StartAds();
  room.Open();
  ASSERT_TRUE(Tap("Chests/Chest4"));
  const int coins = Coins();
  const std::string shown = Chest(4)->CashValue()->GetText();
  ASSERT_TRUE(Tap("Chests/Chest4")) << "the opened chest still takes the tap";
  EXPECT_EQ(room.CurrentKeyCount(), 2) << "an opened chest costs no key";
  EXPECT_EQ(Chest(4)->CashValue()->GetText(), shown);
  // Two keys are left here, so three chests are open afterwards and 9 - 3 = 6 rewards remain.
  SpendKeys();
  ASSERT_EQ(room.CurrentKeyCount(), 0);
  ChestBehaviour* closed = ClosedChest();
  ASSERT_TRUE(Tap(ChestPath(closed)));
  EXPECT_FALSE(closed->clicked) << "no key, no opening";
  EXPECT_EQ(room.RewardCount(), 6);
  // Only a lower bound, because the prizes in the two further chests are not known in advance.
  EXPECT_GE(Coins(), coins);

  room.Open();
  // The visit was never closed; a fresh deal would put the count back to 9.
  EXPECT_EQ(room.RewardCount(), 6) << "a second Open during a visit deals nothing new";
}

// ---- Keys by rewarded ad ---------------------------------------------------------------------

TEST_F(ChestTest, AnAdThatGrantsNoRewardGivesNoKeysAndTheOfferStays) {
  ChestManager& room = Room();
  StartAds();
  room.Open();
  SpendKeys();
  const std::vector<Platform::SdkShowScript> failures = {
      {SdkShowStep::Opened(), SdkShowStep::Started(), SdkShowStep::Closed()},  // closed before the reward
      {SdkShowStep::ShowFailed({520, "no fill"})},
  };
  for (const auto& script : failures) {
    // The script is set before the tap, since the tap is what starts the show.
    Platform::SdkMediation::ScriptRewardedShow(script);
    StepFrames(3);
    // Readiness is asserted so that the missing keys come from the failed show and not from an ad
    // that had yet to load.
    ASSERT_TRUE(room.IsRewardedReady());
    ASSERT_TRUE(Tap("MoreKeys/Button"));
    Step(6);  // past the wait for a late reward
    StepFrames(3);
    EXPECT_EQ(room.CurrentKeyCount(), 0);
    EXPECT_TRUE(MoreKeysShown());
  }
  StepFrames(3);
  ASSERT_TRUE(Tap("MoreKeys/Button"));  // the default show: rewarded
  StepFrames(3);
  EXPECT_EQ(room.CurrentKeyCount(), 3);
}

TEST_F(ChestTest, WithoutAnAdsServiceNoAdIsReadyAndTheOfferDoesNothing) {
  ChestManager& room = Room();
  StartAds(false);
  room.Open();
  SpendKeys();
  EXPECT_FALSE(room.IsRewardedReady());
  EXPECT_TRUE(Find("MoreKeys/Button")->GetComponent<Platform::Animator>()->GetBool("locked"));
  // The locked look does not block input: the button still takes the tap, which ends in a logged
  // warning and no keys.
  ASSERT_TRUE(Tap("MoreKeys/Button"));
  StepFrames(3);
  EXPECT_EQ(room.CurrentKeyCount(), 0);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "No ads service"));
  EXPECT_TRUE(CloseShown()) << "the room can still be left";
}

TEST_F(ChestTest, WithFewerChestsThanRewardsTheRoomCanAlwaysBeClosed) {
  // Four chests, nine rewards: the ad's keys outnumber the chests left.
  auto settings = std::make_shared<ChestRoomSettings>();
  settings->chestCount = 4;
  ChestManager& room = Room({}, settings);
  StartAds();
  room.Open();
  SpendKeys();
  ASSERT_TRUE(MoreKeysShown());
  ASSERT_TRUE(Tap("MoreKeys/Button"));
  StepFrames(3);
  SpendKeys();
  EXPECT_EQ(ClosedChest(), nullptr);
  // The starting keys open three of the four chests, the ad gives three more, and the last chest
  // takes one of them, so two are left over.
  EXPECT_EQ(room.CurrentKeyCount(), 2);
  EXPECT_FALSE(MoreKeysShown()) << "no closed chest left to open";
  // Keys remain here, so the close button cannot depend on the key count alone; otherwise the
  // player would be stuck.
  EXPECT_TRUE(CloseShown());
  ASSERT_TRUE(Tap("Close/Button"));
  EXPECT_FALSE(room.IsOpen());
}

TEST_F(ChestTest, TheOfferLooksLockedUntilAnAdIsReady) {
  // Set before StartAds, because the rewarded ad begins to load once the service runs. The answer
  // comes after 5, so the Step(6) below goes past it.
  Platform::SdkMediation::ScriptRewardedLoad(Platform::SdkAnswer::After(5));
  ChestManager& room = Room();
  StartAds();
  room.Open();
  SpendKeys();
  auto* animator = Find("MoreKeys/Button")->GetComponent<Platform::Animator>();
  EXPECT_TRUE(animator->GetBool("locked"));
  Step(6);
  StepFrames(2);
  EXPECT_FALSE(animator->GetBool("locked"));
  // The "locked" flag is already off, but the animator needs further frames to reach its "ready"
  // state.
  StepFrames(20);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "ready");
}

// ---- Idle ------------------------------------------------------------------------------------

TEST_F(ChestTest, OnlyClosedChestsWobble) {
  ChestManager& room = Room();
  StartAds();
  room.Open();
  ASSERT_TRUE(Tap("Chests/Chest0"));
  // Counts frames seen wobbling, not separate wobbles. A name enters the map only when its chest
  // wobbles, so the map's size is the number of such chests, at most eight with Chest0 opened.
  std::map<std::string, int> wobbles;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    Step();
    for (const auto& chest : room.ChestBehaviours())
      if (chest->MainAnimator()->GetCurrentAnimatorStateInfo(0).IsName("wobble")) ++wobbles[chest->Owner()->Name()];
  }
  EXPECT_EQ(wobbles.count("Chest0"), 0u);
  EXPECT_GE(wobbles.size(), 6u) << "the others take turns";
  EXPECT_EQ(Chest(0)->MainAnimator()->GetCurrentAnimatorStateInfo(0).name, "opened");
}

// ---- Saved visits ----------------------------------------------------------------------------

TEST_F(ChestTest, AnOpeningIsSavedWithItsRewardAndAVisitCutShortCanBeTakenUp) {
  ChestManager& first = Room();
  StartAds();
  first.Open();
  ASSERT_TRUE(Tap("Chests/Chest2"));
  ASSERT_TRUE(Tap("Chests/Chest7"));
  // Read before the restart, as the values that the store and the rebuilt room must give back.
  const int coins = Coins();
  const bool skinFound = first.WonSkin();
  const std::string shown2 = Chest(2)->SkinImg()->Owner()->ActiveSelf() ? "skin" : Chest(2)->CashValue()->GetText();

  // A kill: only what the store holds survives.
  Restart();
  EXPECT_EQ(Coins(), coins);
  EXPECT_TRUE(ChestManager::HasUnfinishedVisit());
  ChestManager& room = Room();
  StartAds();
  // Resume takes the place of Open: two of three keys were used, so one key and seven rewards must
  // come back.
  ASSERT_TRUE(room.Resume());
  EXPECT_EQ(room.CurrentKeyCount(), 1);
  EXPECT_EQ(room.RewardCount(), 7);
  EXPECT_EQ(room.WonSkin(), skinFound);
  EXPECT_TRUE(Chest(2)->clicked);
  EXPECT_TRUE(Chest(7)->clicked);
  EXPECT_EQ(Chest(2)->SkinImg()->Owner()->ActiveSelf() ? "skin" : Chest(2)->CashValue()->GetText(), shown2);

  // The rest of the visit deals only what was not dealt before.
  EXPECT_EQ(OpenEverything().size(), 7u);
  EXPECT_EQ(Coins(), 190) << "nine rewards in all, the skin among them";
  room.Close();
  EXPECT_FALSE(ChestManager::HasUnfinishedVisit());
  EXPECT_FALSE(room.Resume());
}

TEST_F(ChestTest, AnUnreadableSavedVisitIsNotTakenUp) {
  Selvik::Shell::DataSave::Set<std::string>(ChestManager::kVisitKey, "not a visit");
  ChestManager& room = Room();
  // A text that cannot be read makes Resume return false and leaves the room closed, so a normal
  // Open can still follow with all nine rewards.
  EXPECT_FALSE(room.Resume());
  EXPECT_FALSE(room.IsOpen());
  room.Open();
  EXPECT_EQ(room.RewardCount(), 9) << "a new visit replaces it";
}

}  // namespace
