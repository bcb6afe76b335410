#include "platform/ui/GridLayoutGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;

namespace {

bool Near(Vector2 a, Vector2 b, float eps) { return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps; }

class GridLayoutGroupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    panel = SceneObject::Create("Panel")->AddComponent<RectTransform>();
    panel->SetSizeDelta({320, 200});
    grid = panel->Owner()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 10});
  }
  std::vector<RectTransform*> Cells(int count) {
    std::vector<RectTransform*> cells;
    for (int i = 0; i < count; ++i)
      cells.push_back(SceneObject::Create("Cell" + std::to_string(i), panel->Owner())->AddComponent<RectTransform>());
    return cells;
  }
  // The cell's lower-left corner relative to the panel's upper-left corner.
  Vector2 Corner(const RectTransform* cell) const {
    const Vector3 lowerLeft = cell->GetWorldCorners()[0];
    const Vector3 panelUpperLeft = panel->GetWorldCorners()[1];
    return {lowerLeft.x - panelUpperLeft.x, lowerLeft.y - panelUpperLeft.y};
  }

  RectTransform* panel = nullptr;
  GridLayoutGroup* grid = nullptr;
};

TEST_F(GridLayoutGroupTest, CellsFillRowsFromTheUpperLeftCorner) {
  grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(3);
  auto cells = Cells(5);
  cells[3]->SetPivot({0, 0});  // the pivot does not move the cell
  Step();
  EXPECT_EQ(grid->ColumnCount(), 3);
  EXPECT_EQ(grid->RowCount(), 2);
  const Vector2 expected[] = {{0, -50}, {110, -50}, {220, -50}, {0, -110}, {110, -110}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Near(Corner(cells[i]), expected[i], 1e-3f))
        << Corner(cells[i]).x << "," << Corner(cells[i]).y;
    EXPECT_EQ(cells[i]->SizeDelta(), (Vector2{100, 50}));
  }
}

TEST_F(GridLayoutGroupTest, TheCountsFollowTheConstraint) {
  auto cells = Cells(7);
  cells[6]->Owner()->SetActive(false);  // inactive children take no cell
  // Flexible: as many columns as fit 320 px: 100 + 10 + 100 + 10 + 100.
  EXPECT_EQ(grid->ColumnCount(), 3);
  EXPECT_EQ(grid->RowCount(), 2);
  grid->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
  grid->SetConstraintCount(4);
  EXPECT_EQ(grid->ColumnCount(), 2);
  EXPECT_EQ(grid->RowCount(), 4);
  grid->SetConstraintCount(0);
  EXPECT_EQ(grid->ConstraintCount(), 1);
  // A flexible grid whose cells take no room has one column (nothing to divide by).
  grid->SetConstraint(GridLayoutGroup::Constraint::Flexible);
  grid->SetCellSize({0, 0});
  grid->SetSpacing({0, 0});
  EXPECT_EQ(grid->ColumnCount(), 1);
}

TEST_F(GridLayoutGroupTest, ARebuildLaysOutAtOnceParentsFirst) {
  grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(2);
  auto cells = Cells(2);
  auto* inner = cells[1]->Owner()->AddComponent<GridLayoutGroup>();
  inner->SetCellSize({20, 20});
  auto* innerCell = SceneObject::Create("Inner", cells[1]->Owner())->AddComponent<RectTransform>();
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  EXPECT_TRUE(Near(Corner(cells[1]), {110, -50}, 1e-3f));
  // In the upper-left corner of the cell its parent gave it.
  EXPECT_TRUE(Near(Corner(innerCell), {110, -20}, 1e-3f))
      << Corner(innerCell).x << "," << Corner(innerCell).y;
  LayoutRebuilder::ForceRebuildLayoutImmediate(nullptr);
}

}  // namespace
