// RandomUtils: a yes/no draw with a given chance of success.
//
//   if (RandomUtils::RandomBool(0.25f)) ShowBonus();   // about one time in four
//   RandomUtils::RandomBool(1.f);                      // always true
//   RandomUtils::RandomBool(0.f);                      // true only when the draw is exactly 0
#pragma once

#include "platform/Random.h"

namespace Selvik::Tools::Class {

class RandomUtils {
 public:
  RandomUtils() = delete;

  // True when a float drawn by the engine's shared source in [0, 1] is at most successRate: a
  // rate of 1 or more always succeeds, a negative (or NaN) rate never does.
  static bool RandomBool(float successRate) { return Platform::Random::Value() <= successRate; }
};

}  // namespace Selvik::Tools::Class
