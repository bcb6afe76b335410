// ABTesting: assigns each player one group per configured A/B test, the first time the game asks
// for it, and keeps it for good (stored under "AB_GROUP_" + test name). A new player is drawn by
// weighted lot; a player past the first session can be forced into one group; a finished test
// either freezes everybody's group or sends everybody to one group.
//
//   ABTesting::Instance()->ABTestingConfigs.push_back({"Leaderboard", {{"nothing", 1}, {"ui only", 1}}});
//   std::optional<std::string> group = ABTesting::Instance()->GetGroup("Leaderboard");
//   bool showLeaderboard = group == "ui only";
//
// A fresh draw (or old-user forcing) is reported as the gameplay event "ab <test> <group>", both
// names without blanks, underscores and hyphens, so the name stays three words. While a test runs,
// every read also sets the user segment "ab<test><group>" (same spelling) for the ad-mediation SDK:
// the mediation bridge subscribes to OnUserSegment (or reads CurrentUserSegment once it starts).
//
// Configuration errors (no groups or all weights 0, a negative weight, an old-user or finished
// group position beyond the list) are logged as errors or warnings under the ABTesting source and
// answer no group; nothing is stored then, so a fixed configuration applies at the next call.
// Draws come from the engine's one seeded random source (Platform::Random). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/SceneSingleton.h"
#include "platform/Event.h"
#include "services/abtesting/ABTestingConfig.h"

namespace Selvik::ZTK::ABTesting {

class ABTesting : public Tools::Class::SceneSingleton<ABTesting> {
 public:
  static constexpr const char* kFullName = "Selvik.ZTK.ABTesting.ABTesting";
  static constexpr std::string_view kCacheKeyPrefix = "AB_GROUP_";

  ABTesting() = default;
  ABTesting(const ABTesting&) = default;

  // The player's group in the test, or none (unknown test, no group, configuration error).
  std::optional<std::string> GetGroup(const std::string& abTestName);
  // Stores groupName as the player's group and answers that group; a name the test does not have
  // removes the stored group and answers none, as does an unknown test. Nothing is reported.
  std::optional<ABTestingConfig::Group> SetMyGroup(const std::string& abTestName, const std::string& groupName);

  static std::string GetABDataCacheKey(std::string_view abTestName);
  // The stored group, or "" when none.
  static std::string GetABGroupDataCache(std::string_view abTestName);
  // The value without blanks, underscores and hyphens ("ui only" -> "uionly").
  static std::string Formatter(std::string_view value);
  // Hands "ab" + abTestName + groupName to the mediation SDK as the user segment (both already
  // formatted); no group: a warning and nothing else.
  static void SetIronSourceSegment(const std::string& abTestName, const std::optional<std::string>& groupName);

  // The user segment set last in this run, "" before the first; and its change.
  static const std::string& CurrentUserSegment();
  static Platform::Event<const std::string&> OnUserSegment;
#ifdef PARVENZA_TEST_HOOKS
  static void ResetForTests();
#endif

  // The tests, as the designer filled them (empty when the component was created by code).
  std::vector<ABTestingConfig> ABTestingConfigs;

 protected:
  // One warning line per test whose old-user or finished option lacks its group.
  void Start() override;

 private:
  const ABTestingConfig* FindConfig(const std::string& abTestName) const;
  static void StoreGroup(const std::string& abTestName, const std::string& groupName);
  // A finished test that sends everybody to one group: that group, stored; none without one.
  static std::optional<std::string> FinishedGroup(const ABTestingConfig& config);
  // A weighted draw; none (logged) on a configuration error.
  static std::optional<std::string> DrawGroup(const ABTestingConfig& config);
};

}  // namespace Selvik::ZTK::ABTesting
