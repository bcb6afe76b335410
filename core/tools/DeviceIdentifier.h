// DeviceIdentifier: facts about the device's screen that layouts adapt to.
//
//   if (Selvik::Tools::Extensions::DeviceIdentifier::HasNotch()) safeArea.SetTop(44);
//   bool notch = Selvik::Tools::Extensions::DeviceIdentifier::HasNotch();   // false here
//   // on this platform no device counts as having a notch
#pragma once

namespace Selvik::Tools::Extensions {

class DeviceIdentifier {
 public:
  DeviceIdentifier() = delete;

  // Whether the screen has a notch: false on this platform (the notched models are phones of
  // another platform, so their list is not consulted here).
  static bool HasNotch() { return false; }
};

}  // namespace Selvik::Tools::Extensions
