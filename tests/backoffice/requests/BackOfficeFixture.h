// BackOfficeTest: an EngineTest with the back-office client aimed at a FakeBackOffice on loopback:
// the workspace's production URL is the fake's, the selected application is "selvik"/"golf"
// (version 1.2.0), and the Web and Shell info lines are enabled and captured. The engine
// fixture's reset of every process-wide state closes every member session, empties the
// preferences store (in memory) and forgets the client's static state (SDK initialisation,
// pool, user data, cache, settings).
//
//   TEST_F(BackOfficeTest, PostReachesTheServer) {
//     auto answer = RequestHandler::Post("/public/ping");
//     ASSERT_TRUE(PumpUntilSettled(answer));
//   }
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backoffice/localization/LanguageConverter.h"
#include "backoffice/models/Application.h"
#include "backoffice/models/ApplicationController.h"
#include "backoffice/models/ApplicationSettings.h"
#include "backoffice/models/MemberController.h"
#include "backoffice/requests/DataLoader.h"
#include "backoffice/requests/DataSave.h"
#include "backoffice/requests/SDK.h"
#include "backoffice/requests/UserDataInfos.h"
#include "core/logging/ShellLog.h"
#include "core/persistence/DataCache.h"
#include "core/persistence/WorkspaceSettings.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/runtime/ShellStaticData.h"
#include "platform/Device.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/WebRequests.h"
#include "tests/support/FakeBackOffice.h"
#include "tests/support/ScopedResourceRoot.h"
#include "tests/support/WebFixture.h"

class BackOfficeTest : public EngineTest {
 protected:
  using ENVIRONMENT = Selvik::Services::Brevanta::WorkspaceSettings::ENVIRONMENT;

  void SetUp() override {
    EngineTest::SetUp();
    Platform::Device::Settings().deviceUniqueIdentifier = "device-1";
    Platform::Device::Settings().systemLanguage = Platform::SystemLanguage::English;
    workspace = std::make_shared<Selvik::Services::Brevanta::WorkspaceSettings>();
    workspace->ProductionUrl = backOffice.BaseUrl();
    Selvik::Services::Brevanta::WorkspaceSettings::SetInstance(workspace);
    SelectApplication("selvik", "golf", "1.2.0");
    tags = std::make_shared<Selvik::Shell::ConsoleTagEnablerObject>();
    tags->CreateDictionary();
    tags->SetAllTags(true);
    Selvik::Shell::ShellLog::SetConsoleTagEnablerObject(tags);
  }

  // Caches the application and selects it (an empty slug selects nothing).
  static void SelectApplication(const std::string& org, const std::string& slug, const std::string& version) {
    Platform::JsonNode app = Platform::JsonNode::Object();
    app.Set("slug", slug);
    app.Set("OrganizationSlug", org);
    app.Set("versionNumber", version);
    Selvik::Services::Brevanta::ApplicationController::CacheApp(app, true, false);
  }

  static void OpenSession(const std::string& token, std::optional<ENVIRONMENT> environment = std::nullopt) {
    Selvik::Services::Brevanta::MemberController::GetSession(environment)
        .Open(Platform::JsonNode::Parse(R"({"token":")" + token + R"(","deviceId":"admin-pc"})"));
  }

  // A new run over the same store: the client's and the cache's memory are gone.
  static void Restart() {
    Selvik::Services::DevTools::Request::SDK::ResetForTests();
    Selvik::Services::DevTools::DataLoader::ResetForTests();
    Selvik::Shell::DataSave::ResetForTests();
    Selvik::Shell::UserDataInfos::ResetForTests();
    Selvik::Shell::DataCache::ResetForTests();
  }

  // The server's path for a route under the selected application.
  static std::string Path(const std::string& route) { return "/selvik.golf" + route; }

  // Steps frames until done() holds; false when the cap of real time passed first, or when
  // nothing was in flight for a few frames (answers handed to the executor need a frame or two)
  // and done() still does not hold. Waits for socket activity between frames, never sleeps.
  bool PumpUntil(const std::function<bool()>& done, double maxSeconds = kNetworkCap) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    int idleFrames = 0;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= giveUp) return false;
      const bool busy = Platform::WebRequests::InFlight() > 0;
      if (busy) Platform::WebRequests::WaitForActivity(0.05);
      Step();
      idleFrames = busy ? 0 : idleFrames + 1;
      if (idleFrames > 3) return done();
    }
    return true;
  }

  template <class T>
  bool Settle(const Platform::Promise<T>& promise) {
    return PumpUntil([&] { return !promise.IsPending(); });
  }

  // Frames until nothing is in flight (fetches running behind an answer included).
  void Drain() { PumpUntil([] { return false; }); }

  ScopedResourceRoot resources;
  Platform::LogCapture capture;
  TestSupport::FakeBackOffice backOffice;
  std::shared_ptr<Selvik::Services::Brevanta::WorkspaceSettings> workspace;
  std::shared_ptr<Selvik::Shell::ConsoleTagEnablerObject> tags;
};
