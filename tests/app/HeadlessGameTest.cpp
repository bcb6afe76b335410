// The whole game headless, as `scripts/play --headless --races N` runs it: the services start,
// the headless player taps the home screen, the race is played, the end screen is left, and the
// progress is saved, so a second run on the same data continues where the first stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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

const std::regex kStart(R"(parvenza: level (\d+), coins (\d+), keys (\d+), skins unlocked (\d+))");
const std::regex kSummary(R"(summary: (\d+) races, (\d+) won .*; next level (\d+), coins (\d+), keys (\d+), skins unlocked (\d+))");

}  // namespace

TEST(HeadlessGame, ASecondRunContinuesFromTheSavedProgress) {
  const std::string data = FreshFolder("headless-continue");
  const std::vector<std::string> arguments{"--headless", "--races", "4", "--seed", "7", "--data-dir", data};

  const GameRun first = RunGame(arguments);
  ASSERT_EQ(first.status, 0) << Dump(first);
  const std::vector<Line> races = RaceLines(first);
  ASSERT_EQ(races.size(), 4u) << Dump(first);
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
  EXPECT_EQ(start[1], summary[3]);
  EXPECT_EQ(start[2], summary[4]);
  EXPECT_EQ(start[3], summary[5]);
  EXPECT_EQ(start[4], summary[6]);
  const std::vector<Line> again = RaceLines(second);
  ASSERT_FALSE(again.empty()) << Dump(second);
  EXPECT_EQ(again[0].level, std::stoi(summary[3]));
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
