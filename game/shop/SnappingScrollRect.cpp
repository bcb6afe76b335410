/*
 * Turns the end of a drag into a change of page. OnBeginDrag stores the pointer position,
 * OnEndDrag measures the way to the release point and asks Snap for a neighbour of _currentIndex,
 * and Snap does the whole switch: buttons, dots, parenting, content, then the event. Creation and
 * a later SetPages both go through SetUpPages and so end in Snap(0).
 */
#include "game/shop/SnappingScrollRect.h"

#include <cmath>

#include "platform/CloneMap.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Parvenza::Ui {

PLATFORM_REGISTER_COMPONENT(SnappingScrollRect, SnappingScrollRect::kFullName)
    .Member("_snapTreshold", &SnappingScrollRect::SnapTreshold, &SnappingScrollRect::SetSnapTreshold);

namespace {

void ShowButtons(Platform::PanelGroup* group, bool shown) {
  if (!group) return;
  group->SetAlpha(shown ? 1.0f : 0.0f);
  group->SetInteractable(shown);
  group->SetBlocksRaycasts(shown);
}

}  // namespace

float SnappingScrollRect::ScreenDpi() {
  const float dpi = Platform::Device::ScreenDpi();
  // Keeps the divisor in OnEndDrag finite and above zero; NaN and infinity take the fallback too.
  return std::isfinite(dpi) && dpi > 0 ? dpi : kReferenceDpi;
}

void SnappingScrollRect::OnCreate() {
  _created = true;
  SetUpPages();
}

void SnappingScrollRect::SetPages(std::vector<ShopPage> pages) {
  _pages = std::move(pages);
  // Before creation the pages are only stored, and OnCreate sets them up later.
  if (_created) SetUpPages();
}

void SnappingScrollRect::SetDots(std::vector<Platform::SceneObject*> dots) {
  _dots.assign(dots.begin(), dots.end());
}

void SnappingScrollRect::SetUpPages() {
  for (ShopPage& page : _pages) ShowButtons(page.bttn.Get(), false);
  Snap(0);
}

void SnappingScrollRect::Snap(int index) {
  // There is no wrap-around: with three pages and page 2 shown, a drag to the left asks for 3 and
  // ends here without an event. An empty page list ends here as well.
  if (index < 0 || index >= static_cast<int>(_pages.size())) return;
  // The old index can lie outside a list that SetPages has just made shorter. Hiding comes before
  // showing, so a snap to the current page leaves its buttons visible.
  if (_currentIndex >= 0 && _currentIndex < static_cast<int>(_pages.size()))
    ShowButtons(_pages[_currentIndex].bttn.Get(), false);
  for (int i = 0; i < static_cast<int>(_dots.size()); ++i)
    if (Platform::SceneObject* dot = _dots[i].Get()) dot->SetActive(i == index);
  _currentIndex = index;
  ShowButtons(_pages[index].bttn.Get(), true);

  Platform::RectTransform* current = _pages[index].uiRect.Get();
  Platform::ScrollRect* view = _scrollRect.Get();
  if (current && view) {
    // The new page moves to the view first because it may still hang from the previous page;
    // parenting that page to it before this would close a loop.
    current->Owner()->SetParent(view->Owner(), true);
    for (int i = 0; i < static_cast<int>(_pages.size()); ++i)
      if (Platform::RectTransform* other = _pages[i].uiRect.Get(); other && i != index)
        other->Owner()->SetParent(current->Owner(), true);
    view->SetContent(current);
  }
  onSnap.Invoke(index);
}

void SnappingScrollRect::OnBeginDrag(const Platform::PointerEventData& pointer) { _startingPosition = pointer.position; }

void SnappingScrollRect::OnEndDrag(const Platform::PointerEventData& pointer) {
  const Platform::Vector2 delta = pointer.position - _startingPosition;
  // At 160 dots per inch a drag of 80 pixels is 0.5 inch and passes the default 0.3, while 40
  // pixels is 0.25 and does not. The length counts vertical movement too, and the negated test
  // also returns on NaN.
  if (!(delta.Magnitude() / ScreenDpi() > _snapTreshold)) return;  // short: the view springs back
  // A drag to the left (or a purely vertical one) turns the page on; to the right, back.
  Snap(delta.x <= 0 ? _currentIndex + 1 : _currentIndex - 1);
}

void SnappingScrollRect::RemapReferences(const Platform::CloneMap& map) {
  map.Remap(_scrollRect);
  for (ShopPage& page : _pages) {
    map.Remap(page.uiRect);
    map.Remap(page.bttn);
  }
  for (auto& dot : _dots) map.Remap(dot);
}

}  // namespace Parvenza::Ui
