// ISettingsAssetSingleton: the hook a single-instance settings asset runs once it is fetched.
#pragma once

namespace Selvik::Shell {

class ISettingsAssetSingleton {
 public:
  virtual ~ISettingsAssetSingleton() = default;
  // Called once per fetch of the instance (see SettingsAssetSingleton::Instance).
  virtual void OnInit() = 0;
};

}  // namespace Selvik::Shell
