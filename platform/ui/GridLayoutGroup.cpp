#include "platform/ui/GridLayoutGroup.h"

#include <cmath>

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Platform {
namespace {

// Rounds a division up; counts are small and positive.
int CeilDiv(int count, int by) { return (count + by - 1) / by; }

}  // namespace

int GridLayoutGroup::CellCount() const {
  int count = 0;
  for (const SceneObject* child : Owner()->Children())
    if (child->ActiveSelf() && child->GetComponent<RectTransform>()) ++count;
  return count;
}

int GridLayoutGroup::ColumnCount() const {
  const int cells = CellCount();
  switch (_constraint) {
    case Constraint::FixedColumnCount:
      return _constraintCount;
    case Constraint::FixedRowCount:
      return cells == 0 ? 1 : CeilDiv(cells, _constraintCount);
    case Constraint::Flexible:
      break;
  }
  // As many as fit the width; one when a cell takes no room (nothing to divide by).
  const RectTransform* rect = GetComponent<RectTransform>();
  const float step = _cellSize.x + _spacing.x;
  if (!rect || !(step > 0)) return 1;
  const float fit = std::floor((Width() + _spacing.x + 0.001f) / step);
  return fit >= 1 ? static_cast<int>(std::fmin(fit, 1e6f)) : 1;
}

int GridLayoutGroup::RowCount() const {
  if (_constraint == Constraint::FixedRowCount) return _constraintCount;
  const int cells = CellCount();
  return cells == 0 ? 1 : CeilDiv(cells, ColumnCount());
}

float GridLayoutGroup::Width() const {
  const RectTransform* rect = GetComponent<RectTransform>();
  return rect ? rect->Rect().width : 0;
}

void GridLayoutGroup::CurrentCells(std::vector<Cell>& cells) const {
  cells.clear();
  for (const SceneObject* child : Owner()->Children()) {
    const auto* cell = child->GetComponent<RectTransform>();
    if (!child->ActiveSelf() || !cell) continue;
    cells.push_back({cell->InstanceId(), cell->Pivot(), cell->SizeDelta(), cell->AnchorMin(), cell->AnchorMax()});
  }
}

void GridLayoutGroup::LateUpdate() {
  // Nothing that moves a layout happened anywhere since the last check.
  if (!_dirty && _seenEpoch == Detail::g_layoutEpoch) return;
  if (!_dirty) {
    // Something happened: lay out only when it touched this grid's cells or width.
    CurrentCells(_scratch);
    _dirty = _scratch != _laidOut ||
             (_constraint == Constraint::Flexible && Width() != _laidOutWidth);
  }
  if (_dirty) SetLayout();
  _seenEpoch = Detail::g_layoutEpoch;  // after the layout's own writes
}

void GridLayoutGroup::SetLayout() {
  const int columns = ColumnCount();
  int index = 0;
  for (SceneObject* child : Owner()->Children()) {
    auto* cell = child->GetComponent<RectTransform>();
    if (!child->ActiveSelf() || !cell) continue;
    const int column = index % columns;
    const int row = index / columns;
    ++index;
    cell->SetAnchorMin({0, 1});
    cell->SetAnchorMax({0, 1});
    cell->SetSizeDelta(_cellSize);
    const Vector2 pivot = cell->Pivot();
    cell->SetAnchoredPosition({column * (_cellSize.x + _spacing.x) + _cellSize.x * pivot.x,
                               -(row * (_cellSize.y + _spacing.y) + _cellSize.y * (1 - pivot.y))});
  }
  CurrentCells(_laidOut);
  _laidOutWidth = Width();
  _dirty = false;
}

}  // namespace Platform
