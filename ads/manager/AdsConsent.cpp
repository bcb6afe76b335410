#include "ads/manager/AdsConsent.h"

namespace Selvik::Services::Monetization::Ads {

AdsConsent::Source& AdsConsent::CurrentSource() {
  static Source source;
  return source;
}

bool AdsConsent::IsAdsConsentGiven() {
  const Source& source = CurrentSource();
  if (!source.read) return false;  // no consent service: not given
  return source.read().value_or(false);
}

AdsConsent::Subscription AdsConsent::OnAdsConsentChanged(Handler handler) {
  const Source& source = CurrentSource();
  if (!source.subscribe || !handler) return {};
  return source.subscribe(std::move(handler));
}

void AdsConsent::SetSourceForTests(Source source) { CurrentSource() = std::move(source); }

}  // namespace Selvik::Services::Monetization::Ads
