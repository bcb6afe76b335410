// ISettingsAssetSingleton: the hook a single-instance settings asset runs once it is fetched
// (SettingsAssetSingleton<T> implements it; each asset type fills OnInit).
//
//   class TuningSettings : public Selvik::Shell::SettingsAssetSingleton<TuningSettings> {
//    public: void OnInit() override { /* derived values from the fields just read */ }
//   };
#pragma once

namespace Selvik::Shell {

class ISettingsAssetSingleton {
 public:
  virtual ~ISettingsAssetSingleton() = default;
  // Called once per fetch of the instance (see SettingsAssetSingleton::Instance).
  virtual void OnInit() = 0;
};

}  // namespace Selvik::Shell
