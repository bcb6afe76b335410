/*
 * Groups stateless value helpers with a counting routine that lives on after the call that starts
 * it. Each IncrementTo wraps the caller's action in a CountReport that turns the routine's floats
 * into its own type, and StartCount hands CountUp to the main-thread executor. The vector
 * overloads count a fraction from 0 to 1 and blend from it, while the number overloads count the
 * values themselves. Image bytes go through ToTexture2D, whose result ToSprite builds on.
 */
#include "core/tools/ValueExtension.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "core/runtime/ArgumentNullException.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/tools/ImageExtensions.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace Selvik::Tools::Extensions {

using Platform::Rect;
using Platform::Vector2;
using Platform::Vector3;

namespace {

// What the count-up reports: each eased value, and last the target itself (atTarget true).
using CountReport = std::function<void(float value, bool atTarget)>;

// The count-up behind every IncrementTo: eased values from start towards target, one per frame,
// then the target. Elapsed time is summed from the real-time clock frame by frame.
Platform::Routine CountUp(float start, float target, float duration, CountReport report,
                          std::function<void()> finishAction, Easings::EasingFunctions easing) {
  const float diff = target - start;
  const float initial = start;
  double elapsed = 0;
  // First read inside the routine, so time spent waiting for it to start is not counted.
  double last = Platform::Time::RealtimeSinceStartup();
  // Written as "elapsed < duration" so that a duration of 0, below 0 or NaN ends at once
  // instead of dividing by it.
  while (elapsed < duration) {
    // For a count from 100 to 300 over 2 s, an elapsed 0.5 s is progress 0.25; if the curve
    // returns 0.25 as well, 150 is reported.
    const float progress = static_cast<float>(elapsed / duration);
    report(initial + Easings::Interpolate(progress, easing) * diff, false);
    co_await Platform::NextFrame{};
    const double now = Platform::Time::RealtimeSinceStartup();
    elapsed += now - last;
    last = now;
  }
  // The loop stops once elapsed reaches duration, usually a little past it, so no pass is sure to
  // land on the target. It is reported here, before finishAction runs.
  report(target, true);
  if (finishAction) finishAction();
}

// Toward zero, held inside the int range: an elastic or back curve may overshoot past it.
int TruncateToInt(float value) {
  // NaN would fail both range checks below and reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(static_cast<double>(value));
  // The limits are compared as doubles because a float cannot hold INT_MAX and would round it up
  // to 2^31.
  if (truncated <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (truncated >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(truncated);
}

// The routine outlives this call, so the callbacks are moved into CountUp's by-value parameters;
// references would dangle after the first suspension.
void StartCount(float start, float target, float duration, CountReport report, std::function<void()> finishAction,
                Easings::EasingFunctions easing) {
  Shell::MainThreadExecutor::ExecuteRoutine(
      CountUp(start, target, duration, std::move(report), std::move(finishAction), easing));
}

}  // namespace

void ValueExtension::IncrementTo(int start, int target, float duration, std::function<void(int)> stepAction,
                                 std::function<void()> finishAction, Easings::EasingFunctions easing) {
  // Checked before the routine exists, so the exception reaches the caller instead of surfacing in
  // a later frame.
  if (!stepAction) throw Shell::ArgumentNullException("stepAction");
  // The last report is the int target itself, not its trip through a float (ints above 2^24
  // lose digits as floats).
  auto report = [stepAction = std::move(stepAction), target](float value, bool atTarget) {
    stepAction(atTarget ? target : TruncateToInt(value));
  };
  StartCount(static_cast<float>(start), static_cast<float>(target), duration, std::move(report),
             std::move(finishAction), easing);
}

void ValueExtension::IncrementTo(float start, float target, float duration, std::function<void(float)> stepAction,
                                 std::function<void()> finishAction, Easings::EasingFunctions easing) {
  if (!stepAction) throw Shell::ArgumentNullException("stepAction");
  // The flag is ignored because the target is already a float and arrives unchanged.
  auto report = [stepAction = std::move(stepAction)](float value, bool) { stepAction(value); };
  StartCount(start, target, duration, std::move(report), std::move(finishAction), easing);
}

void ValueExtension::IncrementTo(Vector2 start, Vector2 target, float duration, std::function<void(Vector2)> stepAction,
                                 std::function<void()> finishAction, Easings::EasingFunctions easing) {
  if (!stepAction) throw Shell::ArgumentNullException("stepAction");
  auto report = [stepAction = std::move(stepAction), start, target](float v, bool atTarget) {
    // From (0, 10) to (10, 30), a v of 0.25 gives (2.5, 15). The last report uses target itself,
    // since start + (target - start) can differ from it by rounding. A curve that overshoots
    // passes beyond target, as v is not clamped.
    stepAction(atTarget ? target : start + (target - start) * v);
  };
  StartCount(0, 1, duration, std::move(report), std::move(finishAction), easing);
}

void ValueExtension::IncrementTo(Vector3 start, Vector3 target, float duration, std::function<void(Vector3)> stepAction,
                                 std::function<void()> finishAction, Easings::EasingFunctions easing) {
  if (!stepAction) throw Shell::ArgumentNullException("stepAction");
  auto report = [stepAction = std::move(stepAction), start, target](float v, bool atTarget) {
    stepAction(atTarget ? target : start + (target - start) * v);
  };
  StartCount(0, 1, duration, std::move(report), std::move(finishAction), easing);
}

// The factor is pi / 180. Results carry float rounding: 90 degrees gives an x very near 0 but not
// exactly 0, so compare with a tolerance.
Vector2 ValueExtension::DegreeToVector2(float degrees) { return RadianToVector2(degrees * 0.017453292f); }

Vector2 ValueExtension::RadianToVector2(float radians) { return {std::cos(radians), std::sin(radians)}; }

// The comparison is strict, so an epsilon of 0 gives false even for equal values, and so does a
// NaN in any argument.
bool ValueExtension::AlmostEqual(float a, float b, float epsilon) { return std::fabs(a - b) < epsilon; }

Vector2 ValueExtension::Rotate(Vector2 vector, float degrees) {
  // A turn of 90 degrees has c near 0 and s near 1, taking (1, 0) to about (0, 1).
  const float theta = degrees * Platform::kDegToRad;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

Vector2 ValueExtension::Random(Vector2 vector, float range) { return Random(vector, range, range); }

Vector2 ValueExtension::Random(Vector2 vector, float rangeX, float rangeY) {
  // The absolute value keeps the lower bound from exceeding the upper one when a negative range is
  // given.
  const float x = std::fabs(rangeX);
  const float y = std::fabs(rangeY);
  return {Platform::Random::Range(-x, x), Platform::Random::Range(-y, y)};
}

int ValueExtension::GetClosestPowerOf2(int i) {
  constexpr int kLargest = 1 << 30;
  // Past this check i is below 2^30, so the doubling ends at 2^30 at the latest and the shift
  // cannot overflow.
  if (i >= kLargest) return kLargest;
  int power = 1;
  while (power < i) power <<= 1;
  return power;
}

Rect ValueExtension::Rescaled(Rect rect, float m) {
  // The origin moves by half of the width and height lost. With x 10, width 100 and m 0.5, x
  // becomes 35 and width 50, so the centre stays at 60.
  return {rect.x + (1 - m) * rect.width / 2, rect.y + (1 - m) * rect.height / 2, rect.width * m, rect.height * m};
}

Rect ValueExtension::WithPadding(Rect rect, int p) {
  const float pad = static_cast<float>(p);
  // The size grows by twice the padding because the origin has already moved back by one: x 10 and
  // width 100 with p 8 become 2 and 116.
  return {rect.x - pad, rect.y - pad, rect.width + 2 * pad, rect.height + 2 * pad};
}

std::vector<std::uint8_t> ValueExtension::ToByteArray(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  if (text.empty()) return bytes;
  // The loop has no condition because the last part has no dash after it and must still be parsed
  // before the break.
  for (std::size_t start = 0;;) {
    const std::size_t dash = text.find('-', start);
    std::string_view part = text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
    std::string_view digits = part;
    if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops at the first character that is not a hex digit, so the end check is what
    // rejects "1G". Empty parts from a leading, doubled or trailing dash are rejected here too.
    if (digits.empty() || error == std::errc::invalid_argument || end != digits.data() + digits.size())
      throw std::invalid_argument(fmt::format("'{}' in '{}' is not a hexadecimal byte.", part, text));
    // On overflow from_chars leaves value at 0, so the error code has to be tested along with the
    // range; "1FF" parses and fails on the range alone.
    if (error == std::errc::result_out_of_range || value > 0xFF)
      throw std::out_of_range(fmt::format("'{}' in '{}' is too large for a byte.", part, text));
    bytes.push_back(static_cast<std::uint8_t>(value));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  return bytes;
}

std::shared_ptr<Platform::Texture2D> ValueExtension::ToTexture2D(std::span<const std::uint8_t> bytes, int width,
                                                                 int height) {
  if (bytes.empty()) {
    Platform::Log::Error(fmt::format("[ValueExtension] No bytes to decode into a {}x{} texture.", width, height));
    return nullptr;
  }
  // The decoder gives the texture the image's size, so the size asked for is never allocated.
  return ImageExtensions::LoadTexture(bytes);
}

std::shared_ptr<Platform::Sprite> ValueExtension::ToSprite(std::span<const std::uint8_t> bytes, int width, int height) {
  std::shared_ptr<Platform::Texture2D> texture = ToTexture2D(bytes, width, height);
  // A failed decode is passed on as null, because the rectangle below reads the texture's size.
  if (!texture) return nullptr;
  // Over the texture's real size: a rectangle of width x height may not fit a smaller image.
  return Platform::Sprite::Create(
      texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}, centeredPivot);
}

}  // namespace Selvik::Tools::Extensions
