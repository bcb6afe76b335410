/*
 * Drives a paged scroll view in three ways: direct Snap calls, hand-made begin and end drag
 * events, and pointer input that travels through the event system frame by frame. The fixture
 * builds three pages with matching button groups and dots, all addressed by the same index, and
 * appends the index of each onSnap to one list, which the tests that count snaps clear first. A
 * snap changes the current page, groups and dots at once, while the slide into place needs stepped
 * frames. The last test covers the tab button by itself.
 */
#include "game/shop/SnappingScrollRect.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/shop/ShopToggleBttn.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "tests/support/EngineFixture.h"

using Parvenza::Ui::ShopToggleBttn;
using Parvenza::Ui::SnappingScrollRect;
using namespace Platform;

namespace {

struct Panel : Graphic {};

// Three pages of 400 x 400 side by side in a view of that size in the middle of a 1000 x 1000
// screen, each with its own button group and indicator dot.
class SnappingScrollRectTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Device::Settings().screenWidth = 1000;
    Device::Settings().screenHeight = 1000;
    Device::Settings().screenDpi = 100;
    SceneObject::Create("Events")->AddComponent<EventSystem>();
    auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    // Built inactive, as a scene is loaded: the paged view sets its pages up at creation.
    auto* view = SceneObject::Create("View", canvas->Owner());
    view->SetActive(false);
    // Centred on the screen, the view spans 300 to 700 on both axes, so a page that has settled
    // has its left edge at x = 300.
    view->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
    view->AddComponent<Panel>();
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->SetVertical(false);
    pages = view->AddComponent<SnappingScrollRect>();
    std::vector<SnappingScrollRect::ShopPage> list;
    std::vector<SceneObject*> dotObjects;
    for (int i = 0; i < 3; ++i) {
      auto* page = SceneObject::Create("Page" + std::to_string(i), view)->AddComponent<RectTransform>();
      page->SetSizeDelta({400, 400});
      // Pages start at x = 0, 400 and 800; the snap test relies on page 2 still being at 800
      // before its slide begins.
      page->SetAnchoredPosition({400.0f * i, 0});
      auto* buttons = SceneObject::Create("Buttons" + std::to_string(i), canvas->Owner())->AddComponent<PanelGroup>();
      list.push_back({page, buttons});
      groups.push_back(buttons);
      dotObjects.push_back(SceneObject::Create("Dot" + std::to_string(i), canvas->Owner()));
    }
    dots = dotObjects;
    pages->SetScrollRect(scroll);
    pages->SetPages(list);
    pages->SetDots(dotObjects);
    pages->SetSnapTreshold(1);  // an inch: 100 px at 100 dpi
    // Subscribed before the view is activated, so a snap raised while the pages are being set up
    // would land in the list too.
    pages->onSnap.Add([this](int index) { snaps.push_back(index); });
    view->SetActive(true);
  }

  RectTransform* PageRect(int i) const { return pages->Pages()[i].uiRect.Get(); }

  // Press, two moves and release each get their own frame. The drag is only recognised at the
  // half-way point, so only the second half of the distance counts towards turning the page.
  void Drag(Vector2 from, Vector2 to) {
    Input::FeedPointerDown(0, from);
    Step();
    Input::FeedPointerMove(0, from + (to - from) * 0.5f);
    Step();
    Input::FeedPointerMove(0, to);
    Step();
    Input::FeedPointerUp(0, to);
    Step();
  }

  ScrollRect* scroll = nullptr;
  SnappingScrollRect* pages = nullptr;
  std::vector<PanelGroup*> groups;
  std::vector<SceneObject*> dots;
  std::vector<int> snaps;
};

}  // namespace

TEST_F(SnappingScrollRectTest, CreationShowsPageZeroWithItsButtonsAndDot) {
  EXPECT_EQ(pages->CurrentIndex(), 0);
  // The scroll rect's content is the current page itself, not a container around all pages.
  EXPECT_EQ(scroll->Content(), PageRect(0));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(groups[i]->Alpha(), i == 0 ? 1 : 0);
    EXPECT_EQ(groups[i]->Interactable(), i == 0);
    EXPECT_EQ(dots[i]->ActiveSelf(), i == 0);
  }
}

TEST_F(SnappingScrollRectTest, SnapHangsTheOtherPagesFromTheNewOneAndSlidesItIn) {
  snaps.clear();
  pages->Snap(2);
  EXPECT_EQ(snaps, std::vector<int>{2});
  EXPECT_EQ(scroll->Content(), PageRect(2));
  // Page 2 becomes a direct child of the view and the other two become its children, so moving the
  // one content rect carries all three.
  EXPECT_EQ(PageRect(2)->Owner()->Parent(), scroll->Owner());
  EXPECT_EQ(PageRect(0)->Owner()->Parent(), PageRect(2)->Owner());
  EXPECT_EQ(PageRect(1)->Owner()->Parent(), PageRect(2)->Owner());
  EXPECT_EQ(groups[0]->Alpha(), 0);
  EXPECT_EQ(groups[2]->Alpha(), 1);
  EXPECT_TRUE(dots[2]->ActiveSelf());
  EXPECT_FALSE(dots[0]->ActiveSelf());

  // Positions were kept by the re-parenting; the view's spring then brings page 2 in.
  EXPECT_FLOAT_EQ(PageRect(2)->AnchoredPosition().x, 800);
  StepFrames(90);
  EXPECT_NEAR(PageRect(2)->AnchoredPosition().x, 0, 0.01);
  // Page 0 lies 800 to the left of page 2: with page 2 settled at 300, its left edge is at -500.
  EXPECT_NEAR(PageRect(0)->GetWorldCorners()[0].x, 300 - 800, 0.05) << "the others follow, hanging from it";

  // Again to the current page: the same steps, and onSnap again. Out of range: nothing.
  pages->Snap(2);
  pages->Snap(3);
  pages->Snap(-1);
  // The first 2 comes from the snap at the top of the test, the second from the repeated one; 3
  // and -1 add no entry.
  EXPECT_EQ(snaps, (std::vector<int>{2, 2}));
  EXPECT_EQ(pages->CurrentIndex(), 2);
}

TEST_F(SnappingScrollRectTest, OnlyADragLongerThanTheThresholdTurnsThePage) {
  struct Case {
    const char* name;
    int from;
    float dpi;
    Vector2 drag;
    int page;
  };
  // One inch equals the dpi in pixels, and a drag must exceed it: 100 px stays, 101 px turns. The
  // whole length of the drag is compared, which is why 150 px straight up is enough. Left leads to
  // the next page, right to the previous one.
  const Case cases[] = {
      {"exactly the threshold", 0, 100, {-100, 0}, 0},
      {"just longer, to the left", 0, 100, {-101, 0}, 1},
      {"to the right", 1, 100, {120, 0}, 0},
      {"purely vertical counts as the left", 0, 100, {0, 150}, 1},
      {"to the right on the first page", 0, 100, {300, 0}, 0},
      {"to the left on the last page", 2, 100, {-300, 0}, 2},
      // No dpi reported: the reference density of 160 applies, so 150 px is under an inch.
      {"no dpi, short", 0, 0, {-150, 0}, 0},
      {"no dpi, long", 0, 0, {-170, 0}, 1},
      {"unreadable dpi, long", 0, -5, {-170, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device::Settings().screenDpi = c.dpi;
    // Snapping to the starting page raises onSnap as well, so the list is cleared afterwards and
    // holds only what the drag causes.
    pages->Snap(c.from);
    snaps.clear();
    const Vector2 start{450, 450};
    // The handlers are called directly, so the event system's own drag threshold takes nothing off
    // the distance and 100 against 101 px is exact.
    pages->OnBeginDrag({start});
    pages->OnEndDrag({start + c.drag});
    EXPECT_EQ(pages->CurrentIndex(), c.page);
    EXPECT_EQ(snaps.size(), c.page == c.from ? 0u : 1u) << "a step past either end raises nothing";
  }
}

TEST_F(SnappingScrollRectTest, SwipeWithThePointerTurnsThePageAndTheNewPageSettles) {
  // The drag begins at 500 (half way, past the drag threshold) and ends at 350: 1.5 inches.
  Drag({650, 500}, {350, 500});
  EXPECT_EQ(pages->CurrentIndex(), 1);
  EXPECT_EQ(snaps.back(), 1);
  StepFrames(90);
  EXPECT_NEAR(PageRect(1)->GetWorldCorners()[0].x, 300, 0.05);

  // A short swipe springs back to the page shown.
  Drag({600, 500}, {560, 500});
  // The whole swipe is 40 px, under the 100 px needed, so the page stays; the frames give the view
  // time to return to 300.
  StepFrames(90);
  EXPECT_EQ(pages->CurrentIndex(), 1);
  EXPECT_NEAR(PageRect(1)->GetWorldCorners()[0].x, 300, 0.05);
}

using ShopToggleBttnTest = EngineTest;

TEST_F(ShopToggleBttnTest, TogglesItsOnObjectAndColoursEveryBorder) {
  auto* button = SceneObject::Create("Tab")->AddComponent<ShopToggleBttn>();
  auto* on = SceneObject::Create("On", button->Owner());
  auto* a = SceneObject::Create("A", button->Owner())->AddComponent<Image>();
  auto* b = SceneObject::Create("B", button->Owner())->AddComponent<Image>();
  button->SetOnSceneObject(on);
  // The null entry checks that SetColor gets past an empty slot and still colours the two real
  // images.
  button->SetBorders({a, b, nullptr});
  button->Toggle(false);
  EXPECT_FALSE(on->ActiveSelf());
  button->Toggle(true);
  EXPECT_TRUE(on->ActiveSelf());
  button->SetColor({1, 0, 0, 1});
  EXPECT_EQ(a->GetColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(b->GetColor(), (Color{1, 0, 0, 1}));
}
