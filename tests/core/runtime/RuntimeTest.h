// RuntimeTest: EngineTest with the framework's static runtime state (the executor's queues
// and registration, the game clock) cleared before and after each test, and the tagged log's
// tags switched on so that info lines of the Shell and Sequence sources can be checked.
#pragma once

#include <memory>

#include "core/logging/ShellLog.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/MainThreadExecutor.h"
#include "tests/support/EngineFixture.h"

class RuntimeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Selvik::Shell::MainThreadExecutor::ResetForTests();
    Selvik::Shell::GameTimer::ResetForTests();
    tags = std::make_shared<Selvik::Shell::ConsoleTagEnablerObject>();
    tags->CreateDictionary();
    tags->SetAllTags(true);
    Selvik::Shell::ShellLog::SetConsoleTagEnablerObject(tags);
  }

  void TearDown() override {
    // The engine first: stopping routines runs their guards, which may still queue actions.
    EngineTest::TearDown();
    Selvik::Shell::MainThreadExecutor::ResetForTests();
    Selvik::Shell::GameTimer::ResetForTests();
    Selvik::Shell::ShellLog::SetConsoleTagEnablerObject(nullptr);
  }

  std::shared_ptr<Selvik::Shell::ConsoleTagEnablerObject> tags;
};
