/*
 * Loads a scene additively and hands back its first root through a promise. The work after loading
 * runs in one callback, in a fixed order: place the root, merge the scene, run InitScene, then
 * resolve, so whoever waits on the promise gets a node that is already set up.
 */
#include "core/tools/ASceneController.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "platform/ErrorMessage.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"

namespace Selvik::Tools::Class {

Platform::Promise<Platform::Transform*> ASceneController::LoadSceneAsync(std::string_view sceneName, bool mergeScene) {
  return LoadSceneAsync(sceneName, Platform::Vector3::Zero(), mergeScene);
}

Platform::Promise<Platform::Transform*> ASceneController::LoadSceneAsync(std::string_view sceneName,
                                                                         Platform::Vector3 position, bool mergeScene) {
  // Taken before the load starts, so the merge target stays the same even if another scene becomes
  // active meanwhile.
  const Platform::Scene activeScene = Platform::SceneManager::GetActiveScene();
  auto load = Platform::SceneManager::LoadSceneAsync(sceneName);
  if (!load) throw std::invalid_argument(fmt::format("ASceneController: scene '{}' is not in the build.", sceneName));

  Platform::Promise<Platform::Transform*> loaded;
  // The name is copied into a string because the caller's view may be gone when the callback runs.
  load->Then([loaded, activeScene, position, mergeScene, name = std::string(sceneName)](Platform::Scene scene) {
    const auto roots = scene.GetRootObjects();
    // An empty scene is neither merged nor initialised; the promise still resolves, so the caller
    // is not left waiting.
    if (roots.empty()) {
      loaded.Resolve(nullptr);
      return;
    }
    Platform::SceneObject* root = roots.front();
    root->Transform().SetPosition(position);
    if (mergeScene) Platform::SceneManager::MergeScenes(scene, activeScene);
    if (auto* controller = root->GetComponent<ASceneController>()) {
      try {
        controller->InitScene();
      } catch (...) {
        Platform::Log::Error(fmt::format("[ASceneController] InitScene of scene '{}' failed: {}", name,
                                         Platform::ErrorMessage(std::current_exception())));
      }
    }
    loaded.Resolve(&root->Transform());
  });
  return loaded;
}

}  // namespace Selvik::Tools::Class
