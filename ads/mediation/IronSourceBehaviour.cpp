/*
 * Passes the engine's pause and resume notices straight to the mediation SDK, and registers the
 * component under its full name with the platform.
 */
#include "ads/mediation/IronSourceBehaviour.h"

#include "platform/SdkMediation.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Services::Monetization::Ads::Provider {

void IronSourceBehaviour::OnApplicationPause(bool paused) { Platform::SdkMediation::onApplicationPause(paused); }

PLATFORM_REGISTER_COMPONENT(IronSourceBehaviour, "Selvik.Services.Monetization.Ads.Provider.IronSourceBehaviour");

}  // namespace Selvik::Services::Monetization::Ads::Provider
