// SkinsTest: the presentation fixture (shipped resources, empty user data) with small skins made
// in code, a catalogue component over them, and a restart that keeps only the stored data.
//
//   TEST_F(SkinsTest, Example) {
//     auto sam = Character(0);
//     SkinSystem& skins = Catalogue({sam}, {}, {}, {Ball(0)});
//     skins.Init();
//     EXPECT_EQ(MountedModel(*player), sam->SkinSceneObject()->Name());
//   }
#pragma once

#include <string>
#include <vector>

#include "backoffice/requests/DataSave.h"
#include "core/persistence/DataCache.h"
#include "game/presentation/CharacterAnimator.h"
#include "game/skins/SkinItem.h"
#include "game/skins/SkinSystem.h"
#include "platform/Engine.h"
#include "tests/game/presentation/PresentationTest.h"

class SkinsTest : public PresentationTest {
 protected:
  using SkinItemPtr = Parvenza::Skins::SkinItemPtr;
  using SkinList = Parvenza::Skins::SkinSystem::SkinList;
  using SkinType = Parvenza::SkinType;
  using Strings = std::vector<std::string>;

  // A character named "Character<id>": an animator playing the character controller, and the
  // nodes "Body/Hands/clubBase" and "Body/Hands/Trophee".
  static SkinItemPtr Character(int id, const std::string& key = "CHARACTER");
  // A club named "Club<id>" with one mesh.
  static SkinItemPtr Club(int id, const std::string& key = "CLUB");
  // A ball named "Ball<id>": a body, a sphere collider, a stand-in of the ball component and a mesh.
  static SkinItemPtr Ball(int id, const std::string& key = "BALL");

  // A racer view with a skin master and nothing mounted ("Player" by default).
  static Parvenza::Animations::CharacterAnimator* View(const std::string& name = "Player");
  // The catalogue over those lists, dressing `player` (the fixture's player by default), with the
  // default preview rig template and showcase camera and victory templates "Key", "Cup", "Chest".
  Parvenza::Skins::SkinSystem& Catalogue(SkinList coins, SkinList rewarded, SkinList chest, SkinList trophee);

  // The name of the model mounted on a view ("" when none).
  static std::string MountedModel(const Parvenza::Animations::CharacterAnimator& view);
  // The names of the objects on the first "clubBase" below an object ("" entries never).
  static std::vector<std::string> ClubsOn(const Platform::SceneObject& object);

  // A new run over the same store: the scene and every memory of the user data are gone.
  void Restart() {
    Platform::Engine::LoadScene();
    Step();
    Selvik::Shell::DataSave::ResetForTests();
    Selvik::Shell::DataCache::ResetForTests();
    player = View();
  }

  void SetUp() override {
    PresentationTest::SetUp();
    player = View();
  }

  Parvenza::Animations::CharacterAnimator* player = nullptr;
};
