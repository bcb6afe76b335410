#include "core/tools/AppstoreHandler.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/logging/ShellLog.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::Device;
using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Tools::Extensions::AppstoreHandler;

class AppstoreHandlerTest : public EngineTest {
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

TEST_F(AppstoreHandlerTest, OpensTheStorePageOfTheIdExactlyAsGiven) {
  Device::Settings().platform = Platform::RuntimePlatform::Android;
  AppstoreHandler* store = AppstoreHandler::Instance();
  ASSERT_NE(store, nullptr);
  store->openAppInStore("com.selvik.kart");
  store->openAppInStore("com.selvik.kart&x=1 2");
  EXPECT_EQ(Device::OpenedURLs(),
            (std::vector<std::string>{"market://details?id=com.selvik.kart", "market://details?id=com.selvik.kart&x=1 2"}));
}

TEST_F(AppstoreHandlerTest, InsideTheEditorItOnlyLogs) {
  Device::Settings().platform = Platform::RuntimePlatform::Editor;
  LogCapture capture;
  AppstoreHandler::Instance()->openAppInStore("com.selvik.kart");
  EXPECT_TRUE(Device::OpenedURLs().empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: AppstoreHandler:: Cannot open Appstore in Editor."));
}

}  // namespace
