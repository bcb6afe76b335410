// SnappingScrollRect: a scroll view turned into a row of pages. A horizontal drag longer than a
// threshold (in inches on the screen) moves one page on (to the left) or back (to the right);
// each snap raises onSnap with the page shown. Each page has its own action buttons, shown only
// while it is the current page, and a dot of the page indicator.
//
//   auto* pages = viewObject->AddComponent<Parvenza::Ui::SnappingScrollRect>();
//   pages->SetScrollRect(view); pages->SetPages({{coinsRect, coinsButtons}, {adRect, adButtons}});
//   pages->onSnap.Add([](int page) { ... });
//
// A snap makes the new page the scroll view's content and hangs the other pages from it (world
// positions kept): the view's elastic bounds then pull the new page onto the viewport, the
// others following. Put it on the scroll view's object: drags go to the first object with drag
// handlers, and both need them. Main thread only.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/ui/EventSystem.h"

namespace Platform {
class PanelGroup;
class RectTransform;
class ScrollRect;
class SceneObject;
}  // namespace Platform

namespace Parvenza::Ui {

class SnappingScrollRect : public Platform::Component,
                           public Platform::IBeginDragHandler,
                           public Platform::IEndDragHandler {
 public:
  static constexpr const char* kFullName = "Parvenza.Ui.SnappingScrollRect";
  // Dots per inch assumed when the screen reports none (desktops, some emulators): the density
  // at which one UI pixel of a phone layout is one physical pixel.
  static constexpr float kReferenceDpi = 160;
  static constexpr float kDefaultSnapTreshold = 0.3f;  // inches

  struct ShopPage {
    Platform::Handle<Platform::RectTransform> uiRect;  // the page's content
    Platform::Handle<Platform::PanelGroup> bttn;       // its own buttons, shown while current
  };

  SnappingScrollRect() = default;
  // A clone takes the authored data, not the run-time listeners of onSnap.
  SnappingScrollRect(const SnappingScrollRect& other)
      : Component(other),
        _scrollRect(other._scrollRect),
        _pages(other._pages),
        _dots(other._dots),
        _snapTreshold(other._snapTreshold) {}

  // Raised with the page index after each snap. Run-time handlers are not cloned.
  Platform::Event<int> onSnap;

  void SetScrollRect(Platform::ScrollRect* scrollRect) { _scrollRect = scrollRect; }
  Platform::ScrollRect* GetScrollRect() const { return _scrollRect.Get(); }
  // Given after creation, the pages are set up as at creation: every page's buttons hidden, then
  // page 0 shown.
  void SetPages(std::vector<ShopPage> pages);
  const std::vector<ShopPage>& Pages() const { return _pages; }
  void SetDots(std::vector<Platform::SceneObject*> dots);
  float SnapTreshold() const { return _snapTreshold; }
  void SetSnapTreshold(float inches) { _snapTreshold = inches; }
  int CurrentIndex() const { return _currentIndex; }

  // Shows the page (again when it is the current one); an index out of range does nothing.
  void Snap(int index);

  void OnBeginDrag(const Platform::PointerEventData& pointer) override;
  void OnEndDrag(const Platform::PointerEventData& pointer) override;

  // The screen's dots per inch, or kReferenceDpi when it reports none (0, negative or unreadable).
  static float ScreenDpi();

  void RemapReferences(const Platform::CloneMap& map) override;

 protected:
  void OnCreate() override;

 private:
  void SetUpPages();

  Platform::Handle<Platform::ScrollRect> _scrollRect;
  std::vector<ShopPage> _pages;
  std::vector<Platform::Handle<Platform::SceneObject>> _dots;
  float _snapTreshold = kDefaultSnapTreshold;
  Platform::Vector2 _startingPosition;
  int _currentIndex = 0;
  bool _created = false;
};

}  // namespace Parvenza::Ui
