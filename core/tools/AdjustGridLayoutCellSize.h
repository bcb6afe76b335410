// AdjustGridLayoutCellSize: fits the cells of the grid layout on its object to the grid's
// rectangle, so that a grid of icons fills its panel on every screen.
//
//   auto* fit = panel->AddComponent<AdjustGridLayoutCellSize>();   // beside a GridLayoutGroup
//   fit->adjustBothAxis = false;   // only the constrained axis: cells as wide as the columns allow
//   // 3 fixed columns, spacing 10, in 320 px: cells 100 px wide, their height in proportion
//
// Only grids with a fixed column or row count are fitted. With adjustBothAxis the cells keep
// their aspect ratio and the whole grid (its children's columns and rows) fits the rectangle;
// without, the constrained axis fills the rectangle and the other follows the aspect ratio.
// Once enabled (or asked with UpdateCellSize) it fits the cells at every late frame step, so it
// follows later changes of the rectangle and of the children. A cell size of 0 on an axis it
// would divide by leaves the cells as they are. Main-thread only.
#pragma once

#include "platform/Engine.h"
#include "platform/UI.h"

namespace Selvik::Tools::Extensions {

class AdjustGridLayoutCellSize : public Platform::Component {
 public:
  AdjustGridLayoutCellSize() = default;
  AdjustGridLayoutCellSize(const AdjustGridLayoutCellSize& other) : Component(other), adjustBothAxis(other.adjustBothAxis) {}

  // Fit both axes (true) or only the constrained one.
  bool adjustBothAxis = true;

  // Starts the fitting: this build always plays, so the cells are fitted from the next late
  // frame step on, every frame.
  void UpdateCellSize();
  // Whether the cells are fitted every late frame step (set once enabled, never cleared).
  bool ShouldUpdate() const { return shouldUpdate; }

  void OnEnable() override { UpdateCellSize(); }
  void LateUpdate() override;

 private:
  // The grid layout on the same object, looked up on first use; nullptr when there is none.
  Platform::GridLayoutGroup* Grid();
  void FitCells();

  Platform::Handle<Platform::GridLayoutGroup> _gridlayout;
  bool shouldUpdate = false;
  int maxConstraintCount = 0;
  Platform::RectTransform* layoutRect = nullptr;
};

}  // namespace Selvik::Tools::Extensions
