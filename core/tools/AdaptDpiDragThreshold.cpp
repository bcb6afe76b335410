/*
 * Turns a screen density into the drag threshold of the event system on the same object. It runs
 * once at creation with the device's density, and UpdatePixelDrag can be called again with another
 * one. Unusable input either falls back to a reference value or leaves the threshold as it was.
 */
#include "core/tools/AdaptDpiDragThreshold.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Selvik::Tools::Extensions {

PLATFORM_REGISTER_COMPONENT(AdaptDpiDragThreshold, "Selvik.Tools.Extensions.AdaptDpiDragThreshold")
    .Member("referenceDpi", &AdaptDpiDragThreshold::referenceDpi)
    .Member("referencePixelDrag", &AdaptDpiDragThreshold::referencePixelDrag);

void AdaptDpiDragThreshold::OnCreate() { UpdatePixelDrag(Platform::Device::ScreenDpi()); }

void AdaptDpiDragThreshold::UpdatePixelDrag(float screenDpi) {
  auto* eventSystem = GetComponent<Platform::EventSystem>();
  if (!eventSystem) {
    Platform::Log::Warning(fmt::format(
        "[AdaptDpiDragThreshold] No event system on '{}': add one before this component. The drag threshold is not set.",
        Name()));
    return;
  }
  // Works on a local copy: the fallback below keeps the division valid without altering the
  // configured field.
  int reference = referenceDpi;
  if (reference <= 0) {
    Platform::Log::Error(fmt::format(
        "[AdaptDpiDragThreshold] referenceDpi {} on '{}' must be above 0; {} is used.", reference, Name(),
        kDefaultReferenceDpi));
    reference = kDefaultReferenceDpi;
  }
  // The density is unknown on many desktops (0): the reference density gives the reference drag.
  const double dpi = std::isfinite(screenDpi) && screenDpi > 0 ? screenDpi : reference;
  // Under the default rounding mode rint takes a half to the even neighbour.
  const double pixels = std::rint(static_cast<double>(referencePixelDrag) * dpi / reference);
  // Written as a negated comparison so that NaN is caught too. The range test must come before the
  // cast, since converting an out-of-range double to int is undefined behaviour.
  if (!(pixels >= 0) || pixels > std::numeric_limits<int>::max()) {
    Platform::Log::Error(fmt::format(
        "[AdaptDpiDragThreshold] referencePixelDrag {} on '{}' gives no usable threshold; it stays {}.",
        referencePixelDrag, Name(), eventSystem->PixelDragThreshold()));
    return;
  }
  eventSystem->SetPixelDragThreshold(static_cast<int>(pixels));
}

}  // namespace Selvik::Tools::Extensions
