/*
 * Fills the preview look from a JSON settings asset, each key read over the value the member
 * already holds, with the two clip distances accepted or refused as a pair.
 */
#include "game/skins/SkinPreviewSettings.h"

#include "game/presentation/internal/SettingsReading.h"
#include "platform/Log.h"

namespace Parvenza::Skins {

std::shared_ptr<SkinPreviewSettings> SkinPreviewSettings::Load() {
  return SettingsReading::LoadOrDefault<SkinPreviewSettings>(kResourcePath);
}

void SkinPreviewSettings::Read(const Platform::JsonNode& json) {
  using namespace SettingsReading;
  constexpr const char* kAsset = "SkinPreviewSettings";
  ReadFloat(json, kAsset, "fieldOfView", 5, 90, fieldOfView);
  // Read into copies, so that neither member changes until the pair fits: a lone "farClip" of 0.02
  // passes its own range but not the default near plane of 0.05, and both members stay.
  float nearPlane = nearClip;
  float farPlane = farClip;
  ReadFloat(json, kAsset, "nearClip", 0.001f, 100, nearPlane);
  ReadFloat(json, kAsset, "farClip", 0.01f, 1000, farPlane);
  if (farPlane > nearPlane) {
    nearClip = nearPlane;
    farClip = farPlane;
  } else {
    Platform::Log::Error(std::string("[") + kAsset + "] \"farClip\" must lie beyond \"nearClip\"; keeping the defaults.");
  }
  ReadColor(json, kAsset, "background", background);
  ReadFloat(json, kAsset, "holderScale", 0.05f, 2, holderScale);
  ReadFloat(json, kAsset, "spinSpeed", 0, 10, spinSpeed);
  float size = static_cast<float>(showcaseTextureSize);
  ReadFloat(json, kAsset, "showcaseTextureSize", 64, 2048, size);
  showcaseTextureSize = static_cast<int>(size);
}

}  // namespace Parvenza::Skins
