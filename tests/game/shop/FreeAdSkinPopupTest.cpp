/*
 * Checks the popup that offers a free skin for watching a rewarded ad, by tapping its buttons in a
 * small shop. The tests open the popup, let it fade in and tap. With an ads service and a locked
 * rewarded skin, the tap shows an ad, unlocks a skin and opens the shop; otherwise the popup just
 * closes. SetUp starts no ads service, so StartAds must come before a tap meant to reach an ad.
 */
#include <gtest/gtest.h>

#include "ads/manager/AdsManager.h"
#include "platform/Animation.h"
#include "platform/SdkMediation.h"
#include "tests/game/shop/ShopTest.h"

using Parvenza::Ui::FreeAdSkinPopup;

namespace {

class FreeAdSkinPopupTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    // One rewarded skin of each type, so the draw can fall on either.
    Build({Character(0), Club(0)}, {Character(10), Club(10)}, {}, {Ball(0)});
  }

  void StartAds() {
    StartServices({Selvik::Services::Monetization::Ads::AdsManager::kFullName});
    StepFrames(3);
    ASSERT_NE(popup->AdsService(), nullptr);
  }
  int Shows() const { return Platform::SdkMediation::CallCount("showRewardedVideo"); }
  bool AnimatorShows() const {
    return popup->Owner()->FindChild("Popup")->GetComponent<Platform::Animator>()->GetBool(FreeAdSkinPopup::FreeSkinPopupBool());
  }
};

}  // namespace

TEST_F(FreeAdSkinPopupTest, TheRewardUnlocksASkinAndOpensTheShopOnItsRewardedPage) {
  StartAds();
  popup->Open();
  StepFrames(20);  // faded in
  EXPECT_TRUE(AnimatorShows());
  Tap("Popup/Panel/WatchBttn");
  StepFrames(3);
  EXPECT_FALSE(popup->IsOpen()) << "closed without waiting for the ad";
  EXPECT_FALSE(AnimatorShows());
  EXPECT_EQ(Shows(), 1);

  // One of the two rewarded skins, of either type; the shop shows its category's rewarded page.
  const auto character = skins->GetSkin(SkinType::CHARACTER, 10);
  const auto club = skins->GetSkin(SkinType::CLUB, 10);
  // Differing flags mean that exactly one of the two was unlocked.
  ASSERT_NE(character->IsUnlocked(), club->IsUnlocked());
  const auto& won = character->IsUnlocked() ? character : club;
  EXPECT_TRUE(shop->IsOpen());
  EXPECT_EQ(shop->CurrentCategory(), static_cast<int>(won->skinType));
  EXPECT_TRUE(shop->IsJustUnlocked(*won));
  // Nothing equipped on this path.
  EXPECT_EQ(Parvenza::Skins::SkinSystem::CurrentEquippedSkinId(), 0);
  EXPECT_EQ(Parvenza::Skins::SkinSystem::CurrentEquippedClubSkinId(), 0);
}

TEST_F(FreeAdSkinPopupTest, WithNothingLeftOrNoAdsTheOfferJustCloses) {
  struct Case {
    const char* name;
    bool ads;
    bool allUnlocked;
  };
  // No ads service first: the second case starts one.
  for (const Case& c : {Case{"no ads service", false, false}, Case{"last rewarded skin unlocked meanwhile", true, true}}) {
    SCOPED_TRACE(c.name);
    if (c.ads) StartAds();
    EXPECT_EQ(popup->AdsService() != nullptr, c.ads);
    // The service is up in this case, so only the lack of a locked skin can hold back the ad.
    if (c.allUnlocked)
      for (const auto& skin : skins->AllRewardedSkins()) skin->SetIsUnlocked(true);
    // Compared with the count after the tap, so earlier shows do not matter.
    const int shows = Shows();
    popup->Open();
    StepFrames(20);  // faded in
    Tap("Popup/Panel/WatchBttn");
    StepFrames(3);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(Shows(), shows);
    EXPECT_FALSE(shop->IsOpen());
  }
  // The "No thanks" button closes too.
  popup->Open();
  StepFrames(20);  // faded in
  Tap("Popup/Panel/CloseBttn");
  EXPECT_FALSE(popup->IsOpen());
}
