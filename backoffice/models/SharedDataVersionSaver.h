// SharedDataVersionSaver: the game-start hook that records the running application's version
// and build in the cross-game shared-data store (core/persistence/SharedData.h), under the key
// base KeyBase() followed by "_version" and "_build". It lives beside the application records
// because the core library cannot read the selected application.
//
//   SharedDataVersionSaver::OnGameStart();   // once, when the game loads
//   std::optional<std::string> base = SharedDataVersionSaver::KeyBase();   // "parvenza", "parvenza.ota"
//   // nullopt: no application is selected, nothing is recorded
//
// The store is switched off, so nothing is kept; the two values are still encrypted at every
// start (two key derivations). Their encryption errors (no pass phrase set, for one) reach the
// caller. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace Selvik::Services::ExternalServices::DevTools {

class SharedDataVersionSaver {
 public:
  SharedDataVersionSaver() = delete;

  // Records VersionNumber under KeyBase() + "_version" and BuildNumber (decimal) under
  // KeyBase() + "_build"; nothing when no application is selected.
  static void OnGameStart();

  // The selected application's Slug, followed by ".ota" when the engine's application
  // identifier (the package id) ends with ".ota"; nullopt when no application is selected.
  static std::optional<std::string> KeyBase();
};

}  // namespace Selvik::Services::ExternalServices::DevTools
