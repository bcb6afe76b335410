/*
 * Overlays JSON values on the defaults held by the member initialisers, so an asset may be
 * partial: one with only "startGame" leaves the other three framings as they were.
 */
#include "game/presentation/CameraRigSettings.h"

#include "game/presentation/internal/SettingsReading.h"

namespace Parvenza {

std::shared_ptr<CameraRigSettings> CameraRigSettings::Load() {
  return SettingsReading::LoadOrDefault<CameraRigSettings>(kResourcePath);
}

void CameraRigSettings::Read(const Platform::JsonNode& json) {
  using namespace SettingsReading;
  constexpr const char* kAsset = "CameraRigSettings";
  ReadFloat(json, kAsset, "smoothTime", 0.01f, 5, smoothTime);
  ReadFloat(json, kAsset, "lookAtSmoothTime", 0.01f, 5, lookAtSmoothTime);
  ReadFloat(json, kAsset, "fieldOfView", 20, 100, fieldOfView);
  const char* names[4] = {"homescreen", "fakeLoad", "startGame", "endGame"};
  for (int i = 0; i < 4; ++i) {
    if (!json.HasKey(names[i])) continue;
    const Platform::JsonNode framing = json[names[i]];
    // Extends the asset name with the framing, giving for example "CameraRigSettings.startGame",
    // so that equal keys in different framings can be told apart.
    const std::string asset = std::string(kAsset) + "." + names[i];
    ReadVector3(framing, asset, "camera", framings[i].camera);
    ReadVector3(framing, asset, "lookAt", framings[i].lookAt);
  }
}

}  // namespace Parvenza
