// DeviceIdentifier: facts about the device's screen that layouts adapt to.
//
//   if (Selvik::Tools::Extensions::DeviceIdentifier::HasNotch()) safeArea.SetTop(44);
//   bool notch = Selvik::Tools::Extensions::DeviceIdentifier::HasNotch();   // false here
//   // on this platform no device counts as having a notch
#pragma once

#include <array>
#include <string_view>

namespace Selvik::Tools::Extensions {

class DeviceIdentifier {
 public:
  DeviceIdentifier() = delete;

  // The model identifiers of the phones with a screen notch (phones of another platform).
  static constexpr std::array<std::string_view, 8> _devicesWithNotch = {
      "iPhone10,3", "iPhone10,6", "iPhone11,8", "iPhone11,2",
      "iPhone11,4", "iPhone12,1", "iPhone12,3", "iPhone12,5",
  };

  // Whether the screen has a notch: false on this platform (the notched models are phones of
  // another platform, so their list is not consulted here).
  static bool HasNotch() { return false; }
};

}  // namespace Selvik::Tools::Extensions
