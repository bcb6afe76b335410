// BannerBackgroundBehaviour: a scene component holding the image shown behind the banner; the
// ads manager shows it with the banner and hides it with the banner.
//
//   auto* image = Platform::SceneObject::Create("BannerBackground", canvas)->AddComponent<Platform::Graphic>();
//   Platform::SceneObject::Create("BannerBackgroundHolder")->AddComponent<BannerBackgroundBehaviour>(image);
//   BannerBackgroundBehaviour::Instance()->SetActive(true);
//
// Host the component on another object than the image: hiding the image's object would
// otherwise hide the component with it.
#pragma once

#include "platform/Engine.h"
#include "platform/UI.h"

namespace Selvik::Services::Monetization::Ads {

class BannerBackgroundBehaviour : public Platform::Component {
 public:
  explicit BannerBackgroundBehaviour(Platform::Graphic* background = nullptr) : Background(background) {}

  // The component of the scene (looked for again while none is held), or null.
  static BannerBackgroundBehaviour* Instance();

  // Shows or hides the background image's object.
  void SetActive(bool status);

  void OnCreate() override;

  Platform::Handle<Platform::Graphic> Background;
};

}  // namespace Selvik::Services::Monetization::Ads
