/*
 * Resizes grid cells to suit the grid's rectangle. Enabling the component sets a flag, and from
 * then on each LateUpdate runs FitCells, which measures the rectangle, computes a cell size in one
 * of two modes and rebuilds the layout. Each pass starts from the size the last one set, so with
 * nothing changed the result settles.
 */
#include "core/tools/AdjustGridLayoutCellSize.h"

#include <algorithm>
#include <cmath>

#include "platform/TypeRegistry.h"

namespace Selvik::Tools::Extensions {

using Platform::GridLayoutGroup;
using Platform::Vector2;

PLATFORM_REGISTER_COMPONENT(AdjustGridLayoutCellSize, "Selvik.Tools.Extensions.AdjustGridLayoutCellSize")
    .Member("adjustBothAxis", &AdjustGridLayoutCellSize::adjustBothAxis);

void AdjustGridLayoutCellSize::UpdateCellSize() { shouldUpdate = true; }

void AdjustGridLayoutCellSize::LateUpdate() {
  if (shouldUpdate) FitCells();
}

// The lookup repeats while the handle is empty, so a grid added later is still found.
GridLayoutGroup* AdjustGridLayoutCellSize::Grid() {
  if (!_gridlayout) _gridlayout = GetComponent<GridLayoutGroup>();
  return _gridlayout.Get();
}

void AdjustGridLayoutCellSize::FitCells() {
  GridLayoutGroup* grid = Grid();
  if (!grid || grid->GetConstraint() == GridLayoutGroup::Constraint::Flexible) return;
  const bool fixedColumns = grid->GetConstraint() == GridLayoutGroup::Constraint::FixedColumnCount;
  maxConstraintCount = grid->ConstraintCount();
  // A bare pointer, so it is fetched afresh on each pass and not trusted across frames.
  layoutRect = GetComponent<Platform::RectTransform>();
  if (!layoutRect || maxConstraintCount < 1) return;

  const Platform::Rect rect = layoutRect->Rect();
  const float w = rect.width;
  const float h = rect.height;
  const Vector2 spacing = grid->Spacing();
  const Vector2 cell = grid->CellSize();
  const int n = maxConstraintCount;
  Vector2 fitted;

  if (adjustBothAxis) {
    const int children = static_cast<int>(Owner()->Children().size());
    const int extra = children % n != 0 ? 1 : 0;
    // Lines needed on the free axis, rounded up: 7 children in 3 columns give 2 + 1 = 3 rows. The
    // minimum of 1 keeps a grid without children from dividing by zero below.
    const int spread = std::max(children / n + extra, 1);
    const int columns = fixedColumns ? n : spread;
    const int rows = fixedColumns ? spread : n;
    if (cell.x == 0 && cell.y == 0) return;
    auto byWidth = [&] { return (w - spacing.x * (columns - 1)) / (columns * cell.x); };
    auto byHeight = [&] { return (h - spacing.y * (rows - 1)) / (rows * cell.y); };
    // An axis whose cells have no size does not limit the factor (dividing by it would give an
    // endless one): the other axis decides alone.
    const float factor = cell.x == 0 ? byHeight() : cell.y == 0 ? byWidth() : std::min(byWidth(), byHeight());
    fitted = cell * factor;
  } else if (fixedColumns) {
    // The height follows the width's change, so a cell without width gives nothing to follow.
    if (cell.x == 0) return;
    const float width = (w - spacing.x * (n - 1)) / n;
    fitted = {width, width / cell.x * cell.y};
  } else {
    if (cell.y == 0) return;
    const float height = (h - spacing.y * (n - 1)) / n;
    fitted = {height / cell.y * cell.x, height};
  }
  // Keeps an infinite or NaN size out of the grid, where the next pass would read it back as its
  // starting point.
  if (!std::isfinite(fitted.x) || !std::isfinite(fitted.y)) return;
  grid->SetCellSize(fitted);
  Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(layoutRect);
}

}  // namespace Selvik::Tools::Extensions
