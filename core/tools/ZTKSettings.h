// ZTKSettings: the base through which a package names the build symbol that switches it on.
// The build tooling reads it; nothing in the running game calls it.
//
//   class ABTestingSymbols : public Selvik::Shell::Tools::ZTK::ZTKSettings {
//    public: std::string GetEngineFlagName() const override { return "ZTK_AB_TESTING"; }
//   };
#pragma once

#include <string>

namespace Selvik::Shell::Tools::ZTK {

class ZTKSettings {
 public:
  ZTKSettings() = default;
  virtual ~ZTKSettings() = default;

  // The build symbol that enables the package.
  virtual std::string GetEngineFlagName() const = 0;
};

}  // namespace Selvik::Shell::Tools::ZTK
