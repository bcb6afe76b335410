// AdsConfigProvider: the ads settings asset "AdsConfig" in the folder "Ads": interstitial pacing,
// the loading screen shown while an ad is awaited, the banner's position, what is preloaded at
// start-up, the AdMob ids, and the mediation provider's own settings (an AdsConfigTemplate).
//
//   auto config = AdsConfigProvider::Instance();      // loaded on first use, kept for the run
//   int pacing = config->TimeBetweenAds();             // seconds between paced interstitials
//   auto mediation = config->MediationConfig();        // null when no mediation settings exist
//
// The JSON asset (resources/Ads/AdsConfig.json) names its fields as below; enumerations are
// given by name ("TOP", "PRELOADING_AND_WAITING") or number. "mediationConfig", when present,
// is the resource path of the mediation settings asset. The loading-screen template is a scene
// template, which a JSON file cannot hold: the program links it with SetLoadingScreenTemplate.
// A field of the wrong kind is reported and keeps its default.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/manager/AdsConfigTemplate.h"
#include "ads/manager/BannerPosition.h"
#include "ads/manager/PreloadingType.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Services::Monetization::Ads {

class AdsConfigProvider : public Platform::SettingsAsset {
 public:
  static constexpr const char* filePath = "Ads";
  static constexpr const char* fileName = "AdsConfig";

  // The asset, loaded (and its mediation settings found) on first use.
  static std::shared_ptr<AdsConfigProvider> Instance();
  // Loads "Ads/AdsConfig" (a new asset with the defaults when there is none), then its
  // mediation settings.
  static void InitInstance();
  // The mediation settings (see the .cpp for the search), or null.
  static std::shared_ptr<AdsConfigTemplate> GetMediationConfig();
  // Finds the mediation settings again.
  void SetupConfiguration();

  void Read(const Platform::JsonNode& json) override;

  int TimeBetweenAds() const { return timeBetweenAds; }
  // Stores the larger of -1 and the value.
  void SetTimeBetweenAds(int value);
  // The loading-screen template, or null.
  Platform::SceneObject* LoadingScreenTemplate() const { return loadingScreenTemplate.Get(); }
  void SetLoadingScreenTemplate(Platform::SceneObject* screenTemplate) { loadingScreenTemplate = screenTemplate; }
  Ads::BannerPosition BannerPosition() const { return bannerPosition; }
  Ads::PreloadingType RewardedPreloadingType() const { return rewardedPreloadingType; }
  Ads::PreloadingType InterstitialPreloadingType() const { return interstitialPreloadingType; }
  const std::string& AdMobIOSId() const { return adMobIOSId; }
  const std::string& AdMobAndroidId() const { return adMobAndroidId; }
  bool RewardedAvailable() const { return rewardedAvailable; }
  bool InterstitialAvailable() const { return interstitialAvailable; }
  bool AdFinishesWithSuccess() const { return adFinishesWithSuccess; }
  float LoadingTime() const { return loadingTime; }
  float DisplayTime() const { return displayTime; }
  const std::shared_ptr<AdsConfigTemplate>& MediationConfig() const { return mediationConfig; }
  // Links mediation settings in code (the asset's own link); the next lookup keeps them when
  // they are of the mediation settings type.
  void SetMediationConfig(std::shared_ptr<AdsConfigTemplate> config) { mediationConfig = std::move(config); }
  // The resource path the JSON asset links its mediation settings with ("" when none).
  const std::string& MediationConfigPath() const { return mediationConfigPath; }

#ifdef PARVENZA_TEST_HOOKS
  // Tests: the instance to use (null: load again on next use).
  static void SetInstanceForTests(std::shared_ptr<AdsConfigProvider> instance);
  // Tests: the settings types the lookup sees instead of the registry's (nullptr: the registry).
  static void SetMediationConfigTypesForTests(const std::vector<const Platform::TypeInfo*>* types);
#endif

  int timeBetweenAds = 30;
  Platform::Handle<Platform::SceneObject> loadingScreenTemplate;
  Ads::BannerPosition bannerPosition = Ads::BannerPosition::BOTTOM;
  Ads::PreloadingType rewardedPreloadingType = Ads::PreloadingType::PRELOADING;
  Ads::PreloadingType interstitialPreloadingType = Ads::PreloadingType::PRELOADING;
  std::string adMobIOSId;
  std::string adMobAndroidId;
  std::string adMobChinaIOSId;
  std::string adMobChinaAndroidId;
  bool rewardedAvailable = true;
  bool interstitialAvailable = true;
  bool adFinishesWithSuccess = true;
  float loadingTime = 1;
  float displayTime = 3;
  std::shared_ptr<AdsConfigTemplate> mediationConfig;

 private:
  static std::shared_ptr<AdsConfigProvider> _instance;
  std::string mediationConfigPath;
};

}  // namespace Selvik::Services::Monetization::Ads
