// AdsConsent: where the ads manager reads the player's consent to ads and hears its changes,
// so that the manager passes the consent to the mediation SDK at start and every change for
// ADS at once. It stands between the ads package and the GDPR consent manager.
//
//   bool given = AdsConsent::IsAdsConsentGiven();                       // false without consent service
//   auto subscription = AdsConsent::OnAdsConsentChanged([](bool given) { provider->SetUserConsent(given); });
//   subscription.Reset();                                                // stops listening
//
// The build's source is the registry's GDPR consent manager: given when it answers ACCEPTED for
// ADS (never when the registry or the consent service is missing), and its OnAdsConsentChanged
// for the changes, which are heard even when the consent service is registered after the ads
// manager. Tests install a source of their own.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Selvik::Services::Monetization::Ads {

class AdsConsent {
 public:
  using Handler = std::function<void(bool given)>;

  // Ends a subscription when reset or destroyed.
  class Subscription {
   public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : _end(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : _end(std::exchange(other._end, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        Reset();
        _end = std::exchange(other._end, nullptr);
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    void Reset() {
      if (auto end = std::exchange(_end, nullptr)) end();
    }

   private:
    std::function<void()> _end;
  };

  // Where the answers come from: the consent to ads (nullopt: nobody answers) and the changes.
  struct Source {
    std::function<std::optional<bool>()> read;
    std::function<Subscription(Handler)> subscribe;
  };

  // True only when the consent service answers that the player accepted ads.
  static bool IsAdsConsentGiven();
  // Calls the handler with each change of the consent to ads; an empty subscription when no
  // consent service can tell.
  static Subscription OnAdsConsentChanged(Handler handler);

#ifdef PARVENZA_TEST_HOOKS
  // Tests: the source to use (an empty Source: back to the consent service).
  static void SetSourceForTests(Source source);
#endif

 private:
  static Source& CurrentSource();
};

}  // namespace Selvik::Services::Monetization::Ads
