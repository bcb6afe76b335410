// SettingsAssetSingleton<T>: gives a settings asset type T one instance, fetched on first use so
// that a missing asset never leaves callers without an object. T derives from
// SettingsAssetSingleton<T>, reads its fields in Read (Platform::SettingsAsset) and fills OnInit.
//
//   class TuningSettings : public Selvik::Shell::SettingsAssetSingleton<TuningSettings> {
//    public: void OnInit() override {} void Read(const Platform::JsonNode& j) override; float speed = 1; };
//   float speed = TuningSettings::Instance()->speed;
//
// The fetch, with name the type's short name (the C++ name without its namespaces): the asset
// <resources>/<name>.json; else the first loaded asset of type T; else <resources>/ShellData/
// <name>.json; else a new instance with the type's defaults (kept in memory only). OnInit runs
// after each fetch. SetInstance(nullptr) stands for a destroyed instance: the next Instance()
// fetches again (Resources' cache gives back the same loaded asset) and runs OnInit again.
//
// Test builds: every instance is forgotten by Platform::TestHooks::ResetAll (SetInstance(nullptr)).
//
// Instance() and SetInstance() are safe from any thread; the instance's own fields are not
// guarded (settings are read and changed on the main thread).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/runtime/ISettingsAssetSingleton.h"
#include "platform/Resources.h"
#include "platform/TestHooks.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Shell {

template <class T>
class SettingsAssetSingleton : public Platform::SettingsAsset, public ISettingsAssetSingleton {
 public:
  static constexpr const char* kFallbackFolder = "ShellData";

  static std::shared_ptr<T> Instance() {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    if (!state._instance) CreateOrFetchSettingsAsset(state);
    return state._instance;
  }
  static void SetInstance(std::shared_ptr<T> instance) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state._instance = std::move(instance);
  }
  // Makes sure the instance exists.
  static void CreateCurrentInstance() { Instance(); }

  // The type's short name + ".asset" ("ShellStaticData.asset").
  static std::string GetFilename() { return ShortName() + ".asset"; }

  // Assets are never written back at run time.
  static void SaveInstance() {}
  static void SaveAssets() {}

 protected:
  SettingsAssetSingleton() = default;

 private:
  struct State {
    // Recursive: an OnInit may read its own Instance().
    std::recursive_mutex mutex;
    std::shared_ptr<T> _instance;
  };
  static State& GetState() {
    static State state;
    // Registered on first use: one reset per asset type that was ever read or set.
    PARVENZA_TEST_RESET(Platform::TypeRegistryDetail::Demangle(typeid(T)), State, [] { SetInstance(nullptr); });
    return state;
  }

  static std::string ShortName() {
    std::string full = Platform::TypeRegistryDetail::Demangle(typeid(T));
    std::size_t cut = full.find_last_of(":.");
    return cut == std::string::npos ? full : full.substr(cut + 1);
  }

  static void CreateOrFetchSettingsAsset(State& state) {
    std::string filename = GetFilename();
    const std::string name = filename.substr(0, filename.find('.'));
    std::shared_ptr<T> instance = Platform::Resources::Load<T>(name);
    if (!instance) instance = Platform::Resources::FindLoaded<T>();
    if (!instance) instance = Platform::Resources::Load<T>(std::string(kFallbackFolder) + "/" + name);
    if (!instance) instance = std::make_shared<T>();
    state._instance = instance;
    instance->OnInit();
  }
};

}  // namespace Selvik::Shell
