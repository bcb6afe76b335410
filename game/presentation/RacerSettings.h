// RacerSettings: how a racer is put together, a settings asset (resources "Characters/Racer"):
// the default skin and club figures, where the crown, the name label and the pedestal sit.
//
//   auto settings = Parvenza::RacerSettings::Load();   // the asset, or the defaults
//
// Keys (units: metres; a missing key keeps its default, an unusable one too, with an error):
// - "skin", "club", "crown", "pedestal": resource paths of figures (FigureDescription).
// - "clubSocket": the part of a character skin where clubs are mounted. Default "ClubSocket".
// - "crownOffset": the crown above the racer's feet, default [0, 2.0, 0] (on the head).
// - "crownSpin": degrees per frame the crown turns, 0 to 10; default 1.
// - "labelOffset": the name label above the feet, default [0, 2.45, 0].
// - "labelSize": the label's width and height, default [1.6, 0.4].
// - "labelPixelsPerMetre": the label's resolution, 50 to 1000; default 200.
// - "labelFontSize": points, 8 to 200; default 48.
// - "flagSize": the flag picture's width and height, default [0.36, 0.24].
// - "ballColor": the racer's ball trail colour until its ball skin sets one, default "#FFFFFF".
#pragma once

#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/rendering/Color.h"

namespace Parvenza {

class RacerSettings : public Platform::SettingsAsset {
 public:
  static constexpr const char* kResourcePath = "Characters/Racer";

  static std::shared_ptr<RacerSettings> Load();
  void Read(const Platform::JsonNode& json) override;

  std::string skin = "Characters/Figures/Golfer";
  std::string club = "Characters/Figures/Club";
  std::string crown = "Characters/Figures/Crown";
  std::string pedestal = "Characters/Figures/Pedestal";
  std::string clubSocket = "ClubSocket";
  Platform::Vector3 crownOffset{0, 2.0f, 0};
  float crownSpin = 1;
  Platform::Vector3 labelOffset{0, 2.45f, 0};
  Platform::Vector2 labelSize{1.6f, 0.4f};
  float labelPixelsPerMetre = 200;
  float labelFontSize = 48;
  Platform::Vector2 flagSize{0.36f, 0.24f};
  Platform::Color ballColor = Platform::Color::White();
};

}  // namespace Parvenza
