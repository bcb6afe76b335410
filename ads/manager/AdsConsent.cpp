/*
 * Answers whether consent to ads is given and relays its changes through one replaceable Source, a
 * pair of functions. By default both go to GDPRManager, which is looked up again at each read, so
 * no pointer to it is kept here. Reads and subscriptions use whichever source is current at the
 * time of the call.
 */
#include "ads/manager/AdsConsent.h"

#include "platform/TestHooks.h"
#include "services/consent/GDPRManager.h"

namespace Selvik::Services::Monetization::Ads {
namespace {

using ExternalServices::GDPR::CONSENT_TARGET;
using ExternalServices::GDPR::CONSENT_TYPE;
using ExternalServices::GDPR::GDPRManager;

AdsConsent::Source ConsentServiceSource() {
  AdsConsent::Source source;
  source.read = []() -> std::optional<bool> {
    const GDPRManager* gdpr = GDPRManager::Find();
    // No manager gives nullopt rather than false, which leaves the default to IsAdsConsentGiven.
    if (gdpr == nullptr) return std::nullopt;
    return gdpr->GetUserConsent(CONSENT_TARGET::ADS) == CONSENT_TYPE::ACCEPTED;
  };
  source.subscribe = [](AdsConsent::Handler handler) {
    const Platform::EventToken token = GDPRManager::OnAdsConsentChanged.Add(
        [handler = std::move(handler)](CONSENT_TYPE, CONSENT_TYPE now) { handler(now == CONSENT_TYPE::ACCEPTED); });
    // The token, captured by value, lets the Subscription remove exactly this handler.
    return AdsConsent::Subscription([token] { GDPRManager::OnAdsConsentChanged.Remove(token); });
  };
  return source;
}

}  // namespace

AdsConsent::Source& AdsConsent::CurrentSource() {
  static Source source = ConsentServiceSource();
  return source;
}

bool AdsConsent::IsAdsConsentGiven() {
  const Source& source = CurrentSource();
  if (!source.read) return false;
  return source.read().value_or(false);  // no consent service: not given
}

AdsConsent::Subscription AdsConsent::OnAdsConsentChanged(Handler handler) {
  const Source& source = CurrentSource();
  if (!source.subscribe || !handler) return {};
  return source.subscribe(std::move(handler));
}

#ifdef PARVENZA_TEST_HOOKS
void AdsConsent::SetSourceForTests(Source source) {
  // A source with just one function set is still installed; the callers check for the empty half.
  CurrentSource() = source.read || source.subscribe ? std::move(source) : ConsentServiceSource();
}
PARVENZA_TEST_RESET("Selvik::Services::Monetization::Ads::AdsConsent", State, [] { AdsConsent::SetSourceForTests({}); });
#endif

}  // namespace Selvik::Services::Monetization::Ads
