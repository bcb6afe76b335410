// AssetBundleExtensions: loads from an asset archive guarded by a presence test.
//
//   std::shared_ptr<Texture2D> icon;
//   if (AssetBundleExtensions::TryGetObject(bundle.get(), "icon", icon) && icon) show(icon);
//   bool known = AssetBundleExtensions::TryGetObjectAsync(bundle.get(), "icon", request);   // over frames
//
// TryGetObject answers whether the archive holds the name; the asset may still be null when it
// is not a T. A null archive holds nothing.
#pragma once

#include <memory>
#include <string_view>

#include "platform/AssetBundle.h"

namespace Selvik::Tools::Extensions {

class AssetBundleExtensions {
 public:
  AssetBundleExtensions() = delete;

  template <class T>
  static bool TryGetObject(const Platform::AssetBundle* bundle, std::string_view name, std::shared_ptr<T>& asset) {
    asset = nullptr;
    if (!bundle || !bundle->Contains(name)) return false;
    asset = bundle->LoadAsset<T>(name);
    return true;
  }

  static bool TryGetObjectAsync(const Platform::AssetBundle* bundle, std::string_view name,
                                std::shared_ptr<Platform::AssetBundleRequest>& request) {
    request = nullptr;
    if (!bundle || !bundle->Contains(name)) return false;
    request = bundle->LoadAssetAsync(name);
    return true;
  }
};

}  // namespace Selvik::Tools::Extensions
