// InputData: the swing's timing, a settings asset (resources "Input/InputData"). All values
// are seconds of scaled time, 0.01 to 10 (a missing key keeps its default, an unusable one too,
// with an error line):
// - "loadSmoothTime": smoothing of the draw-back while the shot loads; default 0.6 (about a
//   second of holding reaches full power).
// - "shootSmoothTime": smoothing of the forward swing; default 0.08.
// - "reloadSmoothTime": smoothing back to address after the shot; default 0.25.
// - "delayBeforeReload": from the release to the reload and the next ball; default 1.2.
#pragma once

#include <memory>

#include "platform/Resources.h"

namespace Parvenza::Input {

class InputData : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Input/InputData";

  static std::shared_ptr<InputData> Load();
  void Read(const Platform::JsonNode& json) override;

  float _loadSmoothTime = 0.6f;
  float _shootSmoothTime = 0.08f;
  float _reloadSmoothTime = 0.25f;
  float _delayBeforeReload = 1.2f;
};

}  // namespace Parvenza::Input
