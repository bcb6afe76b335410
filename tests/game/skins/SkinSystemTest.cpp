/*
 * Tests the skin catalogue: the views over its four lists, the stored unlock flags, lookups and
 * random draws, and what the player and the opponents wear. Where a system is needed, a test hands
 * skins to Catalogue() in the order coins, rewarded, chest, trophy, and calls Init() once racers
 * have to be dressed. What must outlive a scene goes through DataSave, so the persistence tests
 * call Restart() and then read the store again, directly or through a new system. Random choices
 * are made repeatable by seeding Platform::Random before the draw.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backoffice/requests/DataSave.h"
#include "game/skins/SkinSystem.h"
#include "game/skins/SkinSystemFactory.h"
#include "platform/Random.h"
#include "tests/game/skins/SkinsTest.h"

namespace {

using Parvenza::Animations::CharacterAnimator;
using Parvenza::Skins::SkinSystem;
using Platform::SceneObject;
using Selvik::Shell::DataSave;

// Turns a view into model names in list order, so that a comparison also catches a wrong order and
// a failure prints names instead of pointers.
std::vector<std::string> Names(const SkinSystem::SkinList& skins) {
  std::vector<std::string> names;
  for (const auto& skin : skins) names.push_back(skin->SkinSceneObject()->Name());
  return names;
}

TEST_F(SkinsTest, ViewsSortTheListsByTypeAndFollowTheLockState) {
  // A ball outside the trophy list and a character inside it are never listed with their type.
  auto c0 = Character(0), c1 = Character(1), c2 = Character(2), c3 = Character(3), c9 = Character(9);
  auto k0 = Club(0), k1 = Club(1), k2 = Club(2);
  auto b0 = Ball(0), b1 = Ball(1), b9 = Ball(9);
  // The misfits are b9 in the coin list and c9 in the trophy list. AllSkins still lists all eleven
  // items, while the ball view stops at two and the character view at four.
  SkinSystem& skins = Catalogue({c0, c1, k0, b9}, {c2, k1}, {k2, c3}, {b0, c9, b1});

  EXPECT_EQ(Names(skins.AllSkins()), (Strings{"Character0", "Character1", "Club0", "Ball9", "Character2", "Club1",
                                              "Club2", "Character3", "Ball0", "Character9", "Ball1"}));
  EXPECT_EQ(Names(skins.AllCharacterSkins()), (Strings{"Character0", "Character1", "Character2", "Character3"}));
  EXPECT_EQ(Names(skins.AllClubSkins()), (Strings{"Club0", "Club1", "Club2"}));
  EXPECT_EQ(Names(skins.AllBallSkins()), (Strings{"Ball0", "Ball1"}));
  // These views filter a single list by type: the chest list also holds c3 and the rewarded list
  // also holds k1, and neither may appear here.
  EXPECT_EQ(Names(skins.AllChestClubSkins()), (Strings{"Club2"}));
  EXPECT_EQ(Names(skins.AllRewardedCharacterSkins()), (Strings{"Character2"}));

  // The rows build on each other, because no unlock is taken back: each one states what is left
  // after it and the rows above it. After "the coin club", for example, c0, c1 and k0 are open, so
  // Ball9 is the only coin skin still locked and both coin questions by type answer false.
  struct Case {
    const char* unlocked;  // what this step unlocks
    std::vector<SkinItemPtr> unlock;
    Strings coinsLocked;
    bool coinCharacter, coinClub, ad, adCharacter, adClub, chest, trophee;
  };
  const std::vector<Case> cases = {
      {"nothing (a fresh install)", {}, {"Character0", "Character1", "Club0", "Ball9"},
       true, true, true, true, true, true, true},
      {"the coin characters", {c0, c1}, {"Club0", "Ball9"}, false, true, true, true, true, true, true},
      {"the coin club", {k0}, {"Ball9"}, false, false, true, true, true, true, true},
      {"the rewarded character", {c2}, {"Ball9"}, false, false, true, false, true, true, true},
      {"the rewarded club", {k1}, {"Ball9"}, false, false, false, false, false, true, true},
      {"the chest skins", {k2, c3}, {"Ball9"}, false, false, false, false, false, false, true},
      // The character in the trophy list stays locked and does not count.
      {"the trophy balls", {b0, b1}, {"Ball9"}, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("after unlocking ") + c.unlocked);
    for (const auto& skin : c.unlock) skin->SetIsUnlocked(true);
    EXPECT_EQ(Names(skins.CoinsSkins()), c.coinsLocked);
    // Ball9 is never unlocked, so this stays true in every row, even after the character and club
    // questions have turned false. The false answer is checked further down with an emptied list.
    EXPECT_EQ(skins.IsAnyCoinSkinAvailable(), !c.coinsLocked.empty());
    EXPECT_EQ(skins.IsCharacterCoinSkinAvailable(), c.coinCharacter);
    EXPECT_EQ(skins.IsClubCoinSkinAvailable(), c.coinClub);
    // One locked skin of either type is enough: after c2 is unlocked this is still true because of
    // k1, and it turns false only when k1 is open too.
    EXPECT_EQ(skins.IsAnyAdSkinAvailable(), c.ad);
    EXPECT_EQ(skins.IsCharacterAdSkinAvailable(), c.adCharacter);
    EXPECT_EQ(skins.IsClubAdSkinAvailable(), c.adClub);
    EXPECT_EQ(skins.IsAnyChestSkinAvailable(), c.chest);
    EXPECT_EQ(skins.IsAnyTropheeSkinAvailable(), c.trophee);
  }

  // The combined lists are built once; the single-list views follow their list.
  skins.SetCoinsSkinItems({});
  // Both combined views were already read above, so they keep their eleven and four entries
  // although the coin list is now empty. Lists therefore have to be set before the first read of a
  // combined view.
  EXPECT_EQ(skins.AllSkins().size(), 11u);
  EXPECT_EQ(skins.AllCharacterSkins().size(), 4u);
  EXPECT_TRUE(skins.AllCoinsSkins().empty());
  EXPECT_FALSE(skins.IsAnyCoinSkinAvailable());
}

TEST_F(SkinsTest, UnlockedFlagsLiveInTheUserDataStoreAndAreSharedByKeyPartAndId) {
  auto club = Club(2);
  auto sameKeyCharacter = Character(2, "CLUB");
  auto otherKeyClub = Club(2, "GOLDCLUB");
  // The key joins "SKIN", the item's key part, its id and "_UNLOCKED", here "CLUB" and 2. The
  // character below is given the same part and id and so shares the flag, while "GOLDCLUB" with id
  // 2 forms a key of its own.
  EXPECT_EQ(club->UnlockedKey(), "SKINCLUB_2_UNLOCKED");
  EXPECT_FALSE(club->IsUnlocked());
  club->SetIsUnlocked(true);
  EXPECT_TRUE(DataSave::Get<bool>("SKINCLUB_2_UNLOCKED"));
  EXPECT_TRUE(sameKeyCharacter->IsUnlocked()) << "the type is not part of the flag's key";
  EXPECT_FALSE(otherKeyClub->IsUnlocked());

  Restart();
  // The test still holds the items, but Restart() has reset the data classes' memory, so a true
  // answer here has to come from the store.
  EXPECT_TRUE(club->IsUnlocked());
  EXPECT_FALSE(otherKeyClub->IsUnlocked());
}

TEST_F(SkinsTest, LookupsTakeTheFirstMatchAndDrawOnlyLockedSkins) {
  auto first = Club(4), second = Club(4, "OTHER"), ball = Ball(4);
  auto a = Character(1), b = Character(2), c = Club(3);
  SkinSystem& skins = Catalogue({first}, {a, b, c, second}, {}, {ball});
  // Two clubs have id 4. The coin list is searched before the rewarded list, so the one in the
  // coin list is found and the other cannot be reached by this lookup.
  EXPECT_EQ(skins.GetSkin(SkinType::CLUB, 4), first);
  EXPECT_EQ(skins.GetSkin(SkinType::BALL, 4), ball);
  // Type and id must both match: id 4 exists as a club and as a ball, but not as a character.
  EXPECT_EQ(skins.GetSkin(SkinType::CHARACTER, 4), nullptr);
  EXPECT_EQ(skins.GetRandomLockedChestSkin(), nullptr) << "an empty list";

  Platform::Random::Seed(11);
  b->SetIsUnlocked(true);
  second->SetIsUnlocked(true);
  // With b and second unlocked, only a and c are left to draw. The set drops repeats, so forty
  // draws come down to these two, and a null or an unlocked skin would show up as an extra
  // element.
  std::set<SkinItemPtr> drawn;
  for (int i = 0; i < 40; ++i) drawn.insert(skins.GetRandomLockedAdSkin());
  EXPECT_EQ(drawn, (std::set<SkinItemPtr>{a, c})) << "every locked skin, and only those, is drawn";

  skins.UnlockAllSkins();
  // Null again, but for another reason than the empty chest list above: the rewarded list still
  // holds four skins, and none of them is locked.
  EXPECT_EQ(skins.GetRandomLockedAdSkin(), nullptr);
  EXPECT_FALSE(skins.IsAnyTropheeSkinAvailable());
}

TEST_F(SkinsTest, EquipmentIsSavedAndWornAgainAfterARestart) {
  auto characters = SkinList{Character(0), Character(1), Character(2)};
  auto clubs = SkinList{Club(0), Club(1)};
  auto balls = SkinList{Ball(0), Ball(1), Ball(2)};
  // Makes a new system over the same items at each call, since the one built before Restart()
  // belongs to a scene that is gone. It picks up the fixture's current player, so it has to be
  // called after Restart() has made the new one.
  auto build = [&] { return &Catalogue({characters[0], characters[1], clubs[0]}, {characters[2], clubs[1]}, {}, balls); };

  // A fresh install wears the starting skins.
  SkinSystem* skins = build();
  EXPECT_EQ(SkinSystem::CurrentEquippedSkinId(), 0);
  EXPECT_EQ(SkinSystem::CurrentEquippedClubSkinId(), 0);
  EXPECT_EQ(SkinSystem::CurrentEquippedBallSkinId(), 0);
  skins->Init();
  EXPECT_EQ(MountedModel(*player), "Character0");
  EXPECT_EQ(ClubsOn(*player->Owner()), Strings{"Club0"});
  EXPECT_EQ(player->BallId(), 0);

  // The shop equips what it unlocked: a character with the saved club back in its hands.
  skins->EquipPlayerClub(clubs[1]);
  // The club hangs on a node of the character's model and leaves with it. Equipping Club1 before
  // the character makes the true flag responsible for bringing it back.
  skins->EquipPlayer(characters[2], true);
  skins->EquipPlayerBall(balls[2]);
  EXPECT_EQ(MountedModel(*player), "Character2");
  EXPECT_EQ(ClubsOn(*player->Owner()), Strings{"Club1"});
  EXPECT_EQ(player->BallId(), 2);

  Restart();
  // The equipped ids are static reads, so they can be checked before the new run has a catalogue.
  // A correct answer here does not depend on Init().
  EXPECT_EQ(SkinSystem::CurrentEquippedSkinId(), 2);
  EXPECT_EQ(SkinSystem::CurrentEquippedClubSkinId(), 1);
  EXPECT_EQ(SkinSystem::CurrentEquippedBallSkinId(), 2);
  skins = build();
  skins->Init();
  EXPECT_EQ(MountedModel(*player), "Character2");
  EXPECT_EQ(ClubsOn(*player->Owner()), Strings{"Club1"}) << "mounted after the start-up's rigs";
  EXPECT_EQ(player->BallId(), 2);
  // A fallback for a missing id is logged as a warning, so a count of zero shows that the saved
  // ids were found.
  EXPECT_EQ(capture.Count(Platform::LogLevel::Warning, "[Skins]"), 0);

  // A second set-up in the same run changes nothing.
  const std::size_t rigs = skins->SkinCameras().size();
  skins->Init();
  EXPECT_EQ(skins->SkinCameras().size(), rigs);
}

TEST_F(SkinsTest, ASavedCharacterOrBallThatNoLongerExistsFallsBackToTheFirstAndIsRepaired) {
  // The ids have to be stored before Init(), which dresses the player from them. None of them
  // exists below: the characters are 3 and 5, the club is 0 and the balls are 4 and 6.
  DataSave::Set(SkinSystem::kEquippedSkinKey, 42);
  DataSave::Set(SkinSystem::kEquippedBallKey, 99);
  DataSave::Set(SkinSystem::kEquippedClubKey, 77);
  SkinSystem& skins = Catalogue({Character(3), Character(5), Club(0)}, {}, {}, {Ball(4), Ball(6)});
  skins.Init();

  // The fallback is the first entry of the type, not id 0: 42 turns into character 3 and 99 into
  // ball 4.
  EXPECT_EQ(MountedModel(*player), "Character3");
  EXPECT_EQ(player->BallId(), 4);
  ASSERT_NE(skins.GetSkin(SkinType::BALL, player->BallId()), nullptr) << "the player always gets a ball";
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "No character skin has the saved id 42"));
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "No ball skin has the saved id 99"));
  // A club that is gone mounts nothing and keeps its saved id.
  EXPECT_TRUE(ClubsOn(*player->Owner()).empty());

  Restart();
  // The replacements were also saved, so the next run reads 3 and 4 and has nothing left to
  // repair. Only the club keeps its unmatched 77.
  EXPECT_EQ(SkinSystem::CurrentEquippedSkinId(), 3);
  EXPECT_EQ(SkinSystem::CurrentEquippedBallSkinId(), 4);
  EXPECT_EQ(SkinSystem::CurrentEquippedClubSkinId(), 77);
}

TEST_F(SkinsTest, AnEmptyCatalogueLeavesEveryRacerAsItIs) {
  player->EquipSkin(SceneObject::Create("Placed"));
  CharacterAnimator* rival = View("Rival");
  // No skin in this catalogue has ball id 3, so finding it again after Init() shows that an empty
  // ball list assigns nothing.
  rival->SetBallId(3);
  SkinSystem& skins = Catalogue({}, {}, {}, {});
  skins.SetEnemiesAnimators({rival});
  skins.Init();
  EXPECT_EQ(MountedModel(*player), "Placed") << "the model placed in the scene stays";
  EXPECT_EQ(rival->BallId(), 3);
  EXPECT_TRUE(skins.SkinCameras().empty());
  EXPECT_EQ(skins.GetRandomLockedAdSkin(), nullptr);
}

TEST_F(SkinsTest, ANewCharacterGetsTheSavedClubOnlyWhenAskedTo) {
  auto first = Character(0), second = Character(1), club = Club(3);
  SkinSystem& skins = Catalogue({first, second, Club(0), club}, {}, {}, {Ball(0)});
  skins.Init();
  skins.EquipPlayerClub(club);
  // The rows depend on their order. Init() mounts first with Club0, and the call above saves
  // Club3. Switching to second with true brings Club3, back to first with false leaves the hands
  // empty, and second with true gets Club3 again, because going without a club does not clear the
  // saved id.
  struct Case {
    SkinItemPtr skin;
    bool reequip;
    Strings clubs;
  };
  for (const Case& c : {Case{second, true, {"Club3"}}, Case{first, false, {}}, Case{second, true, {"Club3"}}}) {
    SCOPED_TRACE(c.reequip);
    skins.EquipPlayer(c.skin, c.reequip);
    EXPECT_EQ(MountedModel(*player), c.skin->SkinSceneObject()->Name());
    // No frame is stepped before this check. A removal left to the end of the frame would leave
    // two children here, and a search for clubBase could reach the old model first.
    EXPECT_EQ(player->SkinMaster()->Children().size(), 1u) << "the old model left at once";
    EXPECT_EQ(ClubsOn(*player->Owner()), c.clubs);
  }
  EXPECT_EQ(SkinSystem::CurrentEquippedClubSkinId(), 3);
}

TEST_F(SkinsTest, VictoryObjectsReplaceEachOtherInThePlayersHands) {
  SkinSystem& skins = Catalogue({Character(0)}, {}, {}, {Ball(0)});
  skins.Init();
  // The node is part of Character0's model, so it can be found only after Init() has mounted that
  // model.
  SceneObject* hands = SkinSystem::FindChild(*player->Owner(), SkinSystem::kVictoryNodeName);
  ASSERT_NE(hands, nullptr);
  // Pointers to member functions let the three calls share one body. Nothing empties the hands
  // between rows, so a count of one also proves that the previous object was removed.
  struct Case {
    void (SkinSystem::*equip)();
    const char* held;
  };
  for (const Case& c : {Case{&SkinSystem::EquipPlayerKey, "Key"}, Case{&SkinSystem::EquipPlayerTrophee, "Cup"},
                        Case{&SkinSystem::EquipPlayerChest, "Chest"}}) {
    SCOPED_TRACE(c.held);
    (skins.*c.equip)();
    ASSERT_EQ(hands->Children().size(), 1u);
    EXPECT_EQ(hands->Children().front()->Name(), c.held);
    EXPECT_TRUE(Platform::Vector3::NearlyEqual(hands->Children().front()->Transform().LocalPosition(), {}));
  }

  // A model without the node holds nothing, and nothing fails.
  player->EquipSkin(SceneObject::Create("Statue"));
  skins.EquipPlayerKey();
  EXPECT_EQ(SkinSystem::FindChild(*player->Owner(), SkinSystem::kVictoryNodeName), nullptr);
}

TEST_F(SkinsTest, OpponentsWearARandomDressFromTheWholeCatalogueForTheRun) {
  // Plays one whole set-up for a seed in a new scene and returns a "model+club+ball" string for
  // each opponent, such as "Character2+Club1+5". Nothing is unlocked, so the locked skins take
  // part in the choice.
  auto dress = [&](std::uint64_t seed) {
    Platform::Engine::LoadScene();
    Step();
    player = View();
    std::vector<CharacterAnimator*> opponents = {View("Rival A"), View("Rival B"), View("Rival C")};
    SkinSystem& skins = Catalogue({Character(0), Character(1), Club(0)}, {Character(2), Club(1)}, {Club(2)},
                                  {Ball(0), Ball(5), Ball(7)});
    skins.SetEnemiesAnimators(opponents);
    // Seeded directly before Init(), so that no random number used while the scene is built can
    // shift the dress.
    Platform::Random::Seed(seed);
    skins.Init();
    std::vector<std::string> worn;
    for (CharacterAnimator* rival : opponents) {
      const Strings clubs = ClubsOn(*rival->Owner());
      EXPECT_EQ(clubs.size(), 1u);
      worn.push_back(MountedModel(*rival) + "+" + (clubs.empty() ? "" : clubs.front()) + "+" +
                     std::to_string(rival->BallId()));
      // The ball ids have gaps on purpose: a list index such as 1 or 2 stored in place of an id
      // would fail here.
      EXPECT_TRUE(std::set<int>({0, 5, 7}).count(rival->BallId()));
    }
    return worn;
  };
  const std::vector<std::string> first = dress(5);
  EXPECT_EQ(dress(5), first) << "the seed decides the dress";
  std::set<std::string> seen;
  for (std::uint64_t seed = 1; seed <= 6; ++seed)
    for (const std::string& worn : dress(seed)) seen.insert(worn);
  // Six seeds with three opponents give eighteen dresses out of 3 x 3 x 3 = 27 possible ones. More
  // than three different ones rules out a dress that depends only on the opponent's place in the
  // list.
  EXPECT_GT(seen.size(), 3u) << "locked skins included, the dress varies";
}

TEST_F(SkinsTest, FindChildSearchesDepthFirstAndReturnsTheFirstMatch) {
  // root: A (A1 (X#1), X#2), X#3, B (X#4)
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* a = SceneObject::Create("A", root);
  SceneObject* a1 = SceneObject::Create("A1", a);
  SceneObject* deepest = SceneObject::Create("X", a1);
  SceneObject::Create("X", a);
  SceneObject* top = SceneObject::Create("X", root);
  SceneObject* b = SceneObject::Create("B", root);
  SceneObject* underB = SceneObject::Create("Y", b);
  struct Case {
    const SceneObject* from;
    const char* name;
    const SceneObject* found;
  };
  // From the root, "X" must be the one below A1, three levels down; a search level by level would
  // return top instead. B has only a "Y" below it, so "X" from there is null. The name is matched
  // with its case, and the starting object itself is not considered, so "Root" from the root is
  // null too.
  for (const Case& c : {Case{root, "X", deepest}, Case{b, "X", nullptr}, Case{root, "Y", underB},
                        Case{root, "x", nullptr}, Case{root, "Root", nullptr}, Case{a, "X", deepest},
                        Case{root, "B", b}}) {
    SCOPED_TRACE(std::string(c.name) + " below " + c.from->Name());
    EXPECT_EQ(SkinSystem::FindChild(*c.from, c.name), c.found);
  }
  EXPECT_NE(top, nullptr);
}

}  // namespace
