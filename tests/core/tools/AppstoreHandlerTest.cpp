/*
 * Checks how an application id becomes a store link, and when no link is opened. The tests choose
 * the platform in the device settings, call the shared handler, and then read the list of opened
 * addresses and the captured log. An accepted id leads to one address, a refused one to an error,
 * and the editor platform to an info line only.
 */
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
    // All tags are switched on so that the tagged shell lines the last test looks for can appear.
    tags->SetAllTags(true);
    Selvik::Shell::ShellLog::SetConsoleTagEnablerObject(tags);
  }
  std::shared_ptr<Selvik::Shell::ConsoleTagEnablerObject> tags;
};

TEST_F(AppstoreHandlerTest, OpensTheStorePageOfAnApplicationId) {
  Device::Settings().platform = Platform::RuntimePlatform::Android;
  AppstoreHandler* store = AppstoreHandler::Instance();
  ASSERT_NE(store, nullptr);
  store->openAppInStore("com.selvik.kart");
  // Capitals, digits and underscores are accepted, and the id enters the link with its case
  // unchanged.
  store->openAppInStore("Com.Selvik_2.Kart_3D");
  EXPECT_EQ(Device::OpenedURLs(),
            (std::vector<std::string>{"market://details?id=com.selvik.kart", "market://details?id=Com.Selvik_2.Kart_3D"}));
}

// Ids come from the cross-promotion's data: anything but an application id would let that data
// add parameters to the store link or reach the opener as something else.
TEST_F(AppstoreHandlerTest, AnIdThatIsNoApplicationIdIsRefusedWithAnError) {
  Device::Settings().platform = Platform::RuntimePlatform::Android;
  // The entries include an id without a dot, empty parts, a part that starts with a digit, and
  // characters such as a hyphen, a slash or a letter outside ASCII.
  const char* refused[] = {
      "com.selvik.kart&x=1 2", "com.selvik.kart#top", "kart",         "com..kart", ".com.kart", "com.kart.",
      "com.2kart",             "com.sel-vik.kart",    "com.kart\n", "",          "com.k\u00e4rt",
      "com.selvik.kart/../../evil",
  };
  LogCapture capture;
  for (const char* id : refused) {
    SCOPED_TRACE(id);
    AppstoreHandler::Instance()->openAppInStore(id);
  }
  // The line break has to show up as a question mark in the message, so an id cannot start a log
  // line of its own.
  AppstoreHandler::Instance()->openAppInStore("com.kart\nInjected");
  EXPECT_TRUE(Device::OpenedURLs().empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "AppstoreHandler:: 'com.selvik.kart&x=1 2' is no application id"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "AppstoreHandler:: 'com.kart?Injected' is no application id"));
  // Each id in the list logs one error; the extra 1 is the id with the line break.
  EXPECT_EQ(capture.Count(LogLevel::Error, "is no application id"), static_cast<int>(std::size(refused)) + 1);
}

TEST_F(AppstoreHandlerTest, InsideTheEditorAndWhenAStoreViewClosesItOnlyLogs) {
  Device::Settings().platform = Platform::RuntimePlatform::Editor;
  LogCapture capture;
  // The id is a valid one, so it is the editor platform and not the id check that keeps the link
  // from opening.
  AppstoreHandler::Instance()->openAppInStore("com.selvik.kart");
  EXPECT_TRUE(Device::OpenedURLs().empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: AppstoreHandler:: Cannot open Appstore in Editor."));
  AppstoreHandler::Instance()->appstoreClosed();
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: AppstoreHandler:: Appstore closed."));
}

}  // namespace
