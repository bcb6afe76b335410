/*
 * Covers the staff check, the install source and the warning shown at game start, which depend on
 * a settings asset and the device's install mode. Enforce writes that asset into a scoped resource
 * root; a test that skips it runs without settings. Enforcement turns the install source into
 * Debug and makes the start hook put up a warning object. The toggler component is tested apart
 * from this, by the active flag of the object it is added to.
 */
#include "core/tools/SelvikerChecker.h"

#include <gtest/gtest.h>

#include "core/tools/IsSelvikerToggler.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::InstallMode;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::SceneObject;
using Selvik::Tools::IsSelvikerToggler;
using Selvik::Tools::SelvikerChecker;
using InstallSource = SelvikerChecker::InstallSource;

class SelvikerCheckerTest : public EngineTest {
 protected:
  void Enforce() {
    // The number 4 in the account list is not a string and is dropped on reading, which leaves the
    // two accounts the first test expects.
    resources.Write("IsSelviker/IsSelvikerSettings.json",
                    R"({"EnforceAndroid": true, "SelvikGameAccounts": ["sv123456789", "sv98765432109876543210", 4]})");
  }

  ScopedResourceRoot resources;
};

TEST_F(SelvikerCheckerTest, NoAccountBelongsToTheStaffInThisBuild) {
  Enforce();
  ASSERT_EQ(SelvikerChecker::SelvikGameAccounts(), (std::vector<std::string>{"sv123456789", "sv98765432109876543210"}));
  // The last entry comes from the settings list itself, so being listed there does not make an
  // account staff in this build.
  for (const std::string& account : {std::string(), std::string("player42"), SelvikerChecker::SelvikGameAccounts()[0]}) {
    SCOPED_TRACE(account);
    EXPECT_FALSE(SelvikerChecker::IsSelviker(account));
  }
}

TEST_F(SelvikerCheckerTest, WithoutTheSettingsAssetNothingIsEnforcedAndTheSourceFollowsTheEngine) {
  EXPECT_FALSE(SelvikerChecker::IsEnforcedOnAndroid());
  EXPECT_TRUE(SelvikerChecker::SelvikGameAccounts().empty());
  const std::pair<InstallMode, InstallSource> cases[] = {
      {InstallMode::Store, InstallSource::Store},      {InstallMode::DeveloperBuild, InstallSource::Debug},
      {InstallMode::Adhoc, InstallSource::Test},       {InstallMode::Enterprise, InstallSource::Unknown},
      {InstallMode::Editor, InstallSource::Editor},    {InstallMode::Unknown, InstallSource::Unknown},
  };
  for (const auto& [mode, source] : cases) {
    SCOPED_TRACE(static_cast<int>(mode));
    Platform::Device::Settings().installMode = mode;
    EXPECT_EQ(SelvikerChecker::GetSourceFromEngine(), source);
    EXPECT_EQ(SelvikerChecker::GetInstallSource(), source);
  }
  LogCapture capture;
  SelvikerChecker::OnGameStartStatic();
  EXPECT_TRUE(Platform::Engine::RootObjects().empty());
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(SelvikerCheckerTest, AnEnforcingBuildCountsAsDebugAndShowsTheWarningAcrossSceneLoads) {
  Enforce();
  // Store would give the source Store without the settings, so the Debug answer below comes from
  // enforcement.
  Platform::Device::Settings().installMode = InstallMode::Store;
  EXPECT_EQ(SelvikerChecker::GetInstallSource(), InstallSource::Debug);

  SceneObject* warning = SceneObject::CreateTemplate("StaffWarning");
  SelvikerChecker::SetAndroidWarningTemplate(warning);
  SelvikerChecker::OnGameStartStatic();
  ASSERT_EQ(Platform::Engine::RootObjects().size(), 1u);
  SceneObject* shown = Platform::Engine::RootObjects().front();
  EXPECT_EQ(shown->Name(), "StaffWarning");
  Platform::Engine::LoadScene();
  Step();
  // The same pointer after the load and a frame means that the warning survived, not that a second
  // one was made.
  EXPECT_EQ(Platform::Engine::RootObjects(), std::vector<SceneObject*>{shown});
}

TEST_F(SelvikerCheckerTest, AnEnforcingBuildWithoutTheWarningTemplateSaysSoAndGoesOn) {
  Enforce();
  LogCapture capture;
  SelvikerChecker::OnGameStartStatic();
  EXPECT_TRUE(Platform::Engine::RootObjects().empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[SelvikerChecker] The staff warning \"IsSelviker/IsSelvikerAndroidWarning\" is missing"));
}

TEST_F(SelvikerCheckerTest, AnObjectWithTheTogglerIsInactiveFromItsFirstFrame) {
  auto* button = SceneObject::Create("DebugButton");
  button->AddComponent<IsSelvikerToggler>();
  EXPECT_FALSE(button->ActiveSelf());
  auto* later = SceneObject::Create("Label");
  later->SetActive(false);
  // Here the toggler is found by its full type name and added while the object is inactive. It
  // still takes effect after the later SetActive(true), so the object is off again once the frame
  // has run.
  Platform::TypeRegistry::Find(IsSelvikerToggler::kFullName)->AddTo(*later);
  later->SetActive(true);
  Step();
  EXPECT_FALSE(later->ActiveSelf());
}

}  // namespace
