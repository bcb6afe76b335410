// ImageEffectParameters: what the camera effects share: 2-vectors go to shaders as 4-vectors.
//
//   material->SetVector("_Origin", ImageEffectParameters::AsVector4(Origin));   // (x, y, 0, 0)
#pragma once

#include "platform/Math.h"

namespace Selvik::Tools::ImageEffectParameters {

constexpr Platform::Vector4 AsVector4(Platform::Vector2 v) { return {v.x, v.y, 0, 0}; }

}  // namespace Selvik::Tools::ImageEffectParameters
