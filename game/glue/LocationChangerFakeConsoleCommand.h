// LocationChangerFakeConsoleCommand: the developer console's "Location/Set": caches the chosen
// answer without expiry (removed at logout), so the next start takes it without a check.
//
//   auto command = std::make_shared<Parvenza::LocationChangerFakeConsoleCommand>();
//   command->SetInSelectedCountry = false;   // "not in the target country" from now on
#pragma once

#include "platform/Console.h"

namespace Parvenza {

class LocationChangerFakeConsoleCommand : public Platform::ConsoleCommand {
 public:
  void Execute() override;

  // The answer to cache.
  bool SetInSelectedCountry = true;
};

}  // namespace Parvenza
