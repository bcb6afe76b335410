// IronSourceBehaviour: forwards the application's pause and resume to the mediation SDK. The
// bridge puts it on its "IronSourceEvents" object beside the SDK's event component.
//
//   object->AddComponent<IronSourceBehaviour>();
//   Platform::Engine::RaisePause(true);             // the SDK hears onApplicationPause(true)
//   Platform::Engine::RaisePause(false);            // and onApplicationPause(false)
#pragma once

#include "platform/Engine.h"

namespace Selvik::Services::Monetization::Ads::Provider {

class IronSourceBehaviour : public Platform::Component {
 public:
  void OnApplicationPause(bool paused) override;
};

}  // namespace Selvik::Services::Monetization::Ads::Provider
