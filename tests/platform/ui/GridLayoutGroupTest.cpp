#include "platform/ui/GridLayoutGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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


// The grid lays out when something that decides the cells changed, and only then: a cell moved
// by hand stays where it was put until such a change, which puts it back in its cell.
TEST_F(GridLayoutGroupTest, LaysOutOnlyWhenACellOrASettingChanged) {
  grid->SetConstraint(GridLayoutGroup::Constraint::Flexible);
  auto cells = Cells(4);
  auto* spare = SceneObject::Create("Spare", panel->Owner())->AddComponent<RectTransform>();
  spare->Owner()->SetActive(false);
  auto* elsewhere = SceneObject::Create("Elsewhere")->AddComponent<RectTransform>();
  Step();
  const Vector2 displaced{999, 999};

  struct Case {
    const char* name;
    std::function<void()> change;
    bool relays;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"a rectangle outside the grid resized", [&] { elsewhere->SetSizeDelta({7, 7}); }, false},
      {"a setting set to the value it has", [&] { grid->SetCellSize(grid->CellSize()); }, false},
      {"a child added", [&] { Cells(1); }, true},
      {"a child destroyed", [&] { Destroy(panel->Owner()->Children().back()); }, true},
      {"a child switched on", [&] { spare->Owner()->SetActive(true); }, true},
      {"a child switched off", [&] { spare->Owner()->SetActive(false); }, true},
      {"a child moved away", [&] { cells[3]->Owner()->SetParent(nullptr); }, true},
      {"a cell's pivot", [&] { cells[1]->SetPivot({0, 0}); }, true},
      {"a cell resized", [&] { cells[2]->SetSizeDelta({5, 5}); }, true},
      {"the cell size", [&] { grid->SetCellSize({90, 40}); }, true},
      {"the spacing", [&] { grid->SetSpacing({4, 4}); }, true},
      {"the constraint", [&] { grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount); }, true},
      {"the constraint count", [&] { grid->SetConstraintCount(1); }, true},
      {"the grid's width", [&] {
         grid->SetConstraint(GridLayoutGroup::Constraint::Flexible);
         Step();
         cells[0]->SetAnchoredPosition(displaced);
         panel->SetSizeDelta({500, 200});
       }, true},
      {"the grid switched off and on", [&] {
         grid->SetEnabled(false);
         grid->SetEnabled(true);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cells[0]->SetAnchoredPosition(displaced);
    c.change();
    // Two frames: a destroy takes effect at the end of the first.
    Step();
    Step();
    const Vector2 now = cells[0]->AnchoredPosition();
    if (!c.relays) {
      EXPECT_EQ(now, displaced);
      continue;
    }
    EXPECT_NE(now, displaced);
    // Where a layout asked for now puts it: the frame laid out with the change.
    grid->SetLayout();
    EXPECT_TRUE(Near(cells[0]->AnchoredPosition(), now, 1e-3f)) << now.x << "," << now.y;
  }
}

}  // namespace
