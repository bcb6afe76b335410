/*
 * Builds scenes from registered functions and tracks which root objects belong to which scene.
 * LoadSceneAsync only queues a request; Pump later runs the builder, records the new roots under a
 * fresh id and resolves the promise. A Scene is an id that is looked up in the shared state at
 * each use. The active scene has no record of its own: it consists of the roots that no loaded
 * scene claims.
 */
#include "platform/SceneManager.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/ErrorMessage.h"
#include "platform/Log.h"

namespace Platform {
namespace {

constexpr std::uint64_t kActiveSceneId = 1;

struct LoadedScene {
  std::uint64_t id = 0;
  std::string name;
  std::vector<Handle<SceneObject>> roots;
};

struct PendingLoad {
  std::string name;
  Promise<Scene> promise;
};

struct SceneState {
  std::map<std::string, SceneManager::Builder, std::less<>> build;
  // Scenes other than the active one, in load order.
  std::vector<LoadedScene> loaded;
  std::vector<PendingLoad> pending;
  // Loaded scenes get ids from 2 upwards, and ids are not reused, so a Scene whose record was
  // merged away stays invalid.
  std::uint64_t nextId = kActiveSceneId + 1;
};

SceneState& State() {
  // Allocated once and not deleted, so it still exists for code that runs during static
  // destruction.
  static SceneState* state = new SceneState;
  return *state;
}

// The pointer lasts only until `loaded` is next changed, since the records sit in a vector.
LoadedScene* FindLoaded(std::uint64_t id) {
  for (auto& scene : State().loaded)
    if (scene.id == id) return &scene;
  return nullptr;
}

// The live roots a loaded scene holds: destroyed objects and objects moved under a parent have
// left it.
std::vector<SceneObject*> LiveRoots(const LoadedScene& scene) {
  std::vector<SceneObject*> roots;
  for (const auto& handle : scene.roots)
    if (SceneObject* root = handle.Get(); root && root->Parent() == nullptr) roots.push_back(root);
  return roots;
}

std::vector<SceneObject*> ActiveRoots() {
  std::unordered_set<const SceneObject*> elsewhere;
  for (const auto& scene : State().loaded)
    for (SceneObject* root : LiveRoots(scene)) elsewhere.insert(root);
  std::vector<SceneObject*> roots;
  for (SceneObject* root : Engine::RootObjects())
    if (!elsewhere.count(root)) roots.push_back(root);
  return roots;
}

// Builds the scene and returns its id.
std::uint64_t RunLoad(const PendingLoad& load) {
  auto& state = State();
  // The scene gets the roots that appear during the build: with A and B before and A, B and C
  // after, it holds C.
  const auto before = Engine::RootObjects();
  const std::unordered_set<const SceneObject*> existing(before.begin(), before.end());
  auto builder = state.build.find(load.name);
  if (builder != state.build.end()) {
    // A copy: the builder may replace its own entry.
    const SceneManager::Builder build = builder->second;
    // A builder that throws still leaves a scene, holding the roots it had made by then, and the
    // load's promise is resolved all the same.
    try {
      build();
    } catch (...) {
      Log::Error(fmt::format("[SceneManager] Building scene '{}' failed: {}", load.name,
                             ErrorMessage(std::current_exception())));
    }
  }
  LoadedScene scene{state.nextId++, load.name, {}};
  for (SceneObject* root : Engine::RootObjects())
    if (!existing.count(root)) scene.roots.emplace_back(root);
  const std::uint64_t id = scene.id;
  // Recorded only after the build, so until then the builder cannot find its scene by name, and
  // the new roots count as part of the active scene.
  state.loaded.push_back(std::move(scene));
  return id;
}

}  // namespace

// ---- Scene ----

bool Scene::IsValid() const { return _id == kActiveSceneId || FindLoaded(_id) != nullptr; }

std::string Scene::Name() const {
  if (_id == kActiveSceneId) return SceneManager::kActiveSceneName;
  const LoadedScene* scene = FindLoaded(_id);
  return scene ? scene->name : std::string();
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
  if (_id == kActiveSceneId) return ActiveRoots();
  const LoadedScene* scene = FindLoaded(_id);
  return scene ? LiveRoots(*scene) : std::vector<SceneObject*>{};
}

// ---- SceneManager ----

void SceneManager::AddSceneToBuild(std::string name, Builder build) {
  if (name.empty() || !build) {
    Log::Error(fmt::format("[SceneManager] Scene '{}' not added to the build: it needs a name and a builder.", name));
    return;
  }
  State().build.insert_or_assign(std::move(name), std::move(build));
}

bool SceneManager::IsSceneInBuild(std::string_view name) { return State().build.count(name) > 0; }

std::optional<Promise<Scene>> SceneManager::LoadSceneAsync(std::string_view name) {
  if (!IsSceneInBuild(name)) {
    Log::Error(fmt::format("[SceneManager] Scene '{}' is not in the build.", name));
    return std::nullopt;
  }
  Promise<Scene> promise;
  // The name is copied because the caller's view may be gone when Pump runs.
  State().pending.push_back({std::string(name), promise});
  return promise;
}

Scene SceneManager::GetActiveScene() { return Scene(kActiveSceneId); }

// The same scene can be loaded several times; the earliest one still loaded is returned.
Scene SceneManager::GetSceneByName(std::string_view name) {
  if (name == kActiveSceneName) return GetActiveScene();
  for (const auto& scene : State().loaded)
    if (scene.name == name) return Scene(scene.id);
  return Scene();
}

int SceneManager::SceneCount() { return 1 + static_cast<int>(State().loaded.size()); }

bool SceneManager::MergeScenes(Scene source, Scene destination) {
  // The active scene cannot be a source, as it has no record to remove. These checks also ensure
  // that the search below finds one.
  if (!source.IsValid() || !destination.IsValid() || source == destination || source._id == kActiveSceneId) {
    Log::Error(fmt::format("[SceneManager] Cannot merge scene '{}' into scene '{}'.", source.Name(), destination.Name()));
    return false;
  }
  auto& loaded = State().loaded;
  auto from = std::find_if(loaded.begin(), loaded.end(), [&](const LoadedScene& s) { return s.id == source._id; });
  // Taken out before the erase destroys the record. The destination is looked up after it, because
  // erasing shifts the later records.
  std::vector<Handle<SceneObject>> roots = std::move(from->roots);
  loaded.erase(from);
  // Into the active scene, the roots need only leave their scene: the active one holds the rest.
  if (LoadedScene* into = FindLoaded(destination._id))
    into->roots.insert(into->roots.end(), roots.begin(), roots.end());
  return true;
}

void SceneManager::Pump() {
  // Loads asked while these run (by a builder or a continuation) wait for the next frame.
  std::vector<PendingLoad> loads;
  loads.swap(State().pending);
  for (auto& load : loads) {
    const std::uint64_t id = RunLoad(load);
    // The scene is already recorded, so a continuation finds it valid.
    load.promise.Resolve(Scene(id));
  }
}

#ifdef PARVENZA_TEST_HOOKS
void SceneManager::ResetForTests() {
  // `nextId` is kept, so a loaded Scene from before the reset cannot match a later one.
  auto& state = State();
  state.build.clear();
  state.loaded.clear();
  state.pending.clear();
}
#endif

}  // namespace Platform
