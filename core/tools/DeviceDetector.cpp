#include "core/tools/DeviceDetector.h"

#include <cmath>

#include "platform/Device.h"

namespace Selvik::Tools::Extensions {

DeviceDetector::DEVICE_TYPE DeviceDetector::GetDeviceType() {
  if (_activeDevice != DEVICE_TYPE::UNKNOWN) return _activeDevice;
  return GetAndroidDeviceType();
}

DeviceDetector::DEVICE_TYPE DeviceDetector::GetAndroidDeviceType() {
  if (_activeDevice != DEVICE_TYPE::UNKNOWN) return _activeDevice;
  const float reported = Platform::Device::ScreenDpi();
  // Dividing by an unknown density of 0 would make every screen endless (a tablet), or 0 / 0
  // not a number (a phone), whatever its size.
  const double dpi = std::isfinite(reported) && reported > 0 ? reported : kReferenceDpi;
  const double width = Platform::Device::ScreenWidth() / dpi;
  const double height = Platform::Device::ScreenHeight() / dpi;
  const double diagonal = std::sqrt(width * width + height * height);
  _activeDevice = diagonal > kTabletDiagonalInches ? DEVICE_TYPE::TABLET : DEVICE_TYPE::PHONE;
  return _activeDevice;
}

DeviceDetector::DEVICE_TYPE DeviceDetector::GetDeviceTypeWithoutEditor() { return GetDeviceType(); }

}  // namespace Selvik::Tools::Extensions
