#include "tests/support/EngineFixture.h"

#include "platform/TestHooks.h"

void EngineTest::SetUp() {
  clock = std::make_shared<Platform::ManualClock>();
  // The clock goes in before the other states reset: some take "now" as the start of the run.
  Platform::TestHooks::ResetAll([this] {
    Platform::Engine::SetClock(clock);
    Platform::Time::SetMaximumDeltaTime(24 * 3600.0);
  });
}

void EngineTest::TearDown() { Platform::TestHooks::ResetAll(); }

void EngineTest::Step(double seconds) {
  clock->Advance(seconds);
  Platform::Engine::Step();
}

void EngineTest::StepFrames(int frames, double seconds) {
  for (int i = 0; i < frames; ++i) Step(seconds);
}
