#include "core/tools/AdjustGridLayoutCellSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::GridLayoutGroup;
using Platform::RectTransform;
using Platform::SceneObject;
using Platform::Vector2;
using Selvik::Tools::Extensions::AdjustGridLayoutCellSize;
using Constraint = GridLayoutGroup::Constraint;

struct GridCase {
  const char* name;
  Constraint constraint;
  int count;
  int children;
  Vector2 rect, spacing, cell;
  bool bothAxes;
  Vector2 expected;
};

class AdjustGridLayoutCellSizeTest : public EngineTest {
 protected:
  // A panel with a grid and its children, fitted over one frame; the cell size the grid ends with.
  Vector2 Fit(const GridCase& c) {
    auto* panel = SceneObject::Create(c.name)->AddComponent<RectTransform>();
    panel->SetSizeDelta(c.rect);
    grid = panel->Owner()->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(c.constraint);
    grid->SetConstraintCount(c.count);
    grid->SetSpacing(c.spacing);
    grid->SetCellSize(c.cell);
    for (int i = 0; i < c.children; ++i)
      SceneObject::Create("Cell" + std::to_string(i), panel->Owner())->AddComponent<RectTransform>();
    fit = panel->Owner()->AddComponent<AdjustGridLayoutCellSize>();
    fit->adjustBothAxis = c.bothAxes;
    Step();
    return grid->CellSize();
  }
  GridLayoutGroup* grid = nullptr;
  AdjustGridLayoutCellSize* fit = nullptr;
};

TEST_F(AdjustGridLayoutCellSizeTest, CellsFitTheRectangle) {
  const GridCase cases[] = {
      // 3 x 3 cells: min(300 / 300, 180 / 150) = 1.
      {"columns, both", Constraint::FixedColumnCount, 3, 7, {320, 200}, {10, 10}, {100, 50}, true, {100, 50}},
      {"columns, one axis", Constraint::FixedColumnCount, 3, 7, {320, 200}, {10, 10}, {100, 50}, false, {100, 50}},
      // min(600 / 300, 180 / 150) = 1.2: the height limits.
      {"wide, both", Constraint::FixedColumnCount, 3, 7, {620, 200}, {10, 10}, {100, 50}, true, {120, 60}},
      {"wide, one axis", Constraint::FixedColumnCount, 3, 7, {620, 200}, {10, 10}, {100, 50}, false, {200, 100}},
      // 2 rows, 3 columns for 5 children: min(300 / 150, 190 / 100) = 1.9.
      {"rows, both", Constraint::FixedRowCount, 2, 5, {320, 200}, {10, 10}, {50, 50}, true, {95, 95}},
      {"rows, one axis", Constraint::FixedRowCount, 2, 5, {320, 200}, {10, 10}, {50, 40}, false, {118.75f, 95}},
      // No children still counts one row.
      {"empty", Constraint::FixedColumnCount, 2, 0, {210, 500}, {10, 0}, {10, 10}, true, {100, 100}},
      {"flexible", Constraint::Flexible, 3, 7, {620, 200}, {10, 10}, {100, 50}, true, {100, 50}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector2 cell = Fit(c);
    EXPECT_NEAR(cell.x, c.expected.x, 1e-3);
    EXPECT_NEAR(cell.y, c.expected.y, 1e-3);
  }
}

// A cell without size on the axis the fitting divides by leaves the grid as it is (or lets the
// other axis decide), instead of endless or NaN cells.
TEST_F(AdjustGridLayoutCellSizeTest, ACellWithoutSizeIsNeverDividedBy) {
  const GridCase cases[] = {
      {"no size", Constraint::FixedColumnCount, 3, 7, {320, 200}, {10, 10}, {0, 0}, true, {0, 0}},
      {"no width, both", Constraint::FixedColumnCount, 3, 7, {320, 200}, {10, 10}, {0, 50}, true, {0, 60}},
      {"no height, both", Constraint::FixedRowCount, 2, 5, {320, 200}, {10, 10}, {50, 0}, true, {100, 0}},
      {"no width, columns", Constraint::FixedColumnCount, 3, 7, {320, 200}, {10, 10}, {0, 50}, false, {0, 50}},
      {"no height, rows", Constraint::FixedRowCount, 2, 5, {320, 200}, {10, 10}, {50, 0}, false, {50, 0}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector2 cell = Fit(c);
    EXPECT_TRUE(std::isfinite(cell.x) && std::isfinite(cell.y)) << cell.x << "," << cell.y;
    EXPECT_NEAR(cell.x, c.expected.x, 1e-3);
    EXPECT_NEAR(cell.y, c.expected.y, 1e-3);
  }
}

TEST_F(AdjustGridLayoutCellSizeTest, TheGridFollowsLaterChangesOfItsRectangleAndChildren) {
  Fit({"panel", Constraint::FixedColumnCount, 3, 7, {320, 200}, {10, 10}, {100, 50}, true, {}});
  EXPECT_TRUE(fit->ShouldUpdate());
  auto* panel = grid->GetComponent<RectTransform>();
  panel->SetSizeDelta({620, 200});
  Step();
  EXPECT_NEAR(grid->CellSize().x, 120, 1e-3);
  // Three more children make a fourth row: min(600 / 360, 170 / 240).
  for (int i = 0; i < 3; ++i) SceneObject::Create("More", panel->Owner())->AddComponent<RectTransform>();
  Step();
  EXPECT_NEAR(grid->CellSize().y, 60 * 170.f / 240, 1e-3);
  // The cells are laid out in the fitted size within the same frame.
  EXPECT_EQ(panel->Owner()->Children()[0]->GetComponent<RectTransform>()->SizeDelta(), grid->CellSize());
}

TEST_F(AdjustGridLayoutCellSizeTest, WithoutAGridNothingHappens) {
  auto* panel = SceneObject::Create("Bare")->AddComponent<RectTransform>();
  panel->Owner()->AddComponent<AdjustGridLayoutCellSize>();
  Step();
  SUCCEED();
}

}  // namespace
