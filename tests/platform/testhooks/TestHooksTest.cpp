#include "platform/TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

using Platform::LogLevel;
using Platform::TestHooks::Phase;

// What the resets of this file did during the last ResetAll, in order.
std::vector<std::string>& Ran() {
  static std::vector<std::string> ran;
  return ran;
}
bool g_throw = false;
int g_firstOfTwins = 0;

// Registered out of order on purpose: the run order must come from phase and name alone.
PARVENZA_TEST_RESET("TestHooksTest::b", Queues, [] { Ran().push_back("b queues"); });
PARVENZA_TEST_RESET("TestHooksTest::c", State, [] { Ran().push_back("c state"); });
PARVENZA_TEST_RESET("TestHooksTest::a", State, [] {
  Ran().push_back("a state");
  if (g_throw) throw std::runtime_error("disk on fire");
});
PARVENZA_TEST_RESET("TestHooksTest::z", Scene, [] { Ran().push_back("z scene"); });
PARVENZA_TEST_RESET("TestHooksTest::twin", State, [] { ++g_firstOfTwins; });

// The entries of this file that ran, in order.
std::vector<std::string> RunOnce(const std::function<void()>& afterScene = {}) {
  Ran().clear();
  Platform::TestHooks::ResetAll(afterScene);
  return Ran();
}

}  // namespace

TEST(TestHooks, ResetsRunByPhaseThenByNameWhateverTheOrderOfRegistration) {
  EXPECT_EQ(RunOnce(), (std::vector<std::string>{"z scene", "a state", "c state", "b queues"}));
  // What a fixture installs between the scene's teardown and the other resets (its clock).
  EXPECT_EQ(RunOnce([] { Ran().push_back("fixture"); }),
            (std::vector<std::string>{"z scene", "fixture", "a state", "c state", "b queues"}));

  // The engine tears the scene down before any other state forgets what the scene wrote to it.
  const std::vector<std::string> names = Platform::TestHooks::Names();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "Platform::Engine");
}

TEST(TestHooks, AResetThatThrowsIsLoggedAndTheOthersStillRun) {
  Platform::LogCapture capture;
  g_throw = true;
  const std::vector<std::string> ran = RunOnce();
  g_throw = false;
  EXPECT_EQ(ran, (std::vector<std::string>{"z scene", "a state", "c state", "b queues"}));
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            (std::vector<std::string>{"[TestHooks] The reset 'TestHooksTest::a' failed: disk on fire"}));
}

TEST(TestHooks, ASecondResetOfOneNameAndIncompleteOnesAreRefused) {
  Platform::LogCapture capture;
  int second = 0;
  EXPECT_FALSE(Platform::TestHooks::Register("TestHooksTest::twin", Phase::State, [&second] { ++second; }));
  EXPECT_FALSE(Platform::TestHooks::Register("", Phase::State, [] {}));
  EXPECT_FALSE(Platform::TestHooks::Register("TestHooksTest::none", Phase::State, nullptr));
  EXPECT_EQ(capture.Count(LogLevel::Error), 3);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "'TestHooksTest::twin' is registered already"));

  const int before = g_firstOfTwins;
  RunOnce();
  EXPECT_EQ(g_firstOfTwins, before + 1);
  EXPECT_EQ(second, 0);
  const std::vector<std::string> names = Platform::TestHooks::Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "TestHooksTest::twin"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "TestHooksTest::none"), 0);
}
