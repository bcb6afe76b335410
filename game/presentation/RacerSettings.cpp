/*
 * Fills a racer's settings from a JSON asset, one reader call per key. A reader writes its field
 * only when the key holds a usable value, so the initializers in the class are the defaults.
 */
#include "game/presentation/RacerSettings.h"

#include "game/presentation/internal/SettingsReading.h"

namespace Parvenza {

std::shared_ptr<RacerSettings> RacerSettings::Load() {
  return SettingsReading::LoadOrDefault<RacerSettings>(kResourcePath);
}

void RacerSettings::Read(const Platform::JsonNode& json) {
  using namespace SettingsReading;
  // Used only in the error lines, to tell which asset holds the bad key; the resource path is
  // separate.
  constexpr const char* kAsset = "RacerSettings";
  ReadText(json, kAsset, "skin", skin);
  ReadText(json, kAsset, "club", club);
  ReadText(json, kAsset, "crown", crown);
  ReadText(json, kAsset, "pedestal", pedestal);
  ReadText(json, kAsset, "clubSocket", clubSocket);
  ReadVector3(json, kAsset, "crownOffset", crownOffset);
  // Out-of-range values are refused, not clamped: a spin of 12 leaves the field at 1 instead of
  // setting it to 10.
  ReadFloat(json, kAsset, "crownSpin", 0, 10, crownSpin);
  ReadVector3(json, kAsset, "labelOffset", labelOffset);
  ReadSize2(json, kAsset, "labelSize", labelSize);
  ReadFloat(json, kAsset, "labelPixelsPerMetre", 50, 1000, labelPixelsPerMetre);
  ReadFloat(json, kAsset, "labelFontSize", 8, 200, labelFontSize);
  ReadSize2(json, kAsset, "flagSize", flagSize);
  ReadColor(json, kAsset, "ballColor", ballColor);
}

}  // namespace Parvenza
