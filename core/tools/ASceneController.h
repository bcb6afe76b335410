// ASceneController: the base of the controller of a scene loaded additively (the cross-promotion
// interstitial's scene, for one). LoadSceneAsync loads the named scene next to what is loaded,
// places its first root object, merges the scene into the active one when asked, and calls
// InitScene on that root's controller.
//
//   class PromoScene : public Selvik::Tools::Class::ASceneController { void InitScene() override; };
//   ASceneController::LoadSceneAsync("CrossPromoInterstitial")
//       .Then([](Platform::Transform* root) { if (root) Show(root); });
//
// The scene is one of the build's (Platform::SceneManager::AddSceneToBuild); the load completes
// at the end of the frame in which it was asked, and the promise resolves there with the first
// root's node, or with nullptr when the scene has no root object. The promise never rejects: an
// InitScene that throws is logged as an error and the node is still handed over. A scene name
// the build does not hold fails the call itself (std::invalid_argument) instead of giving a
// promise. The node stays valid until its object is destroyed. Main-thread only.
#pragma once

#include <string_view>

#include "platform/Engine.h"
#include "platform/Promise.h"

namespace Selvik::Tools::Class {

class ASceneController : public Platform::Component {
 public:
  // As the next form, the first root placed at the origin.
  static Platform::Promise<Platform::Transform*> LoadSceneAsync(std::string_view sceneName, bool mergeScene = true);
  // Loads the scene additively; the first root object is moved to `position` (world), the scene
  // merged into the scene that was active when the load was asked (when mergeScene), then the
  // root's ASceneController, if it has one, runs InitScene.
  static Platform::Promise<Platform::Transform*> LoadSceneAsync(std::string_view sceneName, Platform::Vector3 position,
                                                                bool mergeScene = true);

  // Called once its scene is loaded, placed and merged.
  virtual void InitScene() = 0;

 protected:
  ASceneController() = default;
  ASceneController(const ASceneController&) = default;
};

}  // namespace Selvik::Tools::Class
