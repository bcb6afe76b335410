// DeviceDetector: tells a phone from a tablet by the physical diagonal of the screen, worked out
// once per run from its size in pixels and its density.
//
//   if (DeviceDetector::GetDeviceType() == DeviceDetector::DEVICE_TYPE::TABLET) UseWideLayout();
//   // 1080 x 1920 at 420 dpi: 5.2 in, a PHONE; 1600 x 2560 at 240 dpi: 12.6 in, a TABLET
//
// A screen over kTabletDiagonalInches is a tablet, any other a phone. A density of 0 (unknown,
// as desktops report it), below 0 or not a number counts as kReferenceDpi, so that a desktop's
// window reads as a phone or a tablet by its size at the density desktops assume, not as an
// endless (or empty) screen. The answer is kept for the rest of the run: turning the device
// changes nothing. Main-thread only.
#pragma once

namespace Selvik::Tools::Extensions {

class DeviceDetector {
 public:
  DeviceDetector() = delete;

  enum class DEVICE_TYPE { UNKNOWN = 0, PHONE = 1, TABLET = 2, ENGINE_EDITOR = 3 };

  // Diagonals above this many inches are tablets.
  static constexpr float kTabletDiagonalInches = 6.5f;
  // The density desktops assume when they report none, in dots per inch.
  static constexpr float kReferenceDpi = 96;

  // The kept answer when there is one, else GetAndroidDeviceType.
  static DEVICE_TYPE GetDeviceType();
  // Works the answer out from the screen (Platform::Device) unless one is kept, keeps it, and
  // returns it.
  static DEVICE_TYPE GetAndroidDeviceType();
  // The same as GetDeviceType.
  static DEVICE_TYPE GetDeviceTypeWithoutEditor();

  // The kept answer; UNKNOWN until first worked out.
  static DEVICE_TYPE active_device() { return _activeDevice; }
  // Tests: forgets the kept answer.
  static void ResetForTests() { _activeDevice = DEVICE_TYPE::UNKNOWN; }

 private:
  static inline DEVICE_TYPE _activeDevice = DEVICE_TYPE::UNKNOWN;
};

}  // namespace Selvik::Tools::Extensions
