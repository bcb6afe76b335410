// DataCacheTest: an EngineTest that starts every test from an empty preferences store working in
// memory, a DataCache that has forgotten everything and an empty main-thread executor (the
// engine fixture's reset of every process-wide state), with the cache's info lines (source
// Shell) enabled and captured. Restart() forgets the cache's memory as a new run of the game
// would; Step() runs the store steps queued by other threads.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/logging/ShellLog.h"
#include "core/persistence/DataCache.h"
#include "core/runtime/MainThreadExecutor.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "tests/support/EngineFixture.h"

class DataCacheTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tags = std::make_shared<Selvik::Shell::ConsoleTagEnablerObject>();
    tags->CreateDictionary();
    tags->EnableTag(Selvik::Shell::LogSource::Shell, true);
    Selvik::Shell::ShellLog::SetConsoleTagEnablerObject(tags);
  }

  // A new run over the same store: the cache's memory is gone, the stored entries stay.
  void Restart() { Selvik::Shell::DataCache::ResetForTests(); }

  // A fresh folder for store files under the test build's temporary folder.
  static std::filesystem::path TestFolder(const std::string& name) {
    const char* root = std::getenv("PARVENZA_TEST_TMP");
    auto folder = (root ? std::filesystem::path(root) : std::filesystem::temp_directory_path()) / "DataCache" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
  }

  std::shared_ptr<Selvik::Shell::ConsoleTagEnablerObject> tags;
  Platform::LogCapture capture;
};
