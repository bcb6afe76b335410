/*
 * Tests the thin layer through which game code reaches the services: the A/B test shortcut, the
 * analytics events, the language table, the cached service getters and the rewarded-ad shortcut.
 * Tests that need services start a registry first; others leave it out to see what a caller gets
 * without one. Analytics events wait in the center, so a test reports them, calls Deliver() and
 * only then reads what the recording provider kept. The A/B tests use either a configuration
 * written in the test or the resources the game ships.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ads/manager/AdsManager.h"
#include "game/glue/Abtest.h"
#include "game/glue/AdsManager.h"
#include "game/glue/Analparvenza.h"
#include "game/glue/ServicesManagerGettersGenerated.h"
#include "game/glue/SystemLanguageExtensions.h"
#include "game/skins/SkinItem.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "services/abtesting/ABTesting.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/consent/IdfaManager.h"
#include "tests/game/glue/GameServicesTest.h"

namespace {

using Parvenza::Analparvenza;
using Parvenza::GameMode;
using Parvenza::SkinType;
using Selvik::ServicesManager::ServicesManagerGettersGenerated;
using Selvik::Services::ExternalServices::Analytics::ParameterValue;
using Selvik::ZTK::ABTesting::ABTesting;
using Selvik::ZTK::ABTesting::ABTestingConfig;


// ---- A/B shortcut ------------------------------------------------------------------------------

TEST_F(GameServicesTest, AbtestAnswersTrueOnlyForThePlayersOwnGroup) {
  ABTesting::Instance()->ABTestingConfigs.push_back({"Leaderboard", {{"leaderboard", 1}, {"nothing", 1}, {"ui only", 1}}});
  // Fixes the player's group so that the answers do not depend on the groups' probabilities. The
  // test must be configured first, as the line above does.
  ASSERT_TRUE(ABTesting::Instance()->SetMyGroup("Leaderboard", "ui only"));

  EXPECT_FALSE(Parvenza::Abtest::Is("Leaderboard", "nothing"));
  EXPECT_TRUE(Parvenza::Abtest::Is("Leaderboard", "ui only"));
  EXPECT_FALSE(Parvenza::Abtest::Is("Leaderboard", "UI ONLY")) << "groups compare exactly";
}

TEST_F(GameServicesTest, AbtestOfATestThatIsNotConfiguredIsFalse) {
  // An unknown test is answered with false and an info line, not an error, so game code may ask
  // before any test has been configured.
  EXPECT_FALSE(Parvenza::Abtest::Is("Leaderboard", "nothing"));
  EXPECT_FALSE(Parvenza::Abtest::Is("Leaderboard", ""));
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info, "No AB test with name : Leaderboard"));
}

// ---- Analytics vocabulary --------------------------------------------------------------------

TEST_F(GameServicesTest, StartGameOpensTheGameMenuAndReportsTheModeAndSkins) {
  struct Case {
    GameMode mode;
    const char* modeName;
  };
  // One registry serves all the cases, so the recorder's events pile up and Last() picks those of
  // the current case.
  StartServices();
  // Regular and chest games are both reported as "classic"; only the world cup has a mode name of
  // its own.
  for (const Case& c : {Case{GameMode::REGULAR, "classic"}, Case{GameMode::CHEST, "classic"},
                        Case{GameMode::WORLD_CUP, "world cup"}}) {
    SCOPED_TRACE(c.modeName);
    // Opens another menu first, so that "game" as the last opened menu can only come from
    // StartGame.
    Analparvenza::OpenMenu("main menu");
    Analparvenza::StartGame(5, c.mode, 3, 4);
    Deliver();

    auto& recorder = Recorder();
    EXPECT_EQ(recorder.Last("open menu").parameters.at("name"), ParameterValue("game"));
    const auto& start = recorder.Last("start game").parameters;
    EXPECT_EQ(start.at("skin name"), ParameterValue("skin_3_4"));
    EXPECT_EQ(start.at("played skin"), ParameterValue(3));
    EXPECT_EQ(start.at("played club"), ParameterValue(4));
    EXPECT_EQ(start.at("mode"), ParameterValue(c.modeName));
    EXPECT_EQ(start.at("level"), ParameterValue(5));
  }
}

TEST_F(GameServicesTest, EndGameReportsTheStatusAndTheCompletionInPercent) {
  StartServices();
  Analparvenza::StartGame(2, GameMode::REGULAR, 0, 0);
  // 0.666 is 66.6 percent and is reported as 66: the fraction is cut off, not rounded. EndGame
  // also reports the "end game" menu, which is why it is the last one opened.
  Analparvenza::EndGame(false, 0.666f);
  Deliver();
  auto& recorder = Recorder();
  EXPECT_EQ(recorder.Last("open menu").parameters.at("name"), ParameterValue("end game"));
  const auto& end = recorder.Last("end game").parameters;
  EXPECT_EQ(end.at("completion"), ParameterValue(66));
  EXPECT_EQ(end.at("status"), ParameterValue("FAIL"));
  EXPECT_EQ(end.at("death item"), ParameterValue("NONE"));

  Analparvenza::StartGame(2, GameMode::REGULAR, 0, 0);
  Analparvenza::EndGame(true, 1.0f);
  Deliver();
  // Last() is asked again because "end" refers to the first game's event, and that reference may
  // no longer be valid once the recorder's vector has grown.
  EXPECT_EQ(recorder.Last("end game").parameters.at("status"), ParameterValue("COMPLETE"));
  EXPECT_EQ(recorder.Last("end game").parameters.at("completion"), ParameterValue(100));
}

TEST(Analparvenza, CompletionTruncatesTheRatioInPercentAndNeverOverflows) {
  struct Case {
    float ratio;
    int completion;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The product with 100 has to be rounded to float before it is cut: 0.7f is slightly below 0.7,
  // and in double precision the result would be 69. Cutting goes towards zero, so -0.015 gives -1.
  // Not-a-number gives 0 and huge ratios stop at the limits of int, since converting such values
  // directly is undefined in C++.
  for (const Case& c : {Case{0.666f, 66}, Case{0.7f, 70}, Case{2.0f / 3.0f, 66}, Case{0.25f, 25}, Case{0, 0},
                        Case{1, 100}, Case{-0.015f, -1}, Case{nan, 0},
                        Case{1e30f, std::numeric_limits<int>::max()},
                        Case{-1e30f, std::numeric_limits<int>::min()}}) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(Analparvenza::CompletionRate(c.ratio), c.completion);
  }
}

TEST_F(GameServicesTest, UnlockSkinNamesTheSkinByItsKindAndId) {
  StartServices();
  Analparvenza::UnlockSkin(SkinType::BALL, 12);
  // The overload for a skin item must build the same form of name from the item's kind and id as
  // the call with separate values.
  Analparvenza::UnlockSkin(Parvenza::Skins::SkinItem(SkinType::CLUB, 4, "CLUB"));
  Analparvenza::OpenMenu("shop");
  Deliver();

  std::vector<std::string> names;
  // The recorder also holds the menu event, so the loop picks out the unlocks. Their names are
  // compared as a list, which checks the order of delivery and that there are no extra ones.
  for (const auto& event : Recorder().events)
    if (event.key == "unlock") {
      EXPECT_EQ(event.parameters.at("type"), ParameterValue("skin"));
      names.push_back(event.parameters.at("name").ToString());
    }
  EXPECT_EQ(names, (std::vector<std::string>{"skin_BALL_12", "skin_CLUB_4"}));
  EXPECT_EQ(Recorder().Last("open menu").parameters.at("name"), ParameterValue("shop"));
  EXPECT_EQ(Analparvenza::SkinName(SkinType::CHARACTER, 0), "skin_CHARACTER_0");
}

// ---- Language table --------------------------------------------------------------------------

TEST(SystemLanguageExtensions, MapsLanguagesToLocaleCodesAndTheRestToUnknown) {
  using L = Platform::SystemLanguage;
  struct Case {
    L language;
    const char* code;
  };
  // Only the plain Chinese value maps to zh-CN; the simplified and traditional values get the code
  // for unknown languages, as does 99, a number outside the table.
  for (const Case& c : {Case{L::French, "fr-FR"}, Case{L::Afrikaans, "af-ZA"}, Case{L::SerboCroatian, "sr-RS"},
                        Case{L::Chinese, "zh-CN"}, Case{L::Vietnamese, "vi-VN"}, Case{L::ChineseSimplified, "zz-US"},
                        Case{L::ChineseTraditional, "zz-US"}, Case{L::Unknown, "zz-US"},
                        Case{static_cast<L>(99), "zz-US"}}) {
    SCOPED_TRACE(Platform::SystemLanguageName(c.language));
    EXPECT_EQ(Parvenza::SystemLanguageExtensions::ToCountryCode(c.language), c.code);
  }
  // Every language from Afrikaans to Vietnamese has a code of its own.
  for (int i = static_cast<int>(L::Afrikaans); i <= static_cast<int>(L::Vietnamese); ++i) {
    SCOPED_TRACE(i);
    // Guards against gaps: a language in this range left without a table entry would get the
    // unknown code and fail here.
    EXPECT_NE(Parvenza::SystemLanguageExtensions::ToCountryCode(static_cast<L>(i)), "zz-US");
  }
}

// ---- Cached getters --------------------------------------------------------------------------

TEST_F(GameServicesTest, GettersAnswerNullWithoutRegistryAndCacheWhatTheyFind) {
  // Asked before any registry exists, so this null must not be remembered, or the calls after
  // StartServices would fail.
  EXPECT_EQ(ServicesManagerGettersGenerated::GetAnalyticsCenter(), nullptr);

  auto& registry = StartServices({Selvik::IDFA::IdfaManager::kFullName});
  auto* center = registry.GetService<Selvik::Services::ExternalServices::Analytics::AnalyticsCenter>();
  ASSERT_NE(center, nullptr);
  EXPECT_EQ(ServicesManagerGettersGenerated::GetAnalyticsCenter(), center);
  // Asked twice on purpose: the first call finds the center, and the second must give the same one
  // when the getter can answer from its cache.
  EXPECT_EQ(ServicesManagerGettersGenerated::GetAnalyticsCenter(), center);
  EXPECT_NE(ServicesManagerGettersGenerated::GetIdfaManager(), nullptr);
  // Not registered in this registry: null, and asked again next time.
  EXPECT_EQ(ServicesManagerGettersGenerated::GetAdsManager(), nullptr);
  EXPECT_EQ(ServicesManagerGettersGenerated::GetGDPRManager(), nullptr);
  EXPECT_EQ(ServicesManagerGettersGenerated::GetDeviceLocationManager(), nullptr);
}

TEST_F(GameServicesTest, GettersForgetTheServicesOfARegistryThatIsGone) {
  auto& first = StartServices();
  ASSERT_NE(ServicesManagerGettersGenerated::GetAnalyticsCenter(), nullptr);
  // The destruction takes effect with the following step; only then is the getter expected to have
  // dropped the center.
  Platform::Destroy(first.Owner());
  Step();
  // The first registry owned its center: the cached pointer must not outlive it.
  EXPECT_EQ(ServicesManagerGettersGenerated::GetAnalyticsCenter(), nullptr);

  auto& second = StartServices({Selvik::Services::Monetization::Ads::AdsManager::kFullName});
  EXPECT_EQ(ServicesManagerGettersGenerated::GetAnalyticsCenter(),
            second.GetService<Selvik::Services::ExternalServices::Analytics::AnalyticsCenter>());
  EXPECT_EQ(ServicesManagerGettersGenerated::GetAdsManager(),
            second.GetService<Selvik::Services::Monetization::Ads::AdsManager>());
  // Needed because the comparison above would also hold if both sides were null.
  EXPECT_NE(ServicesManagerGettersGenerated::GetAdsManager(), nullptr);
}

// ---- Rewarded-ad shortcut --------------------------------------------------------------------

TEST_F(GameServicesTest, RewardedShortcutSettlesTheCallersPromiseInTheFrameAfterTheDisplay) {
  // An ads service that has not finished starting answers "not shown" at once.
  StartServices({Selvik::Services::Monetization::Ads::AdsManager::kFullName});
  int rewards = 0;
  Platform::Promise<void> done;
  // The promise belongs to the caller and tells only that the display is over. Whether a reward
  // was earned is told by the callback alone, which is not called here since no ad was shown.
  Parvenza::Ads::AdsManager::DisplayRewarded("revive", [&] { ++rewards; }, done);
  EXPECT_TRUE(done.IsPending()) << "settled on the main thread in a later frame, not inside the call";
  Step();
  EXPECT_TRUE(done.IsResolved());
  EXPECT_EQ(rewards, 0);
}

TEST_F(GameServicesTest, RewardedShortcutWithoutAdsServiceShowsNothingAndStillSettles) {
  Platform::Promise<void> done;
  // No registry is started at all. The promise must still settle, or a caller waiting for it would
  // wait forever.
  Parvenza::Ads::AdsManager::DisplayRewarded("revive", [] {}, done);
  EXPECT_TRUE(done.IsPending());
  Step();
  EXPECT_TRUE(done.IsResolved());
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "No ads service"));
}

TEST_F(GameServicesTest, TheShippedAbTestsAreHandedToTheRegistryOnce) {
  // Replaces the fixture's empty folder with the game's own resources, so this test also checks
  // the shipped A/B file.
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
  // Configure returns how many tests it added: one the first time, none the second, because the
  // name is already taken.
  EXPECT_EQ(Parvenza::Abtest::Configure(), 1);
  EXPECT_EQ(Parvenza::Abtest::Configure(), 0) << "a test already configured stays as it is";
  const std::optional<std::string> group = ABTesting::Instance()->GetGroup("Leaderboard");
  ASSERT_TRUE(group);
  // The player's group is not fixed here, so each of the three shipped groups is accepted, and the
  // shortcut must agree with whichever was chosen.
  EXPECT_TRUE(*group == "leaderboard" || *group == "ui only" || *group == "nothing") << *group;
  EXPECT_EQ(Parvenza::Abtest::Is("Leaderboard", *group), true);
}

TEST_F(GameServicesTest, AMissingAbTestResourceConfiguresNothing) {
  EXPECT_EQ(Parvenza::Abtest::Configure("ABTesting/Missing"), 0);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "no A/B test is configured"));
  // The first entry has no name and is skipped with an error, while the valid one after it is
  // still added, which makes the count 1.
  resources.Write("ABTesting/Partial.json", R"({"tests": [{"groups": []}, {"ABTestName": "Other", "groups": [{"groupName": "a", "probability": 1}]}]})");
  EXPECT_EQ(Parvenza::Abtest::Configure("ABTesting/Partial"), 1);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "has no ABTestName"));
}

}  // namespace
