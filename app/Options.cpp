/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks argv
 * once from left to right, splits each argument into a name and perhaps an inline value, and picks
 * the option from an if-chain. Options that need a value ask for it through one shared lambda,
 * which may consume the next argument. The first error ends the parse with a message in error, and
 * options then keeps whatever was set before it. Rules that span two options are checked after the
 * walk.
 */
#include "app/Options.h"

#include <charconv>
#include <string>
#include <string_view>

namespace Parvenza::App {
namespace {

// Succeeds only when the number fills the whole text: "12x" stops at the x and fails, as do empty
// text, a leading space or "+", and a number too big for T. A failed parse may still have written
// value ("12x" leaves 12), so callers parse into a local and copy it to options once it is
// checked.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The defaults 600 and 60 are typed out here, so a change to kDefaultHeadlessFrames or
// kDefaultScreenshotFrames has to be repeated in this text.
std::string Usage() {
  return "usage: parvenza [--headless] [--frames N] [--screenshot FILE] [--data-dir DIR] [--seed N] [--races N] [--tap NAME]... [--level N] [--coins N] [--keys N] [--report-saves] [--help]\n"
         "  --headless      run without a window (fixed 60 Hz frames, as fast as possible)\n"
         "  --frames N      stop after N frames (headless default: 600; with a window: none); with\n"
         "                  --tap, N frames after the last tap\n"
         "  --screenshot FILE  render N frames (default 60) at 720x1280 and write the window's\n"
         "                  picture as a PNG, then stop (needs a display)\n"
         "  --data-dir DIR  folder of the player's data (default: $XDG_DATA_HOME/parvenza)\n"
         "  --seed N        seed of the random source, to repeat a run exactly\n"
         "  --races N       play N races of the whole game headless (home screen, countdown, race,\n"
         "                  end screen, chest room, shop, world cup), the player aiming its own\n"
         "                  swings; print one line per race and a summary, then stop\n"
         "  --tap NAME      tap the button of that name once the services are up and no screen is\n"
         "                  changing, as a player would; repeat it to tap several in order;\n"
         "                  \"A|B\" taps the first of A and B that can be tapped\n"
         "  --level N       start at race level N (0 is the first race), saved in the player's data\n"
         "  --coins N, --keys N  give the player N coins or keys first, saved in the player's data\n"
         "  --report-saves  print the saved progress at start and whenever a frame changes it\n"
         "  --help          show this text\n";
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Options that take a value accept "--name value" and "--name=value".
    std::string_view name = arg, value;
    bool inlineValue = false;
    // The split is at the first "=", so "--data-dir=a=b" gives the value "a=b". The flag is needed
    // beside the value because "--tap=" has an inline value that is empty, and must not take the
    // next argument instead.
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    // Moving i here makes the loop skip the value it just used. The next argument is taken
    // whatever it looks like, so "--level -1" reaches the range check and gets its message rather
    // than "unknown option".
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };

    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--report-saves") {
      options.reportSaves = true;
    } else if (name == "--headless") {
      options.headless = true;
    } else if (name == "--frames") {
      if (!takeValue()) return false;
      long long frames = 0;
      if (!ParseNumber(value, frames) || frames < 0) {
        error = "--frames takes a whole number of frames, 0 or more (got \"" + std::string(value) + "\")";
        return false;
      }
      options.frames = frames;
    } else if (name == "--data-dir") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--data-dir takes a folder";
        return false;
      }
      options.dataDir = std::string(value);
    } else if (name == "--screenshot") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--screenshot takes a file name";
        return false;
      }
      options.screenshot = std::string(value);
    } else if (name == "--seed") {
      if (!takeValue()) return false;
      std::uint64_t seed = 0;
      // No range test is needed: from_chars refuses a minus sign for an unsigned type.
      if (!ParseNumber(value, seed)) {
        error = "--seed takes a whole number, 0 or more (got \"" + std::string(value) + "\")";
        return false;
      }
      options.seed = seed;
    } else if (name == "--races") {
      if (!takeValue()) return false;
      int races = 0;
      if (!ParseNumber(value, races) || races < 1 || races > kMaxRaces) {
        error = "--races takes a number of races, 1 to " + std::to_string(kMaxRaces) + " (got \"" +
                std::string(value) + "\")";
        return false;
      }
      options.races = races;
    } else if (name == "--tap") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "--tap takes the name of a button";
        return false;
      }
      // Taps pile up in command-line order, whereas a repeated single-value option keeps its last
      // value.
      options.taps.emplace_back(value);
    } else if (name == "--level") {
      if (!takeValue()) return false;
      int level = 0;
      if (!ParseNumber(value, level) || level < 0 || level > kMaxLevel) {
        error = "--level takes a race level, 0 to " + std::to_string(kMaxLevel) + " (got \"" + std::string(value) +
                "\")";
        return false;
      }
      options.level = level;
    } else if (name == "--coins" || name == "--keys") {
      if (!takeValue()) return false;
      int gift = 0;
      if (!ParseNumber(value, gift) || gift < 0 || gift > kMaxGift) {
        error = std::string(name) + " takes a count, 0 to " + std::to_string(kMaxGift) + " (got \"" + std::string(value) +
                "\")";
        return false;
      }
      (name == "--coins" ? options.coins : options.keys) = gift;
    } else {
      error = "unknown option \"" + std::string(arg) + "\"";
      return false;
    }
  }
  // Tested after the loop so that the order of the two options does not matter. The optional is
  // true when --races was given, whatever its number.
  if (options.races && !options.taps.empty()) {
    error = "--tap and --races cannot be combined: the races are played without a script";
    return false;
  }
  return true;
}

}  // namespace Parvenza::App
