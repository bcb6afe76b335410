#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ads/manager/AdsManager.h"
#include "backoffice/requests/DataSave.h"
#include "game/flow/GameRoutine.h"
#include "game/worldcup/WorldCupManager.h"
#include "platform/SdkMediation.h"
#include "tests/game/shop/ShopTest.h"

using Selvik::Shell::DataSave;

namespace {

constexpr int kCharacters = static_cast<int>(Parvenza::SkinType::CHARACTER);
constexpr int kClubs = static_cast<int>(Parvenza::SkinType::CLUB);

// Character and club ids of a list, for "which one was won".
std::vector<int> LockedIds(const Parvenza::Skins::SkinSystem::SkinList& skins) {
  std::vector<int> ids;
  for (const auto& skin : skins)
    if (!skin->IsUnlocked()) ids.push_back(skin->skinId);
  return ids;
}

class ShopManagerTest : public ShopTest {
 protected:
  // Coin characters 0..n-1 (0 is the starting skin), coin clubs 0..1, rewarded characters 10, 11
  // and club 10, chest character 20, trophy balls 0..2.
  void BuildCatalogue(int coinCharacters = 4) {
    SkinList coinSkins;
    for (int id = 0; id < coinCharacters; ++id) coinSkins.push_back(Character(id));
    coinSkins.push_back(Club(0));
    coinSkins.push_back(Club(1));
    Build(coinSkins, {Character(10), Character(11), Club(10)}, {Character(20)}, {Ball(0), Ball(1), Ball(2)});
  }

  SkinList CoinCharacters() const { return skins->AllCoinsCharacterSkins(); }

  // A world cup of four countries, `won` of them won, with those trophy milestones.
  void WorldCup(std::vector<int> milestones, int won) {
    auto* cup = Platform::SceneObject::Create("WorldCup")->AddComponent<Parvenza::WorldCup::WorldCupManager>();
    std::vector<Parvenza::WorldCup::WorldItemPtr> countries;
    for (int id = 0; id < 4; ++id) {
      countries.push_back(std::make_shared<Parvenza::WorldCup::WorldItem>(id, "Country" + std::to_string(id)));
      countries.back()->SetIsUnlocked(id < won);
    }
    cup->SetWorldCups(countries);
    cup->SetLevelToUnlockTropheeSkin(std::move(milestones));
    shop->SetWorldCupManager(cup);
  }

  // An ads service whose rewarded video is loaded (the mediation stand-in answers at once).
  void StartAds() {
    StartServices({Selvik::Services::Monetization::Ads::AdsManager::kFullName});
    StepFrames(3);
    ASSERT_NE(shop->AdsService(), nullptr);
    ASSERT_TRUE(shop->AdsService()->IsRewardedReady());
  }
};

}  // namespace

TEST_F(ShopManagerTest, PricesDoubleUpToTheCapAndTheTwoKindsNeverMeet) {
  BuildCatalogue(7);
  coins->AddInstant(130 + 260 + 520 + 1040 + 2080 + 2080 + 5);
  shop->OpenShop();
  const int expected[] = {130, 260, 520, 1040, 2080, 2080};
  int balance = coins->CurrentMoneyCount();
  for (int price : expected) {
    SCOPED_TRACE(price);
    EXPECT_EQ(ShopManager::CurrentCoinPrice(), price);
    Tap(ShopFactory::kCoinBttn);
    FinishHighlight();
    balance -= price;
    EXPECT_EQ(coins->CurrentMoneyCount(), balance);
  }
  EXPECT_EQ(ShopManager::CurrentCoinPrice(), 2080);
  EXPECT_EQ(ShopManager::CurrentClubCoinPrice(), 130);
  EXPECT_TRUE(LockedIds(CoinCharacters()).empty());
  // Nothing left to buy: the button is gone and a tap spends nothing.
  EXPECT_FALSE(Control(ShopFactory::kCoinBttn)->ActiveSelf());
  shop->OnClickCoinBttn();
  EXPECT_EQ(coins->CurrentMoneyCount(), 5);
}

TEST_F(ShopManagerTest, APurchaseIsSavedAtTheDrawAndTheHighlightIsOnlyAShow) {
  BuildCatalogue(4);
  coins->AddInstant(1000);
  shop->OpenShop();
  Tap(ShopFactory::kCoinBttn);

  // At the draw, in the same frame: the coins, the next price and exactly one skin.
  ASSERT_TRUE(shop->IsHighlighting());
  EXPECT_EQ(coins->CurrentMoneyCount(), 870);
  EXPECT_EQ(ShopManager::CurrentCoinPrice(), 260);
  ASSERT_EQ(LockedIds(CoinCharacters()).size(), 2u);
  int won = -1;
  for (int id : {1, 2, 3})
    if (skins->GetSkin(SkinType::CHARACTER, id)->IsUnlocked()) won = id;
  EXPECT_TRUE(Cell(SkinType::CHARACTER, won)->ShowsLock()) << "the winner is revealed only at the end of the show";

  // The purchase buttons are off during the show; a second tap charges nothing.
  EXPECT_FALSE(Interactable(ShopFactory::kCoinBttn));
  Tap(ShopFactory::kCoinBttn);
  shop->OnClickCoinBttn();
  EXPECT_EQ(coins->CurrentMoneyCount(), 870);

  FinishHighlight();
  EXPECT_FALSE(shop->IsHighlighting());
  EXPECT_FALSE(Cell(SkinType::CHARACTER, won)->ShowsLock());
  EXPECT_TRUE(Cell(SkinType::CHARACTER, won)->Selected());
  EXPECT_EQ(Parvenza::Skins::SkinSystem::CurrentEquippedSkinId(), won);
  EXPECT_TRUE(Interactable(ShopFactory::kCoinBttn));
}

TEST_F(ShopManagerTest, AQuitDuringTheHighlightLosesNothing) {
  BuildCatalogue(4);
  coins->AddInstant(300);
  shop->OpenShop();
  Tap(ShopFactory::kCoinBttn);
  ASSERT_TRUE(shop->IsHighlighting());
  const SkinList candidates = CoinCharacters();  // the skin assets outlive the scene
  Step();  // the frame's writes are committed; the game is killed during the show
  Restart();
  EXPECT_EQ(DataSave::Get<int>("CURRENT_COIN_COUNT"), 170);
  EXPECT_EQ(DataSave::Get<int>(ShopManager::kCoinPriceKey), 260);
  int unlocked = 0;
  for (const auto& skin : candidates)
    if (skin->skinId != 0 && skin->IsUnlocked()) ++unlocked;
  EXPECT_EQ(unlocked, 1) << "the spend came with its skin";
}

TEST_F(ShopManagerTest, WithOneCandidateTheSkinUnlocksAtOnceAndNoneMeansNoPurchase) {
  BuildCatalogue(2);
  coins->AddInstant(500);
  shop->OpenShop();
  Tap(ShopFactory::kCoinBttn);
  EXPECT_FALSE(shop->IsHighlighting());
  EXPECT_TRUE(skins->GetSkin(SkinType::CHARACTER, 1)->IsUnlocked());
  EXPECT_FALSE(Cell(SkinType::CHARACTER, 1)->ShowsLock());
  EXPECT_EQ(Parvenza::Skins::SkinSystem::CurrentEquippedSkinId(), 1);
  EXPECT_EQ(coins->CurrentMoneyCount(), 370);

  shop->OnClickCoinBttn();  // no locked coin character left
  EXPECT_EQ(coins->CurrentMoneyCount(), 370);
  EXPECT_EQ(ShopManager::CurrentCoinPrice(), 260);

  // Not enough coins for a club: locked look, nothing spent.
  DataSave::Set("CURRENT_COIN_COUNT", 100);
  Step();
  EXPECT_FALSE(shop->CanSpendClubCoins());
  EXPECT_FALSE(Interactable(ShopFactory::kClubCoinBttn));
  shop->OnClickClubCoinBttn();
  EXPECT_EQ(coins->CurrentMoneyCount(), 100);
  EXPECT_FALSE(skins->GetSkin(SkinType::CLUB, 1)->IsUnlocked());
}

TEST_F(ShopManagerTest, AStoredPriceOutsideTheRangeIsReadClamped) {
  BuildCatalogue(2);
  for (auto [stored, read] : {std::pair{0, 130}, {-50, 130}, {999999, 2080}}) {
    SCOPED_TRACE(stored);
    DataSave::Set(ShopManager::kCoinPriceKey, stored);
    EXPECT_EQ(ShopManager::CurrentCoinPrice(), read);
  }
}

TEST_F(ShopManagerTest, ARewardedAdUnlocksASkinOfTheShownCategoryForFree) {
  BuildCatalogue(2);
  StartAds();
  shop->OpenShopAt(1, kClubs);
  EXPECT_EQ(shop->CurrentCategory(), kClubs);
  EXPECT_TRUE(Interactable(ShopFactory::kClubRewardedBttn));
  Tap(ShopFactory::kClubRewardedBttn);
  FinishHighlight();
  StepFrames(3);
  EXPECT_TRUE(skins->GetSkin(SkinType::CLUB, 10)->IsUnlocked());
  EXPECT_FALSE(skins->GetSkin(SkinType::CHARACTER, 10)->IsUnlocked());
  EXPECT_EQ(Parvenza::Skins::SkinSystem::CurrentEquippedClubSkinId(), 10);
  EXPECT_EQ(coins->CurrentMoneyCount(), 0);
  EXPECT_EQ(ShopManager::CurrentClubCoinPrice(), 130);
  // No rewarded club left: the button is hidden and the action does nothing, no ad shown.
  EXPECT_FALSE(Control(ShopFactory::kClubRewardedBttn)->ActiveSelf());
  const int shows = Platform::SdkMediation::CallCount("showRewardedVideo");
  shop->OnClickRewardedBttn();
  EXPECT_EQ(Platform::SdkMediation::CallCount("showRewardedVideo"), shows);
}

TEST_F(ShopManagerTest, ARewardThatFindsNoCandidateLeftUnlocksNothing) {
  BuildCatalogue(2);
  StartAds();
  shop->OpenShopAt(1, kClubs);
  // The ad plays for two seconds; meanwhile the last rewarded club is won elsewhere.
  Platform::SdkMediation::ScriptRewardedShow(
      {Platform::SdkShowStep::Opened(0), Platform::SdkShowStep::Rewarded(2), Platform::SdkShowStep::Closed(2)});
  Tap(ShopFactory::kClubRewardedBttn);
  skins->GetSkin(SkinType::CLUB, 10)->SetIsUnlocked(true);
  const int shows = Platform::SdkMediation::CallCount("showRewardedVideo");
  EXPECT_EQ(shows, 1);
  Tap(ShopFactory::kClubRewardedBttn);  // a second tap during the ad opens no second show
  StepFrames(20, 0.25);
  EXPECT_EQ(Platform::SdkMediation::CallCount("showRewardedVideo"), shows);
  EXPECT_FALSE(shop->IsHighlighting());
  EXPECT_FALSE(skins->GetSkin(SkinType::CHARACTER, 10)->IsUnlocked()) << "another category wins nothing";
  EXPECT_FALSE(skins->GetSkin(SkinType::CHARACTER, 11)->IsUnlocked());
  EXPECT_EQ(Parvenza::Skins::SkinSystem::CurrentEquippedClubSkinId(), 0);
}

TEST_F(ShopManagerTest, WithoutAnAdsServiceRewardedButtonsReadAsNoAdReady) {
  BuildCatalogue(3);
  coins->AddInstant(130);
  shop->OpenShopAt(1, kCharacters);
  EXPECT_EQ(shop->AdsService(), nullptr);
  EXPECT_TRUE(Control(ShopFactory::kCharacterRewardedBttn)->ActiveSelf());
  EXPECT_FALSE(Interactable(ShopFactory::kCharacterRewardedBttn));
  shop->OnClickRewardedBttn();
  Step();
  EXPECT_FALSE(skins->GetSkin(SkinType::CHARACTER, 10)->IsUnlocked());
  EXPECT_FALSE(skins->GetSkin(SkinType::CHARACTER, 11)->IsUnlocked());
  // The coin buttons are refreshed all the same.
  shop->ToggleCategory(kCharacters, 0);
  Step();
  EXPECT_TRUE(shop->CanSpendCoins());
  EXPECT_TRUE(Interactable(ShopFactory::kCoinBttn));

  // A registry that goes away takes its ads service with it: read as none, never dereferenced.
  StartAds();
  Platform::Destroy(Selvik::Services::ServicesManager::Instance()->Owner());
  StepFrames(2);
  EXPECT_EQ(shop->AdsService(), nullptr);
  shop->OnClickRewardedBttn();
  EXPECT_FALSE(Interactable(ShopFactory::kCharacterRewardedBttn));
}

TEST_F(ShopManagerTest, SelectionNewMarksAndEquipping) {
  BuildCatalogue(3);
  skins->GetSkin(SkinType::CLUB, 1)->SetIsUnlocked(true);
  auto club1 = skins->GetSkin(SkinType::CLUB, 1);
  auto character1 = skins->GetSkin(SkinType::CHARACTER, 1);
  shop->AddJustUnlockedSkin(club1);
  shop->AddJustUnlockedSkin(character1);
  shop->AddJustUnlockedSkin(skins->GetSkin(SkinType::CHARACTER, 20));
  Step();
  EXPECT_TRUE(Control("Categories/Category0/Notif")->ActiveSelf());
  EXPECT_TRUE(Control("Categories/Category1/Notif")->ActiveSelf());
  EXPECT_FALSE(Control("Categories/Category2/Notif")->ActiveSelf());
  shop->OpenShop();
  EXPECT_TRUE(Cell(SkinType::CLUB, 1)->ShowsNew());

  // Tapping the club removes every new mark with id 1, of any type; it is owned, so worn.
  shop->ToggleCategory(kClubs);
  Tap(Cell(SkinType::CLUB, 1)->Owner());
  EXPECT_EQ(shop->JustUnlockedSkins().size(), 1u);
  EXPECT_EQ(shop->JustUnlockedSkins()[0]->skinId, 20);
  EXPECT_FALSE(Cell(SkinType::CLUB, 1)->ShowsNew());
  EXPECT_TRUE(Cell(SkinType::CLUB, 1)->Selected());
  EXPECT_EQ(Parvenza::Skins::SkinSystem::CurrentEquippedClubSkinId(), 1);
  EXPECT_TRUE(Control("Showcase/Owned")->ActiveSelf());

  // A locked cell is only shown.
  shop->ToggleCategory(kCharacters);
  Tap(Cell(SkinType::CHARACTER, 2)->Owner());
  EXPECT_TRUE(Cell(SkinType::CHARACTER, 2)->Selected());
  EXPECT_TRUE(Control("Showcase/Locked")->ActiveSelf());
  EXPECT_FALSE(Control("Showcase/Owned")->ActiveSelf());
  EXPECT_EQ(Parvenza::Skins::SkinSystem::CurrentEquippedSkinId(), 0);

  // Reopening from the clubs selects the equipped character's cell; closing forgets new marks.
  shop->ToggleCategory(kClubs);
  shop->CloseShop();
  EXPECT_TRUE(shop->JustUnlockedSkins().empty());
  shop->OpenShop();
  EXPECT_TRUE(Cell(SkinType::CHARACTER, 0)->Selected());
  EXPECT_FALSE(Cell(SkinType::CHARACTER, 2)->Selected());
}

TEST_F(ShopManagerTest, CategoriesPagesCountersAndBadArguments) {
  BuildCatalogue(2);
  WorldCup({1, 3}, 2);
  Parvenza::GameRoutine::SetCurrentLevel(6);  // two races towards the next chest race
  coins->AddInstant(45);
  shop->OpenShop();

  EXPECT_EQ(Control("Coins/Digits")->GetComponent<Platform::Text>()->GetText(), "45");
  EXPECT_EQ(Control("Trophies/Digits")->GetComponent<Platform::Text>()->GetText(), "2");
  const std::string keys = "Tabs/CharactersTab/Buttons/ChestPage/ChestBttn/KeySlot";
  EXPECT_TRUE(Control(keys + "0/Key")->ActiveSelf());
  EXPECT_TRUE(Control(keys + "1/Key")->ActiveSelf());
  EXPECT_FALSE(Control(keys + "2/Key")->ActiveSelf());

  // Category buttons switch the panels; the page kind colours every category button's border.
  Tap(std::string(ShopFactory::kCategoryPrefix) + "1");
  EXPECT_EQ(shop->CurrentCategory(), kClubs);
  EXPECT_EQ(Control("Tabs/ClubsTab")->GetComponent<Platform::PanelGroup>()->Alpha(), 1);
  EXPECT_EQ(Control("Tabs/CharactersTab")->GetComponent<Platform::PanelGroup>()->Alpha(), 0);
  EXPECT_TRUE(Control("Categories/Category1/On")->ActiveSelf());
  EXPECT_FALSE(Control("Categories/Category0/On")->ActiveSelf());
  const Platform::Color coinsBorder = Control("Categories/Category0")->GetComponent<Platform::Image>()->GetColor();
  shop->ToggleCategory(kClubs, 2);
  EXPECT_NE(Control("Categories/Category0")->GetComponent<Platform::Image>()->GetColor(), coinsBorder);

  // Trophy balls show their milestones; the third has none and shows no count (logged).
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "3 trophy balls but 0 trophy milestones"));
  capture.Clear();
  shop->ToggleCategory(kClubs, 7);  // no such page: the view stays where it was
  shop->ToggleCategory(3);
  shop->ToggleCategory(-1, 0);
  EXPECT_EQ(shop->CurrentCategory(), kClubs);
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error, "Category"), 2);
}

TEST_F(ShopManagerTest, BallPricesComeFromTheMilestonesWithoutReadingPastThem) {
  SkinList coinSkins{Character(0), Club(0)};
  skins = &Catalogue(coinSkins, {}, {}, {Ball(0), Ball(1), Ball(2)});
  coins = Platform::SceneObject::Create("Coins")->AddComponent<Parvenza::Money::CoinSystem>();
  canvas = Platform::SceneObject::Create("Canvas")->AddComponent<Platform::Canvas>();
  shop = ShopFactory::Build(canvas->Owner(), skins, coins);
  WorldCup({1, 3}, 0);
  skins->Init();
  shop->Init();
  auto price = [&](int id) { return Cell(SkinType::BALL, id)->Owner()->FindChild("Price/Count")->GetComponent<Platform::Text>()->GetText(); };
  EXPECT_EQ(price(0), "1");
  EXPECT_EQ(price(1), "3");
  EXPECT_TRUE(Cell(SkinType::BALL, 1)->ShowsPrice());
  EXPECT_FALSE(Cell(SkinType::BALL, 2)->ShowsPrice());
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "3 trophy balls but 2 trophy milestones"));
}

TEST_F(ShopManagerTest, FirstStartUnlocksTheStartingSkinsOnce) {
  BuildCatalogue(2);
  EXPECT_TRUE(skins->GetSkin(SkinType::CHARACTER, 0)->IsUnlocked());
  EXPECT_TRUE(skins->GetSkin(SkinType::CLUB, 0)->IsUnlocked());
  EXPECT_TRUE(skins->GetSkin(SkinType::BALL, 0)->IsUnlocked());
  EXPECT_FALSE(Cell(SkinType::CHARACTER, 0)->ShowsLock());
  EXPECT_TRUE(Cell(SkinType::CHARACTER, 1)->ShowsLock());
  EXPECT_EQ(shop->ShopItems().size(), 2u + 2u + 3u + 1u + 3u);
  EXPECT_EQ(shop->CurrentCategory(), kCharacters);
}
