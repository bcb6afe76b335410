// The headless game killed with SIGKILL at random frames on one data folder, restarted after each
// kill. The game prints every state of the player's progress it saves (at the end of the frame,
// before the frame's commit) and the state it loads at start; after each restart the store must
// open sound, the loaded state must be one the game saved, no older than the state of three
// frames before the last one it printed (so at most the current race is lost), and every saved
// state keeps a spend with its skin: the coins go down only with a skin gained and the next
// price written, and the level never jumps ahead.
//
// The kills are split over three data folders, each its own chain of restarts, so the chains run
// side by side. PARVENZA_KILL_TRIALS sets the number of kills of all three together (CI: the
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
  const bool priceUp = (before.Number("price") > 0 && after.Number("price") > before.Number("price")) ||
                       (before.Number("clubprice") > 0 && after.Number("clubprice") > before.Number("clubprice"));
  if (spent > 0 && has.size() <= had.size()) broken += "a spend without its skin; ";
  if (spent > 0 && !priceUp) broken += "a spend without its next price; ";
  if (priceUp && spent <= 0) broken += "a price raised without its spend; ";
  if (after.Number("level") > before.Number("level") + 1) broken += "the level jumped ahead; ";
  return broken;
}

}  // namespace

constexpr int kChains = 3;

class GameKill : public ::testing::TestWithParam<int> {};

TEST_P(GameKill, ProgressSurvivesAKillAtAnyFrame) {
  const int chain = GetParam();
  const int trials = (KillTrials::TrialCount(30) + kChains - 1) / kChains;
  const char* seedText = std::getenv("PARVENZA_KILL_SEED");
  std::mt19937 random((seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 2024u) + chain);
  // Up to about one race with its screens: kills land on the home screen, in the race, on the
  // end screen, in the chest room and in the shop.
  std::uniform_int_distribution<int> killFrame(1, 2400);
  const std::string data = FreshFolder("game-kill-" + std::to_string(chain));
  const std::filesystem::path store = std::filesystem::path(data) / "preferences.sqlite";

  std::set<std::string> everSaved;
  std::set<std::string> acceptable;  // what the next start may load
  int inconsistent = 0, lostOrFuture = 0, corrupt = 0, races = 0, maxLevel = 0;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    if (trial > 0) {
      if (!KillTrials::OpenSoundStore(store)) ++corrupt;
      Platform::Preferences::Close();
    }
    GameProcess game({"--headless", "--races", "100000", "--seed", std::to_string(trial * kChains + chain), "--data-dir", data,
                      "--report-saves"});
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
  std::printf("[kill trials] game, chain %d: %d kills, %zu states saved, %d races finished, highest level %d, %d corrupt stores, "
              "%d inconsistent states, %d states lost or from the future\n",
              chain, trials, everSaved.size(), races, maxLevel, corrupt, inconsistent, lostOrFuture);
  ::testing::Test::RecordProperty("kills", trials);
  ::testing::Test::RecordProperty("corrupt_stores", corrupt);
  ::testing::Test::RecordProperty("inconsistent_states", inconsistent);
  EXPECT_EQ(corrupt, 0);
  EXPECT_EQ(inconsistent, 0);
  EXPECT_EQ(lostOrFuture, 0);
}

INSTANTIATE_TEST_SUITE_P(Chains, GameKill, ::testing::Range(0, kChains));
