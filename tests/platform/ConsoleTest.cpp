/*
 * Checks the console's command registry: registering under slash-separated paths, listing, running
 * and removing commands, and the log lines left by refusals and failures. The registry is reached
 * through static calls and so outlives a single test, which is why the fixture resets it on both
 * sides. A small counting command shows which object a path really ran, and a log capture shows
 * what was reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Log.h"

namespace {

class Counting : public Platform::ConsoleCommand {
 public:
  void Execute() override {
    // Counted before the throw, so a run that fails still counts.
    ++runs;
    if (fail) throw std::runtime_error("bad state");
  }
  int runs = 0;
  bool fail = false;
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform::Console::ResetForTests(); }
  void TearDown() override { Platform::Console::ResetForTests(); }
  Platform::LogCapture capture;
};

TEST_F(ConsoleTest, CommandsAreListedByCategoryPathAndRunWhenPicked) {
  auto reset = std::make_shared<Counting>();
  auto set = std::make_shared<Counting>();
  ASSERT_TRUE(Platform::Console::Register("Location/Reset", reset));
  ASSERT_TRUE(Platform::Console::Register("Location/Set", set));
  EXPECT_EQ(Platform::Console::Paths(), (std::vector<std::string>{"Location/Reset", "Location/Set"}));

  EXPECT_TRUE(Platform::Console::Run("Location/Set"));
  EXPECT_EQ(set->runs, 1);
  EXPECT_EQ(reset->runs, 0);
  EXPECT_EQ(Platform::Console::RunHistory(), (std::vector<std::string>{"Location/Set"}));

  // A second registration of a path replaces the first, in its place.
  auto other = std::make_shared<Counting>();
  // Replacing keeps the position: the new command runs, the old one stays at 0 runs, and the path
  // is still first in the list.
  ASSERT_TRUE(Platform::Console::Register("Location/Reset", other));
  Platform::Console::Run("Location/Reset");
  EXPECT_EQ(other->runs, 1);
  EXPECT_EQ(reset->runs, 0);
  EXPECT_EQ(Platform::Console::Paths().front(), "Location/Reset");

  EXPECT_TRUE(Platform::Console::Unregister("Location/Reset"));
  EXPECT_FALSE(Platform::Console::Run("Location/Reset"));
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "No command \"Location/Reset\""));
}

TEST_F(ConsoleTest, MalformedPathsAndNullCommandsAreRefused) {
  for (const char* path : {"", "/Reset", "Location/", "Location//Reset", "/"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Platform::Console::Register(path, std::make_shared<Counting>()));
  }
  EXPECT_FALSE(Platform::Console::Register("Location/Reset", nullptr));
  EXPECT_TRUE(Platform::Console::Paths().empty());
  // Five malformed paths and one null command make the six errors.
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error, "[Console] Refused command"), 6);
  EXPECT_TRUE(Platform::Console::IsValidPath("Tools"));
}

TEST_F(ConsoleTest, ACommandThatThrowsIsLoggedAndTheConsoleGoesOn) {
  auto command = std::make_shared<Counting>();
  command->fail = true;
  Platform::Console::Register("Debug/Break", command);
  // Run answers whether the path was found, not whether the command succeeded, so a throwing
  // command still gives true.
  EXPECT_TRUE(Platform::Console::Run("Debug/Break"));
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "Command \"Debug/Break\" failed: bad state"));
  command->fail = false;
  Platform::Console::Run("Debug/Break");
  EXPECT_EQ(command->runs, 2);
}

}  // namespace
