// AssetBundle: an archive of named engine assets (textures, settings assets, ...), loaded as a
// whole and read by asset name, at once or over frames.
//
//   auto bundle = std::make_shared<Platform::AssetBundle>("skins");
//   bundle->Add("gold", goldTexture);                        // a download or a test fills it
//   auto texture = bundle->LoadAsset<Texture2D>("gold");     // nullptr when it is not a Texture2D
//
// Assets are shared: every load of a name gives the same instance. An asynchronous load is done
// from the first frame after the one it was started in (Platform::Time::FrameCount), so a routine
// waits for it with WaitUntil. Main-thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Reflectable.h"

namespace Platform {

// An asynchronous load of one asset from an archive.
class AssetBundleRequest {
 public:
  AssetBundleRequest(std::shared_ptr<Reflectable> asset, std::int64_t startFrame)
      : _asset(std::move(asset)), _startFrame(startFrame) {}

  bool IsDone() const;
  // The asset once done (nullptr before, and for a name the archive lacks).
  std::shared_ptr<Reflectable> Asset() const;

 private:
  std::shared_ptr<Reflectable> _asset;
  std::int64_t _startFrame;
};

class AssetBundle {
 public:
  explicit AssetBundle(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }

  // Adds or replaces an asset; an empty name or a null asset is refused with an error.
  void Add(std::string assetName, std::shared_ptr<Reflectable> asset);
  bool Contains(std::string_view assetName) const;
  // Names in name order.
  std::vector<std::string> GetAllAssetNames() const;

  // The asset of that name, or nullptr when there is none.
  std::shared_ptr<Reflectable> LoadAsset(std::string_view assetName) const;
  // The asset as a T, or nullptr when there is none or it is not a T.
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view assetName) const {
    return std::dynamic_pointer_cast<T>(LoadAsset(assetName));
  }
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName) const;

  // Empties the archive. The assets themselves live on while something holds them.
  void Unload();

 private:
  std::string _name;
  std::map<std::string, std::shared_ptr<Reflectable>, std::less<>> _assets;
};

}  // namespace Platform
