/*
 * Runs the command-line parser on argument lists written in the tests, and checks either the
 * options it fills in or the reason it gives for refusing. Parse builds the argc and argv pair
 * that ParseOptions takes, so a case lists just what follows the program name.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Parvenza::App::Options;

bool Parse(std::vector<std::string> arguments, Options& options, std::string& error) {
  // The insert may move the strings, so it has to come before argv collects pointers into them.
  // The by-value vector owns the text those pointers refer to during the call.
  arguments.insert(arguments.begin(), "parvenza");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return Parvenza::App::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

}  // namespace

TEST(Options, TapsAndTheLevelAreKeptAndBadOnesAreRefusedWithAReason) {
  Options options;
  std::string error;
  ASSERT_TRUE(Parse({"--tap", "ShopButton", "--tap=A|B", "--level", "8", "--coins", "500", "--keys=2", "--screenshot", "a.png"},
                    options, error))
      << error;
  EXPECT_EQ(options.coins, 500);
  EXPECT_EQ(options.keys, 2);
  EXPECT_EQ(options.taps, (std::vector<std::string>{"ShopButton", "A|B"}));
  EXPECT_EQ(options.level, 8);

  const struct {
    std::vector<std::string> arguments;
    const char* reason;
  } refused[] = {
      {{"--tap"}, "--tap needs a value"},
      {{"--tap="}, "--tap takes the name of a button"},
      {{"--tap", "ShopButton", "--races", "2"}, "--tap and --races cannot be combined"},
      {{"--level", "-1"}, "--level takes a race level"},
      {{"--level", "eight"}, "--level takes a race level"},
      {{"--coins", "-5"}, "--coins takes a count"},
      {{"--keys", "2000000"}, "--keys takes a count"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.reason);
    Options refusedOptions;
    std::string reason;
    EXPECT_FALSE(Parse(c.arguments, refusedOptions, reason));
    // A substring match, so the message may say more than the listed reason.
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}
