// LocationChangerConsoleCommand: the developer console's "Location/Reset": forgets the cached
// location answer, so the next start checks again.
//
//   Platform::Console::Run(Parvenza::LocationManager::kResetCommandPath);
#pragma once

#include "platform/Console.h"

namespace Parvenza {

class LocationChangerConsoleCommand : public Platform::ConsoleCommand {
 public:
  void Execute() override;
};

}  // namespace Parvenza
