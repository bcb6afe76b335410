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
// The grid lays out in a late frame step when something that decides the cells changed since
// its last layout (a child added, removed, switched on or off; a cell's pivot, size or anchors;
// the grid's width or a setting; the grid enabled), and when asked (SetLayout, or
// LayoutRebuilder::ForceRebuildLayoutImmediate on its rectangle or a rectangle above it). A cell
// moved by other code stays where it was put until then. Main-thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace Platform {

class GridLayoutGroup : public Component {
 public:
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  GridLayoutGroup() = default;
  // A copy lays out afresh: what the original laid out is not its own.
  GridLayoutGroup(const GridLayoutGroup& other)
      : Component(other),
        _constraint(other._constraint),
        _constraintCount(other._constraintCount),
        _spacing(other._spacing),
        _cellSize(other._cellSize) {}

  Constraint GetConstraint() const { return _constraint; }
  void SetConstraint(Constraint constraint) { Change(_constraint, constraint); }
  // The fixed number of columns or rows; at least 1 (smaller values are raised to 1).
  int ConstraintCount() const { return _constraintCount; }
  void SetConstraintCount(int count) { Change(_constraintCount, count < 1 ? 1 : count); }
  // Pixels between cells, across (x) and down (y).
  Vector2 Spacing() const { return _spacing; }
  void SetSpacing(Vector2 spacing) { Change(_spacing, spacing); }
  // The size of every cell, in pixels; default 100 x 100.
  Vector2 CellSize() const { return _cellSize; }
  void SetCellSize(Vector2 size) { Change(_cellSize, size); }

  // Places the children now.
  void SetLayout();
  // The columns and rows the children take (at least one of each).
  int ColumnCount() const;
  int RowCount() const;

  void OnEnable() override { _dirty = true; }
  void LateUpdate() override;

 private:
  // What a cell's place depends on, as the last layout left it.
  struct Cell {
    std::int64_t id;  // the cell's RectTransform (an object made at a freed address differs)
    Vector2 pivot, sizeDelta, anchorMin, anchorMax;
    bool operator==(const Cell&) const = default;
  };
  template <class T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = value;
    _dirty = true;
  }
  int CellCount() const;
  float Width() const;
  // The cells as they stand now, in layout order.
  void CurrentCells(std::vector<Cell>& cells) const;


  Constraint _constraint = Constraint::Flexible;
  int _constraintCount = 2;
  Vector2 _spacing{0, 0};
  Vector2 _cellSize{100, 100};
  bool _dirty = true;
  std::uint64_t _seenEpoch = 0;  // Detail::g_layoutEpoch after the last check
  float _laidOutWidth = 0;
  std::vector<Cell> _laidOut, _scratch;
};

}  // namespace Platform
