// LayoutRebuilder: runs the layout of a UI subtree now rather than at the next late frame step,
// so that sizes and positions read right after a change are already the laid-out ones.
//
//   grid->SetCellSize({80, 80});
//   Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(panelRect);
//   auto corners = firstCell->GetWorldCorners();   // already in its new cell
//
// Main-thread only.
#pragma once

namespace Platform {

class RectTransform;

class LayoutRebuilder {
 public:
  LayoutRebuilder() = delete;

  // Lays out every layout group at and under the rectangle's object, parents before children
  // (a child grid lays out inside the cell its parent gave it). nullptr does nothing.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace Platform
