// SkinPreviewSettings: how the skin preview rigs and the showcase camera look, a settings asset
// (resources "Skins/SkinPreview").
//
//   auto settings = Parvenza::Skins::SkinPreviewSettings::Load();   // the asset, or the defaults
//
// Keys (units: metres, degrees, pixels; a missing key keeps its default, an unusable one too,
// with an error line):
// - "fieldOfView": vertical, 5 to 90 degrees; default 30. Narrow, so that a rig sees its own
//   model and not the neighbours one metre to each side.
// - "nearClip", "farClip": metres, default 0.05 and 4 (a ball sits 0.2 m from the camera; the
//   far plane keeps everything beyond the rig out).
// - "background": the clear colour, "#RRGGBBAA"; default fully transparent, so a shop cell's own
//   background shows around the skin.
// - "holderScale": scale of the models in the rigs, 0.05 to 2; default 0.3 (a 1.6 m golfer
//   fits 0.5 m, well inside one metre of rig spacing).
// - "spinSpeed": degrees per frame the club and ball previews turn, 0 to 10; default 1.5.
// - "showcaseTextureSize": side of the showcase camera's square output, 64 to 2048; default 512.
#pragma once

#include <memory>

#include "platform/Resources.h"
#include "platform/rendering/Color.h"

namespace Parvenza::Skins {

class SkinPreviewSettings : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Skins/SkinPreview";

  static std::shared_ptr<SkinPreviewSettings> Load();
  void Read(const Platform::JsonNode& json) override;

  float fieldOfView = 30;
  float nearClip = 0.05f;
  float farClip = 4;
  Platform::Color background{0, 0, 0, 0};
  float holderScale = 0.3f;
  float spinSpeed = 1.5f;
  int showcaseTextureSize = 512;
};

}  // namespace Parvenza::Skins
