/*
 * Finds the scene's banner background component once, keeps it in a function-local handle shared
 * by all callers, and switches the linked image's object on or off.
 */
#include "ads/manager/BannerBackgroundBehaviour.h"

#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Services::Monetization::Ads {
namespace {

Platform::Handle<BannerBackgroundBehaviour>& Held() {
  static Platform::Handle<BannerBackgroundBehaviour> held;
  return held;
}

}  // namespace

BannerBackgroundBehaviour* BannerBackgroundBehaviour::Instance() {
  // The search repeats on each call while the handle tests false, so a failed lookup is not
  // remembered; inactive objects are searched too.
  if (!Held()) Held() = Platform::FindObjectOfType<BannerBackgroundBehaviour>(/*includeInactive=*/true);
  return Held().Get();
}

void BannerBackgroundBehaviour::SetActive(bool status) {
  if (!Background) {
    Platform::Log::Error("BannerBackgroundBehaviour : You forgot to link the Background image");
    return;
  }
  Background->Owner()->SetActive(status);
}

void BannerBackgroundBehaviour::OnCreate() {
  // Only warns: the link stays, and SetActive still acts on the shared object.
  if (Background && Background->Owner() == Owner())
    Platform::Log::Warning("BannerBackgroundBehaviour : Do not use the same object to host the Background Image");
}

PLATFORM_REGISTER_COMPONENT(BannerBackgroundBehaviour, "Selvik.Services.Monetization.Ads.BannerBackgroundBehaviour");

}  // namespace Selvik::Services::Monetization::Ads
