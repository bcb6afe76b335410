/*
 * Holds a bundle's assets in a map by name and hands out shared pointers to them. An asynchronous
 * load looks its asset up at once, and the request then withholds it until a later frame.
 */
#include "platform/AssetBundle.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Time.h"

namespace Platform {

// A request stamped with frame 10 is done from frame 11 on, never within frame 10.
bool AssetBundleRequest::IsDone() const { return Time::FrameCount() > _startFrame; }

std::shared_ptr<Reflectable> AssetBundleRequest::Asset() const { return IsDone() ? _asset : nullptr; }

void AssetBundle::Add(std::string assetName, std::shared_ptr<Reflectable> asset) {
  if (assetName.empty() || !asset) {
    Log::Error(fmt::format("[AssetBundle] Asset '{}' refused in archive '{}': it needs a name and an asset.",
                           assetName, _name));
    return;
  }
  // A name added again replaces the asset stored under it.
  _assets[std::move(assetName)] = std::move(asset);
}

bool AssetBundle::Contains(std::string_view assetName) const { return _assets.find(assetName) != _assets.end(); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  names.reserve(_assets.size());
  for (const auto& [name, asset] : _assets) names.push_back(name);
  return names;
}

std::shared_ptr<Reflectable> AssetBundle::LoadAsset(std::string_view assetName) const {
  auto found = _assets.find(assetName);
  return found == _assets.end() ? nullptr : found->second;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view assetName) const {
  // An unknown name still yields a request; its asset stays null once done.
  return std::make_shared<AssetBundleRequest>(LoadAsset(assetName), Time::FrameCount());
}

void AssetBundle::Unload() { _assets.clear(); }

}  // namespace Platform
