// RuntimeTest: EngineTest (every process-wide state reset before and after each test) with the
// tagged log's tags switched on, so that info lines of the Shell and Sequence sources can be
// checked.
#pragma once

#include <memory>

#include "core/logging/ShellLog.h"
#include "tests/support/EngineFixture.h"

class RuntimeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tags = std::make_shared<Selvik::Shell::ConsoleTagEnablerObject>();
    tags->CreateDictionary();
    tags->SetAllTags(true);
    Selvik::Shell::ShellLog::SetConsoleTagEnablerObject(tags);
  }

  std::shared_ptr<Selvik::Shell::ConsoleTagEnablerObject> tags;
};
