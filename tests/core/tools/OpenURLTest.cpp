/*
 * Checks the installed-app queries against fake plug-in classes registered with the Android
 * bridge. A test registers a class under the plug-in name, calls OpenURL, and then looks at the
 * answers or at the contexts the fake recorded. OpenURL keeps the plug-in handle between calls, so
 * the fixture resets it around each test, and a class has to be registered before a call can
 * succeed.
 */
#include "core/tools/OpenURL.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Android.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::Android;
using Platform::AndroidJavaClass;
using Platform::AndroidJavaException;
using Platform::AndroidJavaObjectPtr;
using Platform::AndroidValue;
using Selvik::Tools::Extensions::OpenURL;

// The installed-package plug-in as a test plays it: a table of installed packages and their
// versions, and the context each call was given.
class PackagesPlugin : public AndroidJavaClass {
 public:
  PackagesPlugin() : AndroidJavaClass(OpenURL::PLUGIN_NAME) {}

  AndroidValue CallStatic(std::string_view method, const std::vector<AndroidValue>& args) override {
    if (args.size() != 2) ThrowNoSuchMethod(method);
    // Recorded before the method name is looked at, so both queries count toward the sizes the
    // tests check. std::get throws if the first argument is no Java object.
    contexts.push_back(std::get<AndroidJavaObjectPtr>(args[0]));
    const std::string& id = std::get<std::string>(args[1]);
    const auto installed = versions.find(id);
    if (method == "IsPackageInstalled") return installed != versions.end();
    if (method == "GetPackageVersion") return installed == versions.end() ? std::string() : installed->second;
    ThrowNoSuchMethod(method);
  }

  std::map<std::string, std::string> versions{{"com.selvik.kart", "2.4.1"}};
  std::vector<AndroidJavaObjectPtr> contexts;
};

class OpenURLTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Without this, a handle kept by an earlier test would answer in place of the plug-in the next
    // test registers.
    OpenURL::ResetForTests();
  }
  void TearDown() override {
    OpenURL::ResetForTests();
    EngineTest::TearDown();
  }
};

TEST_F(OpenURLTest, ThePluginAnswersWhetherAnAppIsInstalledAndItsVersion) {
  auto plugin = std::make_shared<PackagesPlugin>();
  Android::RegisterClass(plugin);
  EXPECT_TRUE(OpenURL::CanOpenURL("com.selvik.kart"));
  EXPECT_FALSE(OpenURL::OpenAndroid("com.selvik.golf"));
  EXPECT_EQ(OpenURL::GetApplicationVersion("com.selvik.kart"), "2.4.1");

  // Every call hands over the activity's application context, fetched once.
  const auto context = Platform::AndroidValueAs<AndroidJavaObjectPtr>(
      Android::CurrentActivity()->Call("getApplicationContext"));
  ASSERT_EQ(plugin->contexts.size(), 3u);
  for (const auto& given : plugin->contexts) EXPECT_EQ(given, context);
}

TEST_F(OpenURLTest, ThePluginHandleIsKeptFromTheFirstCall) {
  auto first = std::make_shared<PackagesPlugin>();
  Android::RegisterClass(first);
  OpenURL::CanOpenURL("com.selvik.kart");
  Android::RegisterClass(std::make_shared<PackagesPlugin>());
  OpenURL::CanOpenURL("com.selvik.kart");
  // Both calls landed in the first plug-in although a second was registered in between; a fresh
  // lookup would have left this at 1.
  EXPECT_EQ(first->contexts.size(), 2u);
}

TEST_F(OpenURLTest, BridgeFailuresReachTheCaller) {
  try {
    OpenURL::CanOpenURL("com.selvik.kart");
    ADD_FAILURE() << "no plug-in, yet an answer";
  } catch (const AndroidJavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: com.selvik.canopenurl.CanOpenURL");
  }
  // A plug-in whose answer is of another kind.
  class Wrong : public AndroidJavaClass {
   public:
    Wrong() : AndroidJavaClass(OpenURL::PLUGIN_NAME) {}
    AndroidValue CallStatic(std::string_view, const std::vector<AndroidValue>&) override { return 7; }
  };
  // The failed lookup above left no handle behind, so the next call looks the class up again and
  // reaches this one, whose int 7 is neither the bool nor the string the callers need.
  Android::RegisterClass(std::make_shared<Wrong>());
  EXPECT_THROW(OpenURL::OpenAndroid("com.selvik.kart"), AndroidJavaException);
  EXPECT_THROW(OpenURL::GetApplicationVersion("com.selvik.kart"), AndroidJavaException);
}

}  // namespace
