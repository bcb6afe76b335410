// AdsTest: the fixture of the ads tests. Every test starts from an empty preferences store in
// memory, a fresh mediation SDK stand-in, no-ads flag, ads counts, ads settings and consent
// source (the engine fixture's reset of every process-wide state), an empty resources folder
// with the ads settings below written into it, all log tags on, and the recording analytics
// providers of this test program:
//   provider        template flags         receives ads events
//   Amplitude       gameplay               with the three extra parameters
//   GoogleVantrix   neither                with the three extra parameters
//   Other           gameplay               the common parameters only
//   Acquisition     user acquisition only  nothing
// FakeAdsProvider is a provider driven by hand (not registered: the manager never picks it).
//
//   TEST_F(AdsTest, Example) {
//     AdsManager& ads = StartAds();                       // registry: analytics center, ads manager
//     ads.DisplayRewarded("revive", [&] { ++rewards; }, true);
//     EXPECT_EQ(Events("Amplitude").back(), "success display rewarded");
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/manager/AdsManager.h"
#include "ads/manager/IAdsProvider.h"
#include "platform/Log.h"
#include "services/analytics/AnalyticsCenter.h"
#include "services/analytics/IAnalyticsProvider.h"
#include "services/analytics/ParameterMap.h"
#include "tests/core/runtime/RuntimeTest.h"
#include "tests/services/analytics/TestProviders.h"
#include "tests/support/ScopedResourceRoot.h"

namespace AdsTesting {

using AnalyticsTesting::AnalyticsConfigTemplate;
using AnalyticsTesting::ParameterMap;
using AnalyticsTesting::ParameterValue;
using AnalyticsTesting::ReceivedEvent;
using AnalyticsTesting::ReceivedProperty;

// An analytics provider that keeps what it receives; ready once initialised.
class RecordingProvider : public Selvik::Services::ExternalServices::Analytics::IAnalyticsProvider {
 public:
  ~RecordingProvider() override;
  bool IsReady() const override { return ready; }
  void Init(std::shared_ptr<AnalyticsConfigTemplate> config) override;
  void SendEvent(const std::string& key, float value, ParameterMap parameters) override;
  void SetUserProperty(const std::string& name, int value) override { properties.push_back({name, value}); }
  using IAnalyticsProvider::SetUserProperty;

  bool ready = false;
  std::vector<ReceivedEvent> events;
  std::vector<ReceivedProperty> properties;

  static std::vector<RecordingProvider*>& Live();

 protected:
  void Enrol() { Live().push_back(this); }
};

// A mediation provider driven by the test: it records every operation and answers only when
// told to (Answer* below raise its events).
class FakeAdsProvider : public Selvik::Services::Monetization::Ads::IAdsProvider {
 public:
  Platform::Event<bool>& ProviderInitialized() override { return providerInitialized; }
  ErrorEvent& InterstitialLoaded() override { return interstitialLoaded; }
  SignalEvent& InterstitialStarted() override { return interstitialStarted; }
  ErrorEvent& InterstitialClosed() override { return interstitialClosed; }
  ErrorEvent& RewardedLoaded() override { return rewardedLoaded; }
  SignalEvent& RewardedStarted() override { return rewardedStarted; }
  ErrorEvent& RewardedClosed() override { return rewardedClosed; }
  SignalEvent& RewardedRewarded() override { return rewardedRewarded; }
  ErrorEvent& BannerLoaded() override { return bannerLoaded; }
  SignalEvent& BannerShown() override { return bannerShown; }
  ErrorEvent& BannerHidden() override { return bannerHidden; }

  std::string Name() const override { return "FAKE"; }
  bool IsReady() const override { return false; }
  void Init(Selvik::Services::Monetization::Ads::AdsManager*) override { calls.push_back("Init"); }
  void SetUserConsent(bool consent) override { calls.push_back(consent ? "SetUserConsent True" : "SetUserConsent False"); }
  void LoadInterstitial() override { Called("LoadInterstitial"); }
  void LoadRewarded() override { Called("LoadRewarded"); }
  void LoadBanner() override { Called("LoadBanner"); }
  void DisplayInterstitial() override { Called("DisplayInterstitial"); }
  void DisplayRewarded() override { Called("DisplayRewarded"); }
  void DisplayBanner() override { Called("DisplayBanner"); }
  void HideBanner() override { Called("HideBanner"); }

  int Count(const std::string& call) const;

  Platform::Event<bool> providerInitialized;
  ErrorEvent interstitialLoaded, interstitialClosed, rewardedLoaded, rewardedClosed, bannerLoaded, bannerHidden;
  SignalEvent interstitialStarted, rewardedStarted, rewardedRewarded, bannerShown;
  std::vector<std::string> calls;
  // Run inside the operation of that name (an answer before the operation returns).
  std::map<std::string, std::function<void()>> onCall;

 private:
  void Called(const std::string& call) {
    calls.push_back(call);
    if (auto found = onCall.find(call); found != onCall.end() && found->second) found->second();
  }
};

}  // namespace AdsTesting

class AdsTest : public RuntimeTest {
 protected:
  using AdsManager = Selvik::Services::Monetization::Ads::AdsManager;
  using AnalyticsCenter = Selvik::Services::ExternalServices::Analytics::AnalyticsCenter;

  void SetUp() override;

  // Writes the ads settings (Ads/AdsConfig.json) and the bridge's (Ads/IronSourceConfig.json);
  // the next use of the settings reads them.
  void WriteAdsSettings(const std::string& adsConfig, const std::string& ironSourceConfig);
  // A registry with the analytics center only (for reporters and mechanisms).
  AnalyticsCenter& StartAnalytics();
  // A registry with the analytics center, the consent manager when asked, and the ads manager;
  // its creation starts them.
  AdsManager& StartAds(bool withConsent = false);
  // The registry's ads manager (after StartAds).
  AdsManager& Ads();

  // The keys of the events a recording provider received, in order.
  std::vector<std::string> Events(const std::string& provider = "Amplitude") const;
  // The last event of that key a provider received; fails when there is none.
  const AdsTesting::ReceivedEvent& Last(const std::string& key, const std::string& provider = "Amplitude") const;
  AdsTesting::RecordingProvider& Provider(const std::string& name) const;
  void ClearEvents();

  ScopedResourceRoot resources;
  Platform::LogCapture capture;
};
