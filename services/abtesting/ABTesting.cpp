/*
 * Puts the player in one group of each AB test asked about and keeps that choice in the data
 * cache, so later calls give the same answer. GetGroup is the main path: it finds the test's
 * config, prefers a finished test's rule or the stored group, and otherwise picks a fixed group
 * for old users or draws one by weight. A fresh choice is stored, sent as a gameplay event and
 * published as the user segment, of which there is one for the whole process. Group positions in
 * the configs count from 1, and a position of 0 or less means none was chosen.
 */
#include "services/abtesting/ABTesting.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "backoffice/requests/UserDataInfos.h"
#include "core/logging/ShellLog.h"
#include "core/services/ServicesManager.h"
#include "core/persistence/DataCache.h"
#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TestHooks.h"
#include "platform/TypeRegistry.h"
#include "services/analytics/AnalyticsCenter.h"

namespace Selvik::ZTK::ABTesting {

PLATFORM_REGISTER_COMPONENT(ABTesting, ABTesting::kFullName);

namespace {

using Shell::DataCache;
using Shell::LogSource;
using Shell::ShellLog;

// A static inside a function exists from its first use, so it does not depend on the order in
// which files are initialised.
std::string& currentSegment() {
  static std::string segment;
  return segment;
}

// A ticket uniform in [0, total), as a list of `total` tickets would give; total is positive.
std::int64_t DrawTicket(std::int64_t total) {
  if (total <= INT_MAX) return Platform::Random::Range(0, static_cast<int>(total));
  // A total too large for an int takes the remainder of a 64-bit draw, which also stays between 0
  // and total - 1.
  return static_cast<std::int64_t>(Platform::Random::Source().Next() % static_cast<std::uint64_t>(total));
}

// The draw's gameplay event, through the registry's analytics center.
void SendDrawEvent(const std::string& key) {
  Services::ServicesManager* registry = Services::ServicesManager::Instance();
  // Without a registry or a center only the event is lost: GetGroup has stored the group by then.
  auto* center = registry ? registry->GetService<Services::ExternalServices::Analytics::AnalyticsCenter>() : nullptr;
  if (!center) {
    ShellLog::LogWarning(LogSource::ABTesting, "No analytics center to send \"" + key + "\" to.");
    return;
  }
  center->SendGamePlayEvent(key, 1);
}

}  // namespace

Platform::Event<const std::string&> ABTesting::OnUserSegment;

// Returns nothing for an unknown test, or where the config gives no usable group. Those cases
// store nothing, so a corrected config takes effect at the next call.
std::optional<std::string> ABTesting::GetGroup(const std::string& abTestName) {
  const ABTestingConfig* config = FindConfig(abTestName);
  if (!config) {
    ShellLog::Log(LogSource::ABTesting, "No AB test with name : " + abTestName);
    return std::nullopt;
  }
  const bool isFinished = config->finishedConfig.isABTestFinished;
  const bool isFirstSession = Shell::UserDataInfos::Instance().IsFirstSession();
  const std::string stored = GetABGroupDataCache(abTestName);

  // A finished test draws no one in and leaves the segment alone. Players either keep the group
  // they had, with nothing for those who had none, or all get the group the config names.
  if (isFinished) {
    if (config->finishedConfig.keepTheirGroups) {
      if (stored.empty()) return std::nullopt;
      return stored;
    }
    return FinishedGroup(*config);
  }
  // A player already placed is not drawn or reported again, but the segment is published at each
  // call.
  if (!stored.empty()) {
    SetIronSourceSegment(Formatter(abTestName), Formatter(stored));
    return stored;
  }

  std::optional<std::string> group;
  if (!isFirstSession && config->forceGroupToOldUser) {
    if (config->indexOldUserGroup >= 1) {
      // Position 2 means groups[1]. The test above keeps the index from going negative, and the
      // one below keeps it inside the list.
      const int index = config->indexOldUserGroup - 1;
      if (index >= static_cast<int>(config->groups.size())) {
        ShellLog::LogError(LogSource::ABTesting,
                           "Group index " + std::to_string(index) + " does not exist in AB test " + abTestName);
        return std::nullopt;
      }
      group = config->groups[static_cast<std::size_t>(index)].groupName;
    }
  } else {
    group = DrawGroup(*config);
    if (!group) return std::nullopt;  // logged by the draw
  }
  if (!group) {
    // Forcing without a group position: nothing stored, so the next call tries again.
    ShellLog::Log("Check if the probabilities are well informed for AB test " + abTestName);
    return std::nullopt;
  }

  // Stored under the raw test name but reported without separators: test "Shop_Color" with group
  // "Group-A" sends "ab ShopColor GroupA" and the segment "abShopColorGroupA".
  StoreGroup(abTestName, *group);
  SendDrawEvent("ab " + Formatter(abTestName) + " " + Formatter(*group));
  SetIronSourceSegment(Formatter(abTestName), Formatter(*group));
  return group;
}

// Puts the player in a group by name, with no event and no segment. An unknown test changes
// nothing, while an unknown group forgets the stored one, so a running test chooses again at the
// next GetGroup.
std::optional<ABTestingConfig::Group> ABTesting::SetMyGroup(const std::string& abTestName,
                                                            const std::string& groupName) {
  const ABTestingConfig* config = FindConfig(abTestName);
  if (!config) return std::nullopt;
  auto found = std::find_if(config->groups.begin(), config->groups.end(),
                            [&](const ABTestingConfig::Group& group) { return group.groupName == groupName; });
  if (found == config->groups.end()) {
    DataCache::RemoveOne(GetABDataCacheKey(abTestName));
    return std::nullopt;
  }
  StoreGroup(abTestName, groupName);
  return *found;
}

std::string ABTesting::GetABDataCacheKey(std::string_view abTestName) {
  return std::string(kCacheKeyPrefix) + std::string(abTestName);
}

std::string ABTesting::GetABGroupDataCache(std::string_view abTestName) {
  return DataCache::GetValue(GetABDataCacheKey(abTestName), Platform::JsonNode("")).Value();
}

// Drops spaces, underscores and hyphens, so names that differ only in those come out the same.
// That is why the cache key does not use it.
std::string ABTesting::Formatter(std::string_view value) {
  std::string formatted;
  formatted.reserve(value.size());
  for (char c : value)
    if (c != ' ' && c != '_' && c != '-') formatted += c;
  return formatted;
}

void ABTesting::SetIronSourceSegment(const std::string& abTestName, const std::optional<std::string>& groupName) {
  if (!groupName) {
    ShellLog::LogWarning(LogSource::ABTesting, "Check if the probabilities are well informed for AB test " + abTestName);
    return;
  }
  std::string segment = "ab" + abTestName + *groupName;
  // Set before the event, so a listener that reads CurrentUserSegment sees the new value. Each
  // test overwrites the segment of the one before.
  currentSegment() = segment;
  OnUserSegment.Invoke(segment);
  ShellLog::Log(LogSource::ABTesting, "Send IronSourceSegment " + segment);
}

// The reference follows later changes of the segment; copy it to keep a value.
const std::string& ABTesting::CurrentUserSegment() { return currentSegment(); }

#ifdef PARVENZA_TEST_HOOKS
void ABTesting::ResetForTests() {
  currentSegment().clear();
  OnUserSegment.Clear();
}
PARVENZA_TEST_RESET("Selvik::ZTK::ABTesting::ABTesting", State, &ABTesting::ResetForTests);
#endif

// Only warns about configs without a chosen position. GetGroup still runs with them and returns
// nothing in the cases that need that position.
void ABTesting::Start() {
  for (const ABTestingConfig& config : ABTestingConfigs) {
    if (config.forceGroupToOldUser && config.indexOldUserGroup <= 0)
      Platform::Log::Warning("[ABTesting] You need to select a group for the old users for AB test : " +
                             config.ABTestName);
    const ABTestingConfig::FinishedConfig& finished = config.finishedConfig;
    if (finished.isABTestFinished && !finished.keepTheirGroups && finished.indexKeepedGroup <= 0)
      Platform::Log::Warning("[ABTesting] You need to select an option when AB Test is finished, for ab test : " +
                             config.ABTestName);
  }
}

// The first config with the name wins. The pointer is into ABTestingConfigs, so it holds only
// while that list is unchanged.
const ABTestingConfig* ABTesting::FindConfig(const std::string& abTestName) const {
  for (const ABTestingConfig& config : ABTestingConfigs)
    if (config.ABTestName == abTestName) return &config;
  return nullptr;
}

void ABTesting::StoreGroup(const std::string& abTestName, const std::string& groupName) {
  DataCache::CacheValue(GetABDataCacheKey(abTestName), Platform::JsonNode(groupName), -1,
                        Shell::TIME_UNIT::Milliseconds, false);
}

// Gives everyone the group at indexKeepedGroup and stores it over the one they had. With three
// groups, position 3 gives index 2, the last; position 4 logs a warning and leaves the stored
// group as it was.
std::optional<std::string> ABTesting::FinishedGroup(const ABTestingConfig& config) {
  // Tested before subtracting, so no position can overflow.
  if (config.finishedConfig.indexKeepedGroup <= 0) return std::nullopt;
  const int index = config.finishedConfig.indexKeepedGroup - 1;
  if (index < static_cast<int>(config.groups.size())) {
    const std::string& group = config.groups[static_cast<std::size_t>(index)].groupName;
    StoreGroup(config.ABTestName, group);
    return group;
  }
  ShellLog::LogWarning(LogSource::ABTesting,
                       "Group index " + std::to_string(index) + " does not exist in AB testing " + config.ABTestName);
  return std::nullopt;
}

// Equivalent to a ticket list holding each group's name `probability` times, drawn uniformly,
// without building the list: weights are designer data and may be large.
std::optional<std::string> ABTesting::DrawGroup(const ABTestingConfig& config) {
  std::int64_t total = 0;
  for (const ABTestingConfig::Group& group : config.groups) {
    // A negative weight would make the total smaller than the tickets the other groups need, so
    // the whole draw is refused.
    if (group.probability < 0) {
      ShellLog::LogError(LogSource::ABTesting, "Group \"" + group.groupName + "\" has the negative probability " +
                                                   std::to_string(group.probability) + " in AB test " +
                                                   config.ABTestName + "; probabilities are 0 or more.");
      return std::nullopt;
    }
    total += group.probability;
  }
  // No groups, or only weights of 0. Returning here gives DrawTicket the positive total it
  // requires.
  if (total == 0) {
    ShellLog::LogError(LogSource::ABTesting, "You need to add groups in your AB test : " + config.ABTestName);
    return std::nullopt;
  }
  std::int64_t ticket = DrawTicket(total);
  // Walks the weights, taking each off the ticket until it falls inside one. With weights 50, 30
  // and 20 and ticket 65, the first leaves 15, which is below 30, so the second group is drawn. A
  // weight of 0 can never win.
  for (const ABTestingConfig::Group& group : config.groups) {
    if (ticket < group.probability) return group.groupName;
    ticket -= group.probability;
  }
  return config.groups.back().groupName;  // not reached: the tickets add up to total
}

}  // namespace Selvik::ZTK::ABTesting
