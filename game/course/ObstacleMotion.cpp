/*
 * Turns and slides an object about the pose it had at Start, as a function of the fixed-step time
 * added up since then.
 */
#include "game/course/ObstacleMotion.h"

#include <cmath>

#include "platform/TypeRegistry.h"

namespace Parvenza::Map {

PLATFORM_REGISTER_COMPONENT(ObstacleMotion, "Parvenza.Map.ObstacleMotion");

void ObstacleMotion::Start() {
  _restPosition = Transform().LocalPosition();
  _restRotation = Transform().LocalRotation();
  // Applying the pose here makes a non-zero phase show before the first fixed step.
  _time = phase;
  Apply();
}

void ObstacleMotion::FixedUpdate() {
  _time += Platform::Time::FixedDeltaTime();
  Apply();
}

// Each pose is computed from the rest pose rather than the previous one, so rounding errors do not
// add up.
void ObstacleMotion::Apply() {
  if (spinDegreesPerSecond != 0) {
    // Wrapped so the angle keeps its precision over a long run.
    const double degrees = std::fmod(_time * spinDegreesPerSecond, 360.0);
    Transform().SetLocalRotation(_restRotation *
                                 Platform::Quaternion::AngleAxis(static_cast<float>(degrees), spinAxis));
  }
  if (slidePeriod > 0) {
    // The fraction of the current period: with a period of 4, time 1 gives 0.25 and the full
    // amplitude, time 3 gives 0.75 and the full amplitude the other way.
    const double turn = std::fmod(_time / slidePeriod, 1.0);
    const float offset = static_cast<float>(std::sin(turn * 2 * 3.14159265358979323846));
    Transform().SetLocalPosition(_restPosition + slideAmplitude * offset);
  }
}

}  // namespace Parvenza::Map
