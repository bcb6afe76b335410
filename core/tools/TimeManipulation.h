// TimeManipulation: slows down or speeds up the game with the physics in step: the fixed step
// scales with the time scale, so a slowed game keeps 50 physics steps a second of real time
// and stays as smooth.
//
//   TimeManipulation::SetTimeScale(0.5f);   // half speed; physics steps of 0.01 s
//   TimeManipulation::SetTimeScale(1);      // back to normal: 0.02 s
//
// A scale the engine refuses (below 0, not a number) changes neither. Main-thread only.
#pragma once

namespace Selvik::Tools::Extensions {

class TimeManipulation {
 public:
  TimeManipulation() = delete;

  // The engine's time scale becomes s and its fixed step s x 0.02 s.
  static void SetTimeScale(float s);
};

}  // namespace Selvik::Tools::Extensions
