// AdaptDpiDragThreshold: scales the drag threshold of the event system on its object with the
// screen density, so that a drag starts after the same physical distance on every screen.
//
//   auto* events = Platform::SceneObject::Create("EventSystem");
//   events->AddComponent<Platform::EventSystem>();
//   events->AddComponent<AdaptDpiDragThreshold>();   // 8 px at 100 dpi: 35 px at 440 dpi
//
// Threshold = referencePixelDrag x dpi / referenceDpi, to the nearest integer (a half to the
// even one). A density of 0 (unknown, common on desktops), negative or not a number counts as
// referenceDpi: the threshold is then referencePixelDrag. Add it after the event system: it
// sets the threshold when it is created.
#pragma once

#include "platform/Engine.h"

namespace Selvik::Tools::Extensions {

class AdaptDpiDragThreshold : public Platform::Component {
 public:
  static constexpr int kDefaultReferenceDpi = 100;

  // The density at which referencePixelDrag applies, in dots per inch; > 0.
  int referenceDpi = kDefaultReferenceDpi;
  // Pixels of drag that start a drag at referenceDpi.
  float referencePixelDrag = 8;

  void OnCreate() override;
  // Sets the threshold for a density of `screenDpi` dots per inch.
  void UpdatePixelDrag(float screenDpi);
};

}  // namespace Selvik::Tools::Extensions
