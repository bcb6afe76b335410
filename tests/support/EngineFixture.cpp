#include "tests/support/EngineFixture.h"

void EngineTest::SetUp() {
  Platform::Engine::ResetForTests();
  clock = std::make_shared<Platform::ManualClock>();
  Platform::Engine::SetClock(clock);
  Platform::Time::SetMaximumDeltaTime(24 * 3600.0);
}

void EngineTest::TearDown() { Platform::Engine::ResetForTests(); }

void EngineTest::Step(double seconds) {
  clock->Advance(seconds);
  Platform::Engine::Step();
}

void EngineTest::StepFrames(int frames, double seconds) {
  for (int i = 0; i < frames; ++i) Step(seconds);
}
