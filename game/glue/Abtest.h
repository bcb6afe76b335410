// Abtest: the game's one-line question to the A/B registry: is the player in this group of
// this test?
//
//   if (Parvenza::Abtest::Is("Leaderboard", "nothing")) labels->SetActive(false);
//
// Never fails: a test that is not configured answers false (the registry logs it). Main thread
// only, as the registry.
#pragma once

#include <string>

namespace Parvenza {

class Abtest {
 public:
  Abtest() = delete;

  // The registry's group for the test equals `group` exactly (byte comparison); false when the
  // registry gives no group, an empty one, or cannot be reached (the application quitting).
  static bool Is(const std::string& abTestName, const std::string& group);
};

}  // namespace Parvenza
