// The listener types of the consent package, and the events built on them.
//
//   GDPRManager::OnConsentChanged.Add([](CONSENT_TARGET key, CONSENT_TYPE was, CONSENT_TYPE now) { ... });
//   provider->OnPopUpShown().Add([](std::string location, bool isForced, std::string provider) { ... });
//   GDPRManager::OnGDPRInitialized.Add([] { /* first-launch flow finished */ });
#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "services/consent/CONSENT_TARGET.h"
#include "services/consent/GDPREvents.h"

namespace Selvik::Services::ExternalServices::GDPR {

using CONSENT_TYPE = Analytics::GDPREvents::CONSENT_TYPE;

// A stored answer changed: the purpose, the answer before and the answer now.
using GDPRConsentChangedDelegate = std::function<void(CONSENT_TARGET consentKey, CONSENT_TYPE oldConsent, CONSENT_TYPE newConsent)>;
// The player confirmed an answer in the popup.
using GDPRProviderConsentChangedDelegate = std::function<void(CONSENT_TARGET consentKey, CONSENT_TYPE consentType)>;
// The popup was shown: where from, whether asked for again (not the first launch), the provider's name.
using GDPRPopUpShownDelegate = std::function<void(std::string location, bool isForced, std::string provider)>;
// The first-launch flow finished.
using GDPRInitializedDelegate = std::function<void()>;
// The popup closed.
using GDPROnPopUpClosedDelegate = std::function<void()>;

using GDPRConsentChangedEvent = Platform::Event<CONSENT_TARGET, CONSENT_TYPE, CONSENT_TYPE>;
using GDPRProviderConsentChangedEvent = Platform::Event<CONSENT_TARGET, CONSENT_TYPE>;
using GDPRPopUpShownEvent = Platform::Event<std::string, bool, std::string>;
using GDPRInitializedEvent = Platform::Event<>;
using GDPROnPopUpClosedEvent = Platform::Event<>;

}  // namespace Selvik::Services::ExternalServices::GDPR
