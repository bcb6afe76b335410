// Resources: settings assets and content loaded by name from the resources folder, as JSON files
// ("Console/ConsoleTagEnablerObject" is <root>/Console/ConsoleTagEnablerObject.json), text files,
// and the two data folders: the read-only streaming assets and the writable persistent data.
//
//   struct TagSettings : Platform::SettingsAsset { bool verbose = false; void Read(const Platform::JsonNode& j) override; };
//   std::shared_ptr<TagSettings> settings = Platform::Resources::Load<TagSettings>("Console/TagSettings");
//   if (!settings) settings = std::make_shared<TagSettings>();   // missing: an empty default
//
// Resource paths come from data, so they are checked: a path must be relative, use '/' between
// names, and contain no "..", backslash or NUL; any other is refused with an error line and reads
// as missing. The same check guards the file helpers of the two data folders.
//
// Folders: the root is the compile definition PARVENZA_RESOURCES_DIR unless the environment
// variable PARVENZA_RESOURCES is set, and SetRoot overrides both. Streaming assets default to
// <root>/StreamingAssets. Persistent data defaults to $XDG_DATA_HOME/parvenza, else
// ~/.local/share/parvenza, and is created when first asked for.
//
// Loaded assets are cached per path and type: two loads give the same instance until UnloadAll
// (or SetRoot). All functions are safe from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/JsonNode.h"
#include "platform/Reflectable.h"

namespace Platform {

// Base of settings assets: data objects shipped among the resources as JSON.
class SettingsAsset : public Reflectable {
 public:
  // Fills the fields from the asset's JSON object. Fields the object lacks keep their defaults,
  // so a partial or older file still gives a working asset.
  virtual void Read(const JsonNode& json) {}

  // The resource path the asset was loaded from ("" for one made in memory).
  const std::string& ResourcePath() const { return _resourcePath; }

 private:
  friend class Resources;
  std::string _resourcePath;
};

class Resources {
 public:
  Resources() = delete;

  // --- Folders ----------------------------------------------------------------------------------
  static std::filesystem::path Root();
  // Changes the root and unloads every cached asset (they came from the old root).
  static void SetRoot(const std::filesystem::path& root);
  static std::filesystem::path StreamingAssetsPath();
  static void SetStreamingAssetsPath(const std::filesystem::path& path);
  // The writable data folder, created if missing (a failure is logged; the path is still given).
  static std::filesystem::path PersistentDataPath();
  static void SetPersistentDataPath(const std::filesystem::path& path);
  // Back to the default folders (tests); also unloads every asset.
  static void ResetPaths();

  // A file inside one of the data folders, or nullopt (with an error line) when the relative
  // path would leave the folder. The file need not exist.
  static std::optional<std::filesystem::path> StreamingAssetFile(std::string_view relativePath);
  static std::optional<std::filesystem::path> PersistentDataFile(std::string_view relativePath);

  // Whether a resource path is acceptable (relative, no "..", no backslash or NUL, not empty).
  static bool IsSafeRelativePath(std::string_view path);

  // --- Content ----------------------------------------------------------------------------------
  // The text of <root>/<path> when that file exists, else of <root>/<path>.txt, else of
  // <root>/<path>.json; nullopt when none exists or the path is refused.
  static std::optional<std::string> LoadText(std::string_view path);
  // <root>/<path>.json (".json" is added unless the path ends with it) parsed; absent when the
  // file is missing or the path refused, and absent with an error line when it is not JSON.
  static JsonNode LoadJson(std::string_view path);

  // --- Settings assets --------------------------------------------------------------------------
  // The asset of type T read from <root>/<path>.json, or nullptr when the file is missing, is not
  // a JSON object, or Read throws (the last two are logged). Cached: two loads give one instance.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    static_assert(std::is_base_of_v<SettingsAsset, T>, "settings assets derive from SettingsAsset");
    return std::static_pointer_cast<T>(
        LoadAsset(path, typeid(T), [] { return std::static_pointer_cast<SettingsAsset>(std::make_shared<T>()); }));
  }

  // Places an asset in the cache as if it were loaded from the path (assets built in code, tests).
  template <class T>
  static void Register(std::string_view path, std::shared_ptr<T> asset) {
    static_assert(std::is_base_of_v<SettingsAsset, T>, "settings assets derive from SettingsAsset");
    RegisterAsset(path, typeid(T), std::move(asset));
  }

  // The first loaded (or registered) asset that is a T, in load order; nullptr when none is.
  template <class T>
  static std::shared_ptr<T> FindLoaded() {
    std::shared_ptr<T> found;
    ForEachLoaded([&](const std::shared_ptr<SettingsAsset>& asset) {
      found = std::dynamic_pointer_cast<T>(asset);
      return found != nullptr;
    });
    return found;
  }

  // Forgets every cached asset; the next Load reads the file again (instances held stay valid).
  static void UnloadAll();

 private:
  using Factory = std::function<std::shared_ptr<SettingsAsset>()>;
  static std::shared_ptr<SettingsAsset> LoadAsset(std::string_view path, std::type_index type, const Factory& make);
  static void RegisterAsset(std::string_view path, std::type_index type, std::shared_ptr<SettingsAsset> asset);
  // Calls visit on each cached asset in load order until it returns true.
  static void ForEachLoaded(const std::function<bool(const std::shared_ptr<SettingsAsset>&)>& visit);
};

}  // namespace Platform
