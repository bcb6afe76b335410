#include "core/tools/TimeManipulation.h"


#include "platform/Time.h"

namespace Selvik::Tools::Extensions {

void TimeManipulation::SetTimeScale(float s) {
  Platform::Time::SetTimeScale(s);
  // Only a scale the engine took scales the step: a refused one (logged there) changes nothing.
  if (Platform::Time::TimeScale() != s) return;
  Platform::Time::SetFixedDeltaTime(s * Platform::Time::kDefaultFixedDeltaTime);
}

}  // namespace Selvik::Tools::Extensions
