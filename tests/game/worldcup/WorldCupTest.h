// WorldCupTest: the game-services fixture (empty user data, a resources folder of the test's own)
// with helpers for the world cup: small countries made in code and a restart that keeps only the
// stored data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backoffice/requests/DataSave.h"
#include "core/persistence/DataCache.h"
#include "game/worldcup/WorldItem.h"
#include "tests/game/glue/GameServicesTest.h"

class WorldCupTest : public GameServicesTest {
 protected:
  using WorldItemPtr = Parvenza::WorldCup::WorldItemPtr;

  // Countries 0..count-1 named "C<id>", each with its own yaw of 10 x id degrees.
  static std::vector<WorldItemPtr> Countries(int count) {
    std::vector<WorldItemPtr> list;
    for (int id = 0; id < count; ++id)
      list.push_back(std::make_shared<Parvenza::WorldCup::WorldItem>(id, "C" + std::to_string(id), 10.0f * id));
    return list;
  }
  static void Win(const std::vector<WorldItemPtr>& countries, std::initializer_list<int> indices) {
    for (int i : indices) countries[i]->SetIsUnlocked(true);
  }

  // A new run over the same store: every memory of the user data is gone.
  static void ForgetMemory() {
    Selvik::Shell::DataSave::ResetForTests();
    Selvik::Shell::DataCache::ResetForTests();
  }
};
