/*
 * Checks through a LogCapture that logged lines can be found by level and text, and that none is
 * lost when four threads log at once.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Log, CaptureCollectsLinesByLevel) {
  Platform::LogCapture capture;
  Platform::Log::Info("one");
  Platform::Log::Warning("two");
  Platform::Log::Error("three");
  EXPECT_EQ(capture.Texts(Platform::LogLevel::Info), std::vector<std::string>{"one"});
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "tw"));
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 1);
}

TEST(Log, IsSafeFromManyThreads) {
  Platform::LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) Platform::Log::Info("x");
    });
  // Joining first means all 4 x 200 = 800 lines are logged before the count.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(capture.Count(Platform::LogLevel::Info, "x"), 800);
}

}  // namespace
