// GridLayoutGroup: lays the children of its object out in a grid of equal cells, row by row from
// the upper-left corner of its rectangle, with a spacing between cells. The number of columns
// (or of rows) may be fixed; otherwise as many columns as fit the rectangle's width.
//
//   auto* grid = panel->AddComponent<Platform::GridLayoutGroup>();
//   grid->SetConstraint(Platform::GridLayoutGroup::Constraint::FixedColumnCount);
//   grid->SetConstraintCount(3); grid->SetCellSize({100, 50}); grid->SetSpacing({10, 10});
//
// Each active child with a RectTransform becomes a cell: its anchors go to the upper-left corner
// of the grid's rectangle, its size to the cell size, and its anchored position to its cell.
// The grid lays out in every late frame step and when asked (SetLayout, or
// LayoutRebuilder::ForceRebuildLayoutImmediate on its rectangle or a rectangle above it).
// Main-thread only.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace Platform {

class GridLayoutGroup : public Component {
 public:
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  GridLayoutGroup() = default;
  GridLayoutGroup(const GridLayoutGroup&) = default;

  Constraint GetConstraint() const { return _constraint; }
  void SetConstraint(Constraint constraint) { _constraint = constraint; }
  // The fixed number of columns or rows; at least 1 (smaller values are raised to 1).
  int ConstraintCount() const { return _constraintCount; }
  void SetConstraintCount(int count) { _constraintCount = count < 1 ? 1 : count; }
  // Pixels between cells, across (x) and down (y).
  Vector2 Spacing() const { return _spacing; }
  void SetSpacing(Vector2 spacing) { _spacing = spacing; }
  // The size of every cell, in pixels; default 100 x 100.
  Vector2 CellSize() const { return _cellSize; }
  void SetCellSize(Vector2 size) { _cellSize = size; }

  // Places the children now.
  void SetLayout();
  // The columns and rows the children take (at least one of each).
  int ColumnCount() const;
  int RowCount() const;

  void LateUpdate() override { SetLayout(); }

 private:
  int CellCount() const;

  Constraint _constraint = Constraint::Flexible;
  int _constraintCount = 2;
  Vector2 _spacing{0, 0};
  Vector2 _cellSize{100, 100};
};

}  // namespace Platform
