// SceneManager: scenes beside the one the game runs in. The build's scenes are named builders
// (code that creates a scene's root objects); a scene is loaded additively, next to what is
// loaded, and may then be merged into another scene.
//
//   Platform::SceneManager::AddSceneToBuild("Promo", [] { Platform::SceneObject::Create("PromoRoot"); });
//   auto load = Platform::SceneManager::LoadSceneAsync("Promo");   // nullopt: not in the build
//   load->Then([](Platform::Scene scene) { return scene.GetRootObjects().size(); });
//
// There is one scene graph (Engine.h); a Scene is a named group of its root objects. The active
// scene is always loaded (named kActiveSceneName) and holds every root object that no other
// loaded scene holds, so objects created outside a builder belong to it. A load runs its builder
// at the end of the frame in which it was asked, after the Android pump and before the
// end-of-frame hooks and destroys (a load asked outside the frame loop waits for the next Step),
// and the returned promise resolves there with the new scene: its roots are those the builder
// created. A builder that throws is logged as an error; the scene keeps what it created before.
// Engine::LoadScene destroys every root not kept across loads, whichever scene holds it.
//
// Main-thread only. A Scene is a small value; it reads as invalid once its scene is merged away.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Promise.h"

namespace Platform {

class SceneObject;

class Scene {
 public:
  Scene() = default;  // invalid

  // Whether the scene is loaded (the active scene always is).
  bool IsValid() const;
  // The scene's name; "" for an invalid scene.
  std::string Name() const;
  // Its live root objects in the order they joined it; empty for an invalid scene.
  std::vector<SceneObject*> GetRootObjects() const;

  friend bool operator==(const Scene&, const Scene&) = default;

 private:
  friend class SceneManager;
  explicit Scene(std::uint64_t id) : _id(id) {}
  std::uint64_t _id = 0;
};

class SceneManager {
 public:
  SceneManager() = delete;

  static constexpr const char* kActiveSceneName = "Main";

  using Builder = std::function<void()>;

  // Makes a scene loadable under its name, replacing a builder of that name. An empty name or
  // builder is refused with an error line.
  static void AddSceneToBuild(std::string name, Builder build);
  static bool IsSceneInBuild(std::string_view name);

  // Loads the scene additively (see above). A name the build does not hold is refused with the
  // error line "[SceneManager] Scene '<name>' is not in the build." and gives nullopt.
  static std::optional<Promise<Scene>> LoadSceneAsync(std::string_view name);

  static Scene GetActiveScene();
  // The first loaded scene of that name (the active scene first), or an invalid scene.
  static Scene GetSceneByName(std::string_view name);
  // The number of loaded scenes, the active one included.
  static int SceneCount();

  // Moves every root of source into destination; source is then no longer loaded. False, with
  // an error line, for an invalid scene, the same scene twice, or the active scene as source.
  static bool MergeScenes(Scene source, Scene destination);

  // Runs the loads asked so far. Engine::Step calls it; main thread only.
  static void Pump();
#ifdef PARVENZA_TEST_HOOKS
  // Tests: forgets the build's scenes, the loaded scenes and the loads not yet run (their
  // promises never settle). Engine::ResetForTests calls it.
  static void ResetForTests();
#endif
};

}  // namespace Platform
