// The whole game headless, as `scripts/play --headless --races N` runs it: the services start,
// the headless player taps the home screen, the race is played, the end screen is left, and the
// progress is saved, so a second run on the same data continues where the first stopped.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"

namespace {

struct Line {
  int race = 0, level = 0, rank = 0, coins = 0, keys = 0, skins = 0;
  std::string mode;
};

std::vector<Line> RaceLines(const GameRun& run) {
  static const std::regex pattern(
      R"(race (\d+): level (\d+), mode (regular|chest|world cup), rank ([1-5])(?: \(won\))?, coins (\d+), keys (\d+), skins unlocked (\d+))");
  std::vector<Line> lines;
  for (const std::string& text : run.With("parvenza: ")) {
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) continue;
    lines.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]),
                     std::stoi(m[7]), m[3]});
  }
  return lines;
}

// "level L, coins C, keys K, skins unlocked S" at start; "summary: ... next level L, coins C" at the end.
std::smatch Find(const GameRun& run, const std::regex& pattern) {
  std::smatch m;
  for (const std::string& line : run.lines)
    if (std::regex_search(line, m, pattern)) return m;
  return {};
}

std::string Dump(const GameRun& run) {
  std::string text;
  for (const std::string& line : run.lines)
    if (!line.starts_with("saved ") && !line.starts_with("frame ")) text += line + "\n";
  return text;
}

// Reads the game's lines until `stop` answers true for one, then kills the game (SIGKILL, as a
// crash would): the lines read, the last the one that stopped it. Empty when it ended first.
std::vector<std::string> KillWhen(std::vector<std::string> arguments, const std::function<bool(const std::string&)>& stop) {
  GameProcess game(std::move(arguments));
  std::vector<std::string> lines;
  while (auto line = game.ReadLine()) {
    lines.push_back(*line);
    if (stop(*line)) {
      game.Kill();
      EXPECT_EQ(game.Wait(), 128 + SIGKILL);
      return lines;
    }
  }
  game.Wait();
  return {};
}

// The "loaded ..." state of a short run on the folder (what the last run left in the store).
std::string LoadedState(const std::string& data, long long frames = 1) {
  const GameRun run = RunGame({"--headless", "--frames", std::to_string(frames), "--data-dir", data, "--report-saves"});
  const std::vector<std::string> loaded = run.With("loaded ");
  return loaded.empty() ? std::string() : loaded.front();
}

std::string Field(const std::string& state, const std::string& name) {
  std::smatch m;
  return std::regex_search(state, m, std::regex("(?:^| )" + name + "=(\\S+)")) ? m[1].str() : std::string();
}

// A budget of frames far above what the races take, so a run that cannot finish fails and says
// where it stands instead of running on.
constexpr int kFramesPerRace = 12000;

const std::regex kStart(R"(parvenza: level (\d+), coins (\d+), keys (\d+), skins unlocked (\d+))");
const std::regex kSummary(
    R"(summary: (\d+) races \(regular (\d+), chest (\d+), world cup (\d+)\), (\d+) won; next level (\d+), coins (\d+), keys (\d+), skins unlocked (\d+))");

}  // namespace

TEST(HeadlessGame, ASecondRunContinuesFromTheSavedProgress) {
  const std::string data = FreshFolder("headless-continue");
  const std::vector<std::string> arguments{"--headless", "--races", "4",    "--frames", std::to_string(4 * kFramesPerRace),
                                           "--seed",     "7",       "--data-dir", data};

  const GameRun first = RunGame(arguments);
  ASSERT_EQ(first.status, 0) << Dump(first);
  const std::vector<Line> races = RaceLines(first);
  ASSERT_EQ(races.size(), 4u) << Dump(first);
  EXPECT_EQ(Dump(first).find("frame budget ran out"), std::string::npos) << Dump(first);
  std::smatch start = Find(first, kStart);
  ASSERT_FALSE(start.empty()) << Dump(first);
  EXPECT_EQ(start[1], "0") << "a fresh data folder starts at the first race";
  EXPECT_EQ(races[0].level, 0);
  for (std::size_t i = 0; i < races.size(); ++i) {
    SCOPED_TRACE("race " + std::to_string(i + 1));
    EXPECT_EQ(races[i].race, static_cast<int>(i) + 1);
    EXPECT_EQ(races[i].mode, races[i].level % 4 == 3 ? "chest" : "regular");
  }
  const std::smatch summary = Find(first, kSummary);
  ASSERT_FALSE(summary.empty()) << Dump(first);
  EXPECT_EQ(summary[1], "4");
  EXPECT_NE(Dump(first).find("services initialised at frame"), std::string::npos);

  const GameRun second = RunGame(arguments);
  ASSERT_EQ(second.status, 0) << Dump(second);
  start = Find(second, kStart);
  ASSERT_FALSE(start.empty()) << Dump(second);
  // The level, the coins, the keys and the skins the first run ended with.
  EXPECT_EQ(start[1], summary[6]);
  EXPECT_EQ(start[2], summary[7]);
  EXPECT_EQ(start[3], summary[8]);
  EXPECT_EQ(start[4], summary[9]);
  const std::vector<Line> again = RaceLines(second);
  ASSERT_FALSE(again.empty()) << Dump(second);
  EXPECT_EQ(again[0].level, std::stoi(summary[6]));
}

TEST(HeadlessGame, InsideTheConsentRegionThePlayerAcceptsTheFirstLaunchPopup) {
  // The shipped resources with the device placed inside the consent region.
  const std::string resources = FreshFolder("consent-resources");
  std::filesystem::copy(PARVENZA_APP_RESOURCES, resources, std::filesystem::copy_options::recursive);
  std::ofstream(std::filesystem::path(resources) / "Device" / "GeoBridge.json")
      << R"({"isInEurope": true, "isoCode": "FR", "timeZone": "Europe/Paris"})";
  const std::string data = FreshFolder("headless-consent");

  const GameRun run = RunGame({"--headless", "--races", "1", "--seed", "3", "--data-dir", data}, resources);
  ASSERT_EQ(run.status, 0) << Dump(run);
  EXPECT_EQ(RaceLines(run).size(), 1u) << Dump(run);
  EXPECT_NE(Dump(run).find("services initialised at frame"), std::string::npos) << Dump(run);
  const std::smatch taps = Find(run, std::regex(R"(consent taps (\d+))"));
  ASSERT_FALSE(taps.empty()) << Dump(run);
  EXPECT_GE(std::stoi(taps[1]), 1) << "the popup was shown and answered";
}

TEST(HeadlessGame, ScriptedTapsReachTheirButtonsInOrderAndTheFramesCountFromTheLast) {
  const GameRun run = RunGame({"--headless", "--seed", "7", "--frames", "30", "--tap", "ShopButton", "--tap",
                               "CloseBttn", "--data-dir", FreshFolder("headless-taps")});
  ASSERT_EQ(run.status, 0) << Dump(run);
  const std::regex tapped(R"(parvenza: tapped (\w+) at frame (\d+))");
  std::vector<std::pair<std::string, long long>> taps;
  for (const std::string& line : run.lines) {
    std::smatch m;
    if (std::regex_match(line, m, tapped)) taps.emplace_back(m[1], std::stoll(m[2]));
  }
  ASSERT_EQ(taps.size(), 2u) << Dump(run);
  EXPECT_EQ(taps[0].first, "ShopButton");
  EXPECT_EQ(taps[1].first, "CloseBttn");
  EXPECT_GT(taps[1].second, taps[0].second) << "the shop had to open before its close button";
  const std::smatch stopped = Find(run, std::regex(R"(stopped after (\d+) frames)"));
  ASSERT_FALSE(stopped.empty()) << Dump(run);
  EXPECT_EQ(std::stoll(stopped[1]), taps[1].second + 30);
  EXPECT_TRUE(RaceLines(run).empty()) << "a script plays no race of its own";
}

TEST(HeadlessGame, ARunFromBeforeAChestRaceReachesEveryMode) {
  // Two races before the world cup's level: regular races, a chest race, then the world cup as
  // soon as it opens. Lost races are revived, so the run climbs; a run may still fall back to the
  // start of its group, so a few seeds are given their chance.
  std::string runs;
  bool everyMode = false;
  for (int seed = 3; seed < 6 && !everyMode; ++seed) {
    const GameRun run = RunGame({"--headless", "--races", "6", "--frames", std::to_string(6 * kFramesPerRace), "--level",
                                 "6", "--seed", std::to_string(seed), "--data-dir", FreshFolder("every-mode")});
    ASSERT_EQ(run.status, 0) << Dump(run);
    const std::smatch summary = Find(run, kSummary);
    ASSERT_FALSE(summary.empty()) << Dump(run);
    EXPECT_EQ(summary[1], "6");
    everyMode = std::stoi(summary[2]) >= 1 && std::stoi(summary[3]) >= 1 && std::stoi(summary[4]) >= 1;
    runs += Dump(run);
  }
  EXPECT_TRUE(everyMode) << "no run played a regular, a chest and a world-cup race\n" << runs;
}

TEST(HeadlessGame, EveryScreenIsLeftWhenOneOpensOverAnother) {
  // A chest race at level 7: its room opens over the home screen of level 8, which opens the
  // world cup's popup; a lost one opens the room by an ad over a home screen that may offer a
  // free skin. The player plays the screen on top first, and both races end in their budget.
  for (const char* seed : {"2", "13"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    const GameRun run = RunGame({"--headless", "--races", "2", "--frames", std::to_string(2 * kFramesPerRace), "--level",
                                 "7", "--seed", seed, "--data-dir", FreshFolder(std::string("overlays-") + seed)});
    ASSERT_EQ(run.status, 0) << Dump(run);
    const std::vector<Line> races = RaceLines(run);
    ASSERT_EQ(races.size(), 2u) << Dump(run);
    EXPECT_EQ(races[0].mode, "chest");
  }
}

TEST(HeadlessGame, AWorldCupResultIsSavedBeforeItsEndScreenIsLeft) {
  // From the world cup's level: the popup announces it and the player plays it at once. Each
  // seed's run is killed on its world-cup end screen; the next start must find the result.
  const std::regex endScreen(R"(^screen \d+ (Victory|Defeat), mode world cup$)");
  int victories = 0, defeats = 0;
  for (int seed = 1; seed <= 8 && victories == 0; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string data = FreshFolder("worldcup-end-" + std::to_string(seed));
    std::string shown;
    const std::vector<std::string> lines =
        KillWhen({"--headless", "--races", "1", "--frames", std::to_string(kFramesPerRace), "--level", "8", "--seed",
                  std::to_string(seed), "--data-dir", data, "--report-saves"},
                 [&](const std::string& line) {
                   std::smatch m;
                   if (!std::regex_match(line, m, endScreen)) return false;
                   shown = m[1];
                   return true;
                 });
    ASSERT_FALSE(lines.empty()) << "the run never reached a world-cup end screen";
    const std::string loaded = LoadedState(data);
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(Field(loaded, "level"), "8") << "a world-cup race keeps the level";
    EXPECT_NE(Field(loaded, "cuptime"), "0") << "the cooldown runs from the race's start: " << loaded;
    if (shown == "Victory") {
      ++victories;
      EXPECT_NE(Field(loaded, "won"), "-") << "the country won is kept: " << loaded;
      EXPECT_NE(Field(loaded, "world"), Field(loaded, "won")) << "and the next country drawn: " << loaded;
    } else {
      ++defeats;
      EXPECT_EQ(Field(loaded, "won"), "-") << loaded;
    }
  }
  EXPECT_GE(victories, 1) << "no seed won its world-cup race (" << defeats << " lost)";
}

TEST(HeadlessGame, AChestRoomVisitCutShortIsTakenUpAtTheNextStart) {
  // A chest race (level 3); the run is killed a few frames after a chest of the room was opened.
  const std::regex saved(R"(^saved (\d+) (.*)$)");
  const std::regex frame(R"(^(?:frame|saved|screen) (\d+))");
  bool visited = false;
  for (int seed = 1; seed <= 8 && !visited; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string data = FreshFolder("chest-resume-" + std::to_string(seed));
    long long openedAt = -1;
    int startCoins = -1;
    std::string killedIn;
    const std::vector<std::string> lines = KillWhen(
        {"--headless", "--races", "1", "--frames", std::to_string(kFramesPerRace), "--level", "3", "--seed",
         std::to_string(seed), "--data-dir", data, "--report-saves"},
        [&](const std::string& line) {
          std::smatch m;
          if (line.starts_with("loaded ")) startCoins = std::stoi(Field(line.substr(7), "coins"));
          if (std::regex_match(line, m, saved) && openedAt < 0 && Field(m[2], "visit") != "0" &&
              std::stoi(Field(m[2], "coins")) > startCoins) {
            openedAt = std::stoll(m[1]);
            killedIn = m[2];
          }
          // Past the frame's commit of the opening.
          return openedAt >= 0 && std::regex_search(line, m, frame) && std::stoll(m[1]) >= openedAt + 5;
        });
    if (lines.empty()) continue;  // the race was lost and no chest room was offered
    visited = true;
    const GameRun restart =
        RunGame({"--headless", "--frames", "600", "--seed", "1", "--data-dir", data, "--report-saves"});
    const std::vector<std::string> loaded = restart.With("loaded ");
    ASSERT_FALSE(loaded.empty()) << Dump(restart);
    EXPECT_EQ(Field(loaded.front(), "visit"), Field(killedIn, "visit")) << "the visit as it was saved";
    // The room is up over the first home screen, and the rest of the visit is played.
    bool roomUp = false, finished = false;
    for (const std::string& line : restart.lines) {
      std::smatch m;
      if (line.find(" chest room, mode ") != std::string::npos && line.starts_with("screen ")) roomUp = true;
      if (std::regex_match(line, m, saved) && Field(m[2], "visit") == "0") finished = true;
    }
    EXPECT_TRUE(roomUp) << Dump(restart);
    EXPECT_TRUE(finished) << "the visit was played to its end";
    const std::string after = LoadedState(data);
    // What the cut visit had won stays; the rest of the room may hold coins, a skin or nothing.
    EXPECT_GE(std::stoi(Field(after, "coins")), std::stoi(Field(killedIn, "coins"))) << after;
    const std::string skinsAfter = "," + Field(after, "skins") + ",";
    std::stringstream skinsBefore(Field(killedIn, "skins"));
    for (std::string skin; std::getline(skinsBefore, skin, ',');)
      if (!skin.empty() && skin != "-") {
        EXPECT_NE(skinsAfter.find("," + skin + ","), std::string::npos) << skin;
      }
    EXPECT_EQ(Field(after, "visit"), "0");
  }
  EXPECT_TRUE(visited) << "no seed reached the chest room";
}
