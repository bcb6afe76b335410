// RectMask: clips what lies under its object to the object's rectangle, when drawn and for the
// pointer's hits (a scroll view's viewport: the pages beside the current one are neither seen
// nor tapped). Screen-overlay canvases only; the clip is the rectangle's axis-aligned bounds.
//
//   viewport->Owner()->AddComponent<Platform::RectMask>();
#pragma once

#include "platform/Component.h"

namespace Platform {

class RectMask : public Component {
 public:
  RectMask() = default;
  RectMask(const RectMask&) = default;
};

}  // namespace Platform
