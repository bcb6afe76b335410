// The headless game killed with SIGKILL at random frames on one data folder, restarted after each
// kill. The game prints every state of the player's progress it saves (at the end of the frame,
// before the frame's commit) and the state it loads at start; after each restart the store must
// open sound, the loaded state must be one the game saved, no older than the state of three
// frames before the last one it printed (so at most the current race is lost), and every saved
// state keeps a spend with its skin: the coins go down only with a skin gained and the next
// price written, and the level never jumps ahead.
//
// The kills are split over three data folders, each its own chain of restarts, so the chains run
// side by side. Each chain starts from a progress of its own, given by the game's own options
// before its first run: coins to spend in the shop and a level just before a chest race or at the
// world cup's, so the kills also land in purchases, chest-room visits and world-cup races. PARVENZA_KILL_TRIALS sets the number of kills of all three together (CI: the
// default below); PARVENZA_KILL_SEED the seed of the kill frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Preferences.h"
#include "tests/app/GameProcess.h"
#include "tests/support/KillTrials.h"

namespace {

// One saved state, parsed from "level=4 coins=260 ... skins=A,B ...".
struct State {
  std::string text;
  std::map<std::string, std::string> fields;

  static State Parse(const std::string& text) {
    State state{text, {}};
    std::istringstream in(text);
    for (std::string token; in >> token;)
      if (auto eq = token.find('='); eq != std::string::npos) state.fields[token.substr(0, eq)] = token.substr(eq + 1);
    return state;
  }
  long long Number(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? 0 : std::stoll(it->second);
  }
  std::set<std::string> Skins() const {
    std::set<std::string> skins;
    auto it = fields.find("skins");
    if (it == fields.end() || it->second == "-") return skins;
    std::istringstream in(it->second);
    for (std::string skin; std::getline(in, skin, ',');) skins.insert(skin);
    return skins;
  }
};

// The rules from one saved state to the next (consecutive frames of one run, or the state a run
// loaded and its first save). A message for each rule broken; empty when none is.
std::string Broken(const State& before, const State& after) {
  std::string broken;
  const std::set<std::string> had = before.Skins(), has = after.Skins();
  if (!std::includes(has.begin(), has.end(), had.begin(), had.end())) broken += "a skin was lost; ";
  const long long spent = before.Number("coins") - after.Number("coins");
  // A price of 0 is one not written yet (the shop's first): the first purchase writes the next.
  const auto raised = [&](const char* key, bool fromUnwritten) {
    const long long was = before.Number(key), is = after.Number(key);
    return (was > 0 || fromUnwritten) && is > was;
  };
  const bool priceUp = raised("price", true) || raised("clubprice", true);
  if (spent > 0 && has.size() <= had.size()) broken += "a spend without its skin; ";
  if (spent > 0 && !priceUp) broken += "a spend without its next price; ";
  if ((raised("price", false) || raised("clubprice", false)) && spent <= 0) broken += "a price raised without its spend; ";
  if (after.Number("level") > before.Number("level") + 1) broken += "the level jumped ahead; ";
  return broken;
}

}  // namespace

constexpr int kChains = 3;

// Where each chain starts: the level and the coins and keys given.
struct ChainStart {
  int level, coins, keys;
};
constexpr ChainStart kChainStarts[kChains] = {{6, 1500, 0}, {7, 400, 2}, {8, 800, 0}};

class GameKill : public ::testing::TestWithParam<int> {};

TEST_P(GameKill, ProgressSurvivesAKillAtAnyFrame) {
  const int chain = GetParam();
  const int trials = (KillTrials::TrialCount(30) + kChains - 1) / kChains;
  const char* seedText = std::getenv("PARVENZA_KILL_SEED");
  std::mt19937 random((seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 2024u) + chain);
  // Up to about one race with its screens: kills land on the home screen, in the shop, in the
  // race, on the end screen, in the chest room and on the world-cup screen.
  std::uniform_int_distribution<int> killFrame(1, 3600);
  const std::string data = FreshFolder("game-kill-" + std::to_string(chain));
  const std::filesystem::path store = std::filesystem::path(data) / "preferences.sqlite";

  std::set<std::string> everSaved;
  std::set<std::string> acceptable;  // what the next start may load
  int inconsistent = 0, lostOrFuture = 0, corrupt = 0, races = 0, maxLevel = 0;
  int purchases = 0, chestVisits = 0, worldCupRaces = 0;  // seen among the saved states and screens
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    if (trial > 0) {
      if (!KillTrials::OpenSoundStore(store)) ++corrupt;
      Platform::Preferences::Close();
    }
    std::vector<std::string> arguments{"--headless", "--races", "100000", "--seed", std::to_string(trial * kChains + chain),
                                       "--data-dir", data, "--report-saves"};
    if (trial == 0) {
      const ChainStart& start = kChainStarts[chain];
      arguments.insert(arguments.end(), {"--level", std::to_string(start.level), "--coins", std::to_string(start.coins),
                                         "--keys", std::to_string(start.keys)});
    }
    GameProcess game(arguments);
    std::vector<std::pair<long long, State>> saves;  // frame -1: the state loaded
    long long lastFrame = -1;
    const int target = killFrame(random);
    bool killed = false;
    auto take = [&](const std::string& line) {
      if (line.starts_with("loaded ")) {
        State loaded = State::Parse(line.substr(7));
        if (trial == 0) {
          everSaved.insert(loaded.text);
        } else if (!acceptable.contains(loaded.text)) {
          ++lostOrFuture;
          ADD_FAILURE() << "loaded a state that was not among the last saved ones: " << loaded.text;
        }
        saves.emplace_back(-1, std::move(loaded));
      } else if (line.starts_with("saved ") || line.starts_with("frame ")) {
        std::istringstream in(line.substr(6));
        long long frame = 0;
        in >> frame;
        lastFrame = std::max(lastFrame, frame);
        if (line.starts_with("saved ")) {
          std::string rest;
          std::getline(in >> std::ws, rest);
          State state = State::Parse(rest);
          if (!saves.empty() && state.Number("coins") < saves.back().second.Number("coins")) ++purchases;
          if (!saves.empty())
            if (const std::string broken = Broken(saves.back().second, state); !broken.empty()) {
              ++inconsistent;
              ADD_FAILURE() << broken << "\n  from " << saves.back().second.text << "\n  to   " << state.text;
            }
          everSaved.insert(state.text);
          saves.emplace_back(frame, std::move(state));
        }
      } else if (line.find(": race ") != std::string::npos) {
        ++races;
      } else if (line.starts_with("screen ")) {
        if (line.find(" chest room, ") != std::string::npos) ++chestVisits;
        if (line.find(" Race, mode world cup") != std::string::npos) ++worldCupRaces;
      }
    };
    while (auto line = game.ReadLine()) {
      take(*line);
      if (!killed && lastFrame >= target) {
        game.Kill();
        killed = true;
      }
    }
    EXPECT_TRUE(killed) << "the game ended before its kill at frame " << target;
    EXPECT_EQ(game.Wait(), 128 + SIGKILL);
    ASSERT_FALSE(saves.empty()) << "the game printed no loaded state";

    // The store holds the state of three frames before the last one printed, or a later one.
    acceptable.clear();
    const long long durable = lastFrame - 3;
    std::size_t floor = 0;
    for (std::size_t i = 0; i < saves.size(); ++i)
      if (saves[i].first <= durable) floor = i;
    for (std::size_t i = floor; i < saves.size(); ++i) acceptable.insert(saves[i].second.text);
    for (const auto& [frame, state] : saves) maxLevel = std::max<int>(maxLevel, static_cast<int>(state.Number("level")));
  }
  std::printf("[kill trials] game, chain %d: %d kills, %zu states saved, %d races finished, highest level %d, "
              "%d purchases, %d chest-room visits, %d world-cup races, %d corrupt stores, %d inconsistent states, "
              "%d states lost or from the future\n",
              chain, trials, everSaved.size(), races, maxLevel, purchases, chestVisits, worldCupRaces, corrupt,
              inconsistent, lostOrFuture);
  ::testing::Test::RecordProperty("kills", trials);
  ::testing::Test::RecordProperty("corrupt_stores", corrupt);
  ::testing::Test::RecordProperty("inconsistent_states", inconsistent);
  // What each chain's start is there for was reached (kills and restarts included).
  switch (chain) {
    case 0: EXPECT_GE(purchases, 1); break;
    case 1: EXPECT_GE(chestVisits, 1); break;
    default: EXPECT_GE(worldCupRaces, 1); break;
  }
  EXPECT_EQ(corrupt, 0);
  EXPECT_EQ(inconsistent, 0);
  EXPECT_EQ(lostOrFuture, 0);
}

INSTANTIATE_TEST_SUITE_P(Chains, GameKill, ::testing::Range(0, kChains));
