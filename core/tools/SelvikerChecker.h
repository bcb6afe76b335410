// SelvikerChecker: whether the current player belongs to the maker's staff. Staff-only features
// (the online logger, staff analytics paths, the developer tools) ask it before they start. In
// this build the answer is false for every player and account, so gated code behaves as for an
// ordinary player. It also keeps the staff settings asset (a staff warning for Android test
// builds, the staff account list) and maps the engine's install mode to an install source.
//
//   if (!Selvik::Tools::SelvikerChecker::IsSelviker("")) { Platform::Destroy(owner); return; }
//   auto source = Selvik::Tools::SelvikerChecker::GetInstallSource();
//   Selvik::Tools::SelvikerChecker::OnGameStartStatic();   // once, when the game loads
//
// Settings() and the queries are safe from any thread; OnGameStartStatic and
// SetAndroidWarningTemplate are main-thread only (they touch the scene).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/tools/IsSelvikerSettingsAsset.h"

namespace Platform {
class SceneObject;
}

namespace Selvik::Tools {

class SelvikerChecker {
 public:
  SelvikerChecker() = delete;

  enum class InstallSource : std::int32_t { Editor = -1, Debug = 0, Test = 1, Store = 2, Unknown = 9999 };

  // The key meant for a stored enforcement status; nothing reads it in this build.
  static constexpr const char* AndroidEnforceStatusKey = "IsSelvikerEnforcedAndroid";
  // The resource path of the staff warning shown on an enforcing build.
  static constexpr const char* kAndroidWarningPath = "IsSelviker/IsSelvikerAndroidWarning";

  // False, whatever the account (the staff accounts included).
  static bool IsSelviker(std::string_view gameAccountId) { return false; }

  // The settings asset: loaded from IsSelvikerSettingsAsset::kResourcePath on first use, or a new
  // one with the defaults (kept in memory) when the resources have none.
  static std::shared_ptr<IsSelvikerSettingsAsset> Settings();
  // The staff game accounts of the settings; nothing reads them in this build.
  static std::vector<std::string> SelvikGameAccounts();
  static bool IsEnforcedOnAndroid();

  // Debug when IsEnforcedOnAndroid, else GetSourceFromEngine().
  static InstallSource GetInstallSource();
  // From the engine's install mode: store Store, developer build Debug, ad hoc Test, editor
  // Editor, enterprise and every other mode Unknown.
  static InstallSource GetSourceFromEngine();

  // The load hook: when IsEnforcedOnAndroid, an instance of the warning template, kept across
  // scene loads; otherwise nothing. Without a template the warning is skipped with a warning line.
  static void OnGameStartStatic();

  // Templates are built in code: the app registers the one that stands for kAndroidWarningPath.
  static void SetAndroidWarningTemplate(Platform::SceneObject* warningTemplate);

#ifdef PARVENZA_TEST_HOOKS
  // Forgets the settings and the template (tests).
  static void ResetForTests();
#endif
};

}  // namespace Selvik::Tools
