// Abtest: the game's one-line question to the A/B registry: is the player in this group of
// this test?
//
//   if (Parvenza::Abtest::Is("Leaderboard", "nothing")) labels->SetActive(false);
//
// Never fails: a test that is not configured answers false (the registry logs it). The game's
// tests are data (resources "ABTesting/ABTestingConfigs"), handed to the registry at start-up by
// Configure. Main thread only, as the registry.
#pragma once

#include <string>

namespace Parvenza {

class Abtest {
 public:
  Abtest() = delete;

  // The registry's group for the test equals `group` exactly (byte comparison); false when the
  // registry gives no group, an empty one, or cannot be reached (the application quitting).
  static bool Is(const std::string& abTestName, const std::string& group);

  static constexpr const char* kConfigsPath = "ABTesting/ABTestingConfigs";
  // Adds the tests of the resource ({"tests": [ABTestingConfig, ...]}) to the registry's; a test
  // already configured under the same name is left as it is. Returns how many were added; a
  // missing or unreadable resource adds none (logged).
  static int Configure(const std::string& resourcePath = kConfigsPath);
};

}  // namespace Parvenza
