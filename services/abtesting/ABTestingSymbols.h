// ABTestingSymbols: the A/B testing package's build-symbol entry, read by the build tooling.
//
//   ABTestingSymbols symbols;
//   symbols.GetEngineFlagName();   // "ZTK_AB_TESTING"
//   // nothing in the running game calls it
#pragma once

#include <string>

#include "core/tools/ZTKSettings.h"

namespace Selvik::ZTK::ABTesting {

class ABTestingSymbols : public Shell::Tools::ZTK::ZTKSettings {
 public:
  std::string GetEngineFlagName() const override { return "ZTK_AB_TESTING"; }
};

}  // namespace Selvik::ZTK::ABTesting
