/*
 * Finds the program's folders, reads text and JSON from them, and caches settings assets by path
 * and type. The folders and the cache sit in one static State behind one mutex, and each folder
 * gets its default when it is first asked for unless a setter came before. Relative paths pass
 * CheckPath before they are joined to a folder. LoadAsset looks in the cache, reads and parses the
 * file without the lock, then takes the lock again to store the result. Changing the root empties
 * the cache.
 */
#include "platform/Resources.h"

#include <fmt/format.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace Platform {
namespace fs = std::filesystem;

namespace {

// One cache entry, identified by path and type together: the same file loaded as two types gives
// two entries.
struct LoadedAsset {
  // The AssetKey form, without ".json".
  std::string path;
  std::type_index type;
  std::shared_ptr<SettingsAsset> asset;
};

// The mutex guards every other field. An empty optional means nothing has been chosen yet; an
// empty streamingAssets makes that folder follow the root.
struct State {
  std::mutex mutex;
  std::optional<fs::path> root;
  std::optional<fs::path> streamingAssets;
  std::optional<fs::path> persistentData;
  fs::path persistentCreated;  // the folder last made sure of, so later calls skip the file system
  fs::path persistentFailure;  // the folder last found impossible to create, logged once
  std::vector<LoadedAsset> assets;  // in load order
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive at once.
State& GetState() {
  static State state;
  return state;
}

fs::path DefaultRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("PARVENZA_RESOURCES"); env && *env) return fs::path(env);
#ifdef PARVENZA_RESOURCES_DIR
  return fs::path(PARVENZA_RESOURCES_DIR);
#else
  return fs::path("resources");
#endif
}

// Tries XDG_DATA_HOME, then HOME, then the system's temporary folder, and "/tmp" if even that
// lookup fails. With HOME=/home/u and no XDG_DATA_HOME the result is
// /home/u/.local/share/parvenza.
fs::path DefaultPersistentData() {
  // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "parvenza";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/parvenza";
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  return (ec ? fs::path("/tmp") : temp) / "parvenza";
}

// The caller must hold state.mutex. The default is stored on first use, so a later change to the
// environment has no effect until ResetPaths.
fs::path RootLocked(State& state) {
  if (!state.root) state.root = DefaultRoot();
  return *state.root;
}

// A printable copy of a refused path for the log (it came from data and may hold anything).
std::string Printable(std::string_view path) {
  std::string text;
  // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61, fall below 0x20 and
  // turn into '?'.
  for (char c : path) text += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return text;
}

bool CheckPath(std::string_view path, std::string_view what) {
  if (Resources::IsSafeRelativePath(path)) return true;
  Log::Error(fmt::format(
      "[Resources] Refused the {} path \"{}\": it must be a relative path inside its folder, with '/' "
      "between names and no \"..\", backslash or NUL.",
      what, Printable(path)));
  return false;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The cache key of an asset path: "X" and "X.json" name the same file.
std::string AssetKey(std::string_view path) {
  // "ui/theme.json" and "ui/theme" both become "ui/theme"; ReadJsonResource puts the suffix back
  // to find the file.
  if (EndsWith(path, ".json")) path.remove_suffix(5);
  return std::string(path);
}

std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error(fmt::format("[Resources] Could not open {}.", file.string()));
    return std::nullopt;
  }
  std::ostringstream content;
  // For an empty file this sets failbit on content, not on in, so the result is an empty string
  // and not nullopt.
  content << in.rdbuf();
  if (in.bad()) {
    Log::Error(fmt::format("[Resources] Could not read {}.", file.string()));
    return std::nullopt;
  }
  return std::move(content).str();
}

bool IsFile(const fs::path& file) {
  std::error_code ec;
  // The error_code overload doesn't throw on a file system error; such a path just counts as not a
  // file.
  return fs::is_regular_file(file, ec);
}

// The parsed JSON of a resource; `found` tells a missing file from one that is not JSON.
JsonNode ReadJsonResource(std::string_view path, bool& found) {
  found = false;
  if (!CheckPath(path, "resource")) return JsonNode();
  std::string name(path);
  if (!EndsWith(name, ".json")) name += ".json";
  const fs::path file = Resources::Root() / name;
  // A missing file is not logged; the caller learns of it from found staying false.
  if (!IsFile(file)) return JsonNode();
  std::optional<std::string> text = ReadFile(file);
  if (!text) return JsonNode();
  found = true;
  std::string error;
  JsonNode json = JsonNode::Parse(*text, error);
  if (!error.empty()) {
    Log::Error(fmt::format("[Resources] The resource \"{}\" ({}) is not JSON: {}", path, file.string(), error));
    found = false;
  }
  return json;
}

}  // namespace

// ---- Folders --------------------------------------------------------------------------------

fs::path Resources::Root() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  // Returns a copy, since another thread may replace the root once the lock is released.
  return RootLocked(state);
}

void Resources::SetRoot(const fs::path& root) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.root = root;
  // Cache keys don't include the root, so entries from the old folder would otherwise answer for
  // files in the new one.
  state.assets.clear();
}

fs::path Resources::StreamingAssetsPath() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  if (state.streamingAssets) return *state.streamingAssets;
  // RootLocked, not Root(): the mutex is not recursive and this thread already holds it.
  return RootLocked(state) / "StreamingAssets";
}

void Resources::SetStreamingAssetsPath(const fs::path& path) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.streamingAssets = path;
}

// Returns the path even when the folder can't be created, so a caller's own file access may still
// fail. Creation is tried again on each call until it succeeds, while the error is logged once for
// as long as the same folder keeps failing.
fs::path Resources::PersistentDataPath() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  if (!state.persistentData) state.persistentData = DefaultPersistentData();
  const fs::path path = *state.persistentData;
  // Once created, the folder is not checked again until the path is set or reset.
  if (path == state.persistentCreated) return path;
  std::error_code ec;
  fs::create_directories(path, ec);
  if (!ec) state.persistentCreated = path;
  if (ec && state.persistentFailure != path) {
    state.persistentFailure = path;
    Log::Error(fmt::format("[Resources] Could not create the data folder {}: {}. Set another one with "
                           "SetPersistentDataPath (the game's --data-dir).",
                           path.string(), ec.message()));
  }
  return path;
}

void Resources::SetPersistentDataPath(const fs::path& path) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.persistentData = path;
  // Makes the next PersistentDataPath call create the new folder. persistentFailure stays, so
  // setting the same failing folder again doesn't repeat the log.
  state.persistentCreated.clear();
}

void Resources::ResetPaths() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.root.reset();
  state.streamingAssets.reset();
  state.persistentData.reset();
  state.persistentCreated.clear();
  state.persistentFailure.clear();
  state.assets.clear();
}

std::optional<fs::path> Resources::StreamingAssetFile(std::string_view relativePath) {
  if (!CheckPath(relativePath, "streaming-assets")) return std::nullopt;
  // Only the form of the path is checked; the file may not exist.
  return StreamingAssetsPath() / std::string(relativePath);
}

std::optional<fs::path> Resources::PersistentDataFile(std::string_view relativePath) {
  if (!CheckPath(relativePath, "persistent-data")) return std::nullopt;
  // PersistentDataPath makes the base folder, but subfolders named in relativePath are left to the
  // caller.
  return PersistentDataPath() / std::string(relativePath);
}

bool Resources::IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  // No ".." segment, wherever it sits ("..", "../a", "a/..", "a/../b").
  std::size_t start = 0;
  // Steps through the segments between slashes: "a/../b" gives "a", then "..", and is refused,
  // while "a..b" is a single segment and passes. The last segment sets start to size + 1, which
  // ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// ---- Content --------------------------------------------------------------------------------

std::optional<std::string> Resources::LoadText(std::string_view path) {
  if (!CheckPath(path, "resource")) return std::nullopt;
  const fs::path base = Root() / std::string(path);
  // "notes" tries notes, notes.txt and notes.json in that order. The first that exists decides the
  // result, even if reading it fails.
  for (const char* suffix : {"", ".txt", ".json"}) {
    fs::path file = base;
    file += suffix;
    if (IsFile(file)) return ReadFile(file);
  }
  return std::nullopt;
}

JsonNode Resources::LoadJson(std::string_view path) {
  bool found = false;
  // found is dropped here, so a missing file simply gives a default JsonNode.
  return ReadJsonResource(path, found);
}

// ---- Settings assets ------------------------------------------------------------------------

std::shared_ptr<SettingsAsset> Resources::LoadAsset(std::string_view path, std::type_index type, const Factory& make) {
  if (!CheckPath(path, "resource")) return nullptr;
  const std::string key = AssetKey(path);
  State& state = GetState();
  {
    std::lock_guard lock(state.mutex);
    for (const auto& loaded : state.assets)
      if (loaded.type == type && loaded.path == key) return loaded.asset;
  }
  // Read outside the lock: an asset's Read may load other assets.
  bool found = false;
  JsonNode json = ReadJsonResource(key, found);
  if (!found) return nullptr;  // missing (silent) or not JSON (logged)
  if (json.Kind() != JsonKind::Object) {
    Log::Error(fmt::format("[Resources] The settings asset \"{}\" must be a JSON object, not {}; the "
                           "default is used.",
                           key, JsonKindName(json.Kind())));
    return nullptr;
  }
  std::shared_ptr<SettingsAsset> asset = make();
  // Set before Read, so the asset already knows its path while it reads.
  asset->_resourcePath = key;
  try {
    asset->Read(json);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("[Resources] The settings asset \"{}\" could not be read: {}; the default is used.",
                           key, e.what()));
    // Failures are not cached, so the next call reads the file again.
    return nullptr;
  }
  std::lock_guard lock(state.mutex);
  // Another thread may have loaded it meanwhile: keep the first, so every caller shares one.
  for (const auto& loaded : state.assets)
    if (loaded.type == type && loaded.path == key) return loaded.asset;
  state.assets.push_back(LoadedAsset{key, type, asset});
  return asset;
}

void Resources::RegisterAsset(std::string_view path, std::type_index type, std::shared_ptr<SettingsAsset> asset) {
  // A null asset is ignored without a log; a refused path is logged.
  if (!asset || !CheckPath(path, "resource")) return;
  const std::string key = AssetKey(path);
  asset->_resourcePath = key;
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  for (auto& loaded : state.assets) {
    if (loaded.type == type && loaded.path == key) {
      // Replaces the entry in place, keeping its position in the load order. Code that already
      // holds the old asset keeps that one.
      loaded.asset = std::move(asset);
      return;
    }
  }
  state.assets.push_back(LoadedAsset{key, type, std::move(asset)});
}

// Visits a copy of the list with the lock released, so visit may call back into Resources without
// deadlocking. The copied pointers keep each asset alive even if visit unloads the cache.
// Returning true stops the walk.
void Resources::ForEachLoaded(const std::function<bool(const std::shared_ptr<SettingsAsset>&)>& visit) {
  std::vector<std::shared_ptr<SettingsAsset>> snapshot;
  {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    snapshot.reserve(state.assets.size());
    for (const auto& loaded : state.assets) snapshot.push_back(loaded.asset);
  }
  for (const auto& asset : snapshot)
    if (visit(asset)) return;
}

void Resources::UnloadAll() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  // Drops only the cache's references. Assets held elsewhere live on, and a later load of the same
  // path builds a separate object.
  state.assets.clear();
}

}  // namespace Platform
