/*
 * Drives the local scale from a countdown: Pop refills it, Update drains it, and CurrentScale
 * derives the scale from what is left. A Pop during a pop starts the curve again from 1.
 */
#include "game/ui/PressReaction.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/Time.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(PressReaction, PressReaction::kFullName);

void PressReaction::Pop() {
  _left = kSeconds;
  Transform().SetLocalScale({CurrentScale(), CurrentScale(), 1});
}

float PressReaction::CurrentScale() const {
  if (_left <= 0) return 1;
  // Up and back down along half a sine over the pop's length.
  const float t = 1 - _left / kSeconds;
  // With 0.09 s left t is 0.5, the sine is 1 and the scale peaks at 1.08.
  return 1 + (kPeakScale - 1) * std::sin(t * 3.14159265f);
}

void PressReaction::Update() {
  if (_left <= 0) return;
  // Stopping at 0 makes the last write a scale of 1; after that the early return leaves the scale
  // alone.
  _left = std::max(0.0f, _left - static_cast<float>(Platform::Time::UnscaledDeltaTime()));
  const float scale = CurrentScale();
  Transform().SetLocalScale({scale, scale, 1});
}

}  // namespace Parvenza::Ui
