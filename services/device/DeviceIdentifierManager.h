// DeviceIdentifierManager: the device identifier shared by the maker's games on one device. In
// this build no such identifier may be used: CanUseDeviceIdentifier() is false and
// GetDeviceIdentifier() gives none, so nothing adds a device identifier to what it sends.
//
//   if (DeviceIdentifierManager::CanUseDeviceIdentifier())
//     properties.insert_or_assign("selvik_device_id", *DeviceIdentifierManager::GetDeviceIdentifier());
//   DeviceIdentifierManager& manager = DeviceIdentifierManager::Instance();   // created once
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

namespace Selvik::Services::ExternalServices::Analytics {

class DeviceIdentifierManager {
 public:
  DeviceIdentifierManager(const DeviceIdentifierManager&) = delete;
  DeviceIdentifierManager& operator=(const DeviceIdentifierManager&) = delete;

  // The one instance, created on first use; its creation starts the shared-data store
  // (SharedData::Init, which is switched off and only logs that once).
  static DeviceIdentifierManager& Instance();

  // Whether the shared device identifier may be used: never in this build.
  static bool CanUseDeviceIdentifier() { return false; }
  // The shared device identifier: none in this build.
  static std::optional<std::string> GetDeviceIdentifier() { return std::nullopt; }

 private:
  DeviceIdentifierManager();
  void Init();
  // Whether the cross-game store may write on this device (SharedData::CanShareData).
  bool CanUseLocalStorage() const;

  // Never set in this build.
  std::optional<std::string> _selvikDeviceId;
};

}  // namespace Selvik::Services::ExternalServices::Analytics
