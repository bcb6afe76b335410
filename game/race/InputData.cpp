/*
 * Loads the swing timings by handing each field to a reader with its key and accepted range.
 */
#include "game/race/InputData.h"

#include "game/presentation/internal/SettingsReading.h"

namespace Parvenza::Input {

std::shared_ptr<InputData> InputData::Load() {
  return SettingsReading::LoadOrDefault<InputData>(kResourcePath);
}

void InputData::Read(const Platform::JsonNode& json) {
  using namespace SettingsReading;
  constexpr const char* kAsset = "InputData";
  // The field passed last already holds its default, which is what stays when the key is missing.
  ReadFloat(json, kAsset, "loadSmoothTime", 0.01f, 10, _loadSmoothTime);
  ReadFloat(json, kAsset, "shootSmoothTime", 0.01f, 10, _shootSmoothTime);
  ReadFloat(json, kAsset, "reloadSmoothTime", 0.01f, 10, _reloadSmoothTime);
  ReadFloat(json, kAsset, "delayBeforeReload", 0.01f, 10, _delayBeforeReload);
}

}  // namespace Parvenza::Input
