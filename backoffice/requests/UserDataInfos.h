// UserDataInfos: the first application version the player ran, and whether this run is the
// player's first on the device (read by the A/B tests).
//
//   if (UserDataInfos::Instance().IsFirstSession()) ...;
//   // the first launch stores the version under "FIRST_VERSION_PLAYED_BY_USER"
//   UserDataInfos::ResetForTests();
#pragma once

namespace Selvik::Shell {

class UserDataInfos {
 public:
  static constexpr const char* FIRST_VERSION_PLAYED = "FIRST_VERSION_PLAYED_BY_USER";

  // Created on first use, which runs SaveFirstVersionPlayed.
  static UserDataInfos& Instance();

  bool IsFirstSession() const { return _isFirstSession; }
  // Without a stored first version: marks the first session and stores the application's
  // version (never expiring, not kept at logout). Otherwise nothing.
  void SaveFirstVersionPlayed();

#ifdef PARVENZA_TEST_HOOKS
  // Tests: a new instance at next use (a restart).
  static void ResetForTests();
#endif

 private:
  UserDataInfos() = default;
  bool _isFirstSession = false;
};

}  // namespace Selvik::Shell
