#include "tests/support/PictureCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/UI.h"

namespace {

bool ColorsNear(Platform::Color a, Platform::Color b, float tolerance) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

}  // namespace

PictureCheck PictureCheck::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = std::make_unique<Platform::Texture2D>(1, 1);
  picture->LoadImage(bytes);
  return PictureCheck(std::move(picture));
}

Platform::Color PictureCheck::At(Platform::Vector2 point) const {
  return _picture->GetPixel(static_cast<int>(point.x), static_cast<int>(point.y));
}

bool PictureCheck::Near(Platform::Vector2 point, Platform::Color color, float tolerance) const {
  return ColorsNear(At(point), color, tolerance);
}

double PictureCheck::FractionNear(Platform::Rect area, Platform::Color color, float tolerance) const {
  long total = 0, near = 0;
  for (int y = std::max(0, static_cast<int>(area.y)); y < std::min(Height(), static_cast<int>(area.y + area.height)); ++y)
    for (int x = std::max(0, static_cast<int>(area.x)); x < std::min(Width(), static_cast<int>(area.x + area.width)); ++x) {
      ++total;
      if (ColorsNear(_picture->GetPixel(x, y), color, tolerance)) ++near;
    }
  return total ? static_cast<double>(near) / total : 0;
}

PictureCheck::Found PictureCheck::Find(Platform::Rect area, Platform::Color color, float tolerance) const {
  Found found;
  for (int y = std::max(0, static_cast<int>(area.y)); y < std::min(Height(), static_cast<int>(area.y + area.height)); ++y)
    for (int x = std::max(0, static_cast<int>(area.x)); x < std::min(Width(), static_cast<int>(area.x + area.width)); ++x)
      if (ColorsNear(_picture->GetPixel(x, y), color, tolerance)) {
        ++found.count;
        found.minX = std::min(found.minX, static_cast<float>(x));
        found.maxX = std::max(found.maxX, static_cast<float>(x));
        found.minY = std::min(found.minY, static_cast<float>(y));
        found.maxY = std::max(found.maxY, static_cast<float>(y));
      }
  return found;
}

bool PictureCheck::HasText(Platform::Rect area, Platform::Color color, float tolerance, double minFraction,
                           double maxFraction) const {
  const double fraction = FractionNear(area, color, tolerance);
  if (fraction < minFraction || fraction > maxFraction) return false;
  // Glyphs: rows where the colour and something else both show, over a good part of the height.
  int rowsWithInk = 0, rows = 0;
  for (int y = std::max(0, static_cast<int>(area.y)); y < std::min(Height(), static_cast<int>(area.y + area.height)); ++y) {
    ++rows;
    int ink = 0, other = 0;
    for (int x = std::max(0, static_cast<int>(area.x)); x < std::min(Width(), static_cast<int>(area.x + area.width)); ++x)
      (ColorsNear(_picture->GetPixel(x, y), color, tolerance) ? ink : other)++;
    if (ink > 0 && other > 0) ++rowsWithInk;
  }
  return rows > 0 && rowsWithInk * 5 >= rows;
}

Platform::Color PictureCheck::Mean(Platform::Rect area) const {
  double r = 0, g = 0, b = 0;
  long n = 0;
  for (int y = std::max(0, static_cast<int>(area.y)); y < std::min(Height(), static_cast<int>(area.y + area.height)); ++y)
    for (int x = std::max(0, static_cast<int>(area.x)); x < std::min(Width(), static_cast<int>(area.x + area.width)); ++x) {
      const Platform::Color c = _picture->GetPixel(x, y);
      r += c.r, g += c.g, b += c.b, ++n;
    }
  if (!n) return {};
  return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1};
}

Platform::Rect ScreenRect(const Platform::RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}
