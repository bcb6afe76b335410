// ABTestingConfig: the designer's definition of one A/B test: its groups with their weights, what
// players who played before the test get, and what happens once the test is finished.
//
//   ABTestingConfig test{"Leaderboard", {{"nothing", 1}, {"ui only", 1}}};
//   test.finishedConfig = {true, 2, false};   // finished: everybody goes to "ui only"
//   ABTestingConfig::GetGroupKey(2);          // "C"
//
// Positions counted from 1 (indexOldUserGroup, indexKeepedGroup): 0 or less means none.
#pragma once

#include <string>
#include <vector>

#include "platform/JsonNode.h"

namespace Selvik::ZTK::ABTesting {

class ABTestingConfig {
 public:
  struct Group {
    Group() = default;
    Group(std::string groupName, int probability) : groupName(std::move(groupName)), probability(probability) {}
    // Named GetGroupKey(abTestingConfigGroupsIndex).
    Group(int abTestingConfigGroupsIndex, int probability);

    std::string groupName;
    // A weight: the group's chance is its weight divided by the sum of the test's weights.
    int probability = 0;
  };

  struct FinishedConfig {
    bool isABTestFinished = false;
    // The group everybody is sent to, counted from 1; 0 or less means none.
    int indexKeepedGroup = 0;
    // Everybody keeps the group they had; players without one get none.
    bool keepTheirGroups = false;
  };

  ABTestingConfig() = default;
  ABTestingConfig(std::string name, std::vector<Group> groups) : ABTestName(std::move(name)), groups(std::move(groups)) {}

  // "A" to "Z" for 0 to 25 (a negative index counts as 0), "OTHER" from 26 on.
  static std::string GetGroupKey(int index);

  // The fields of a JSON object with members of the same names ("groups" an array of
  // {"groupName", "probability"}, "finishedConfig" an object); missing members keep their defaults.
  static ABTestingConfig FromJson(const Platform::JsonNode& json);

  // Matched exactly (case-sensitive).
  std::string ABTestName;
  std::vector<Group> groups;
  // Force players who are not in their first session into one group.
  bool forceGroupToOldUser = false;
  // That group, counted from 1; 0 or less means none.
  int indexOldUserGroup = 0;
  FinishedConfig finishedConfig;
};

}  // namespace Selvik::ZTK::ABTesting
