// PlayerServicesTest: the fixture of the A/B testing, advertising-id consent, rating popup and
// haptics tests. Every test starts from an empty preferences store in memory, a cache, user-data
// store and first-session record that have forgotten everything, an empty resources folder,
// device facts and Android stand-ins at their defaults (the engine reset), all log tags on and
// every line captured, and no analytics recorded.
//
//   TEST_F(PlayerServicesTest, Example) {
//     Restart();                         // a second run of the game over the same store
//     EXPECT_EQ(Events(), std::vector<std::string>{"ab Leaderboard uionly"});
//   }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/requests/DataSave.h"
#include "backoffice/requests/UserDataInfos.h"
#include "core/persistence/DataCache.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "services/internal/AnalyticsSeam.h"
#include "tests/core/runtime/RuntimeTest.h"
#include "tests/support/ScopedResourceRoot.h"

class PlayerServicesTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ForgetEverything();
    Platform::Preferences::Close();
    Platform::Preferences::DeleteAll();
    Platform::Device::ResetForTests();
  }

  void TearDown() override {
    RuntimeTest::TearDown();
    ForgetEverything();
    Platform::Preferences::Close();
    Platform::Preferences::DeleteAll();
    Platform::Device::ResetForTests();
  }

  // A new run of the game over the same store: what the services keep in memory is gone.
  void Restart() {
    ForgetEverything();
    RestartServices();
  }

  // The services' own memory, forgotten at a restart (each test file fills it in).
  virtual void RestartServices() {}

  // The gameplay events sent so far, by name.
  static std::vector<std::string> Events() {
    std::vector<std::string> names;
    for (const auto& call : Selvik::Services::Seams::AnalyticsSeam::Calls())
      if (call.kind == Selvik::Services::Seams::SeamCall::Kind::GamePlayEvent) names.push_back(call.key);
    return names;
  }

  ScopedResourceRoot resources;
  Platform::LogCapture capture;

 private:
  static void ForgetEverything() {
    Selvik::Shell::DataSave::ResetForTests();
    Selvik::Shell::UserDataInfos::ResetForTests();
    Selvik::Shell::DataCache::ResetForTests();
    Selvik::Services::Seams::AnalyticsSeam::ResetForTests();
  }
};
