// AnimatorUtils: play an animator state and wait, in a routine, until it has played through.
//
//   co_await AnimatorUtils::PlayAndWaitAnimationEnd(chest, "Open");   // inside a routine
//   StartRoutine(AnimatorUtils::PlayAndWaitAnimationEnd(lid, "Close", 1));
//
// Measured by the animator's own clock (its state's normalized time), so the time scale and
// the animator's and state's speeds all count. Main-thread only.
#pragma once

#include <string>

#include "platform/Animation.h"
#include "platform/Engine.h"

namespace Selvik::Tools::Extensions {

class AnimatorUtils {
 public:
  AnimatorUtils() = delete;

  // A routine for the caller to run: plays the state on the layer from its start, waits one
  // frame, then waits until the layer's current state is another one (left, for example
  // through a transition) or has reached normalized time 1, and ends. An unknown state or
  // layer ends it after that one frame. The animator is held by a handle taken at this call:
  // once it is destroyed the routine ends (at its start, when it was destroyed before).
  static Platform::Routine PlayAndWaitAnimationEnd(Platform::Animator* animator, std::string stateName,
                                                   int layerIndex = 0);
};

}  // namespace Selvik::Tools::Extensions
