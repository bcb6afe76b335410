// Options: the command line of the game executable.
//
//   Options options;
//   std::string error;
//   if (!ParseOptions(argc, argv, options, error)) { print(error); return 2; }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Parvenza::App {

struct Options {
  bool help = false;
  // No window: frames advance at a fixed 60 Hz as fast as the machine allows.
  bool headless = false;
  // Frames to run; none: until quit (headless default: kDefaultHeadlessFrames).
  std::optional<long long> frames;
  // The player's data folder; empty: the default under $XDG_DATA_HOME.
  std::string dataDir;
  std::optional<std::uint64_t> seed;
  // Write the window's picture as a PNG after the frames (--frames, default
  // kDefaultScreenshotFrames) at a fixed 60 Hz; needs a display.
  std::string screenshot;
  // Play this many races back to back, the player swinging by itself, one
  // line per race; the run stops after the last (--frames then caps the frames).
  std::optional<int> races;
  // Print the saved progress at start and at the end of every frame that changed it, before the
  // frame's commit (see SavedState), for the tests that kill the game.
  bool reportSaves = false;
  // Buttons to tap by name, in order, as a player would (see HeadlessPlayer::SetScript); --frames
  // then counts the frames after the last tap.
  std::vector<std::string> taps;
  // The race level to start at, written to the player's data before the game starts.
  std::optional<int> level;
  // Coins and keys given to the player before the game starts, through the balances' own saving
  // (a progress to start tests and runs from).
  std::optional<int> coins;
  std::optional<int> keys;
};

inline constexpr long long kDefaultHeadlessFrames = 600;
inline constexpr long long kDefaultScreenshotFrames = 60;
inline constexpr int kMaxRaces = 100000;
inline constexpr int kMaxLevel = 100000;
inline constexpr int kMaxGift = 1000000;

bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
std::string Usage();

}  // namespace Parvenza::App
