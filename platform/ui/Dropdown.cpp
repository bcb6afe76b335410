/*
 * Keeps a clamped option index in step with a caption and builds a temporary list of rows to pick
 * from. A click reaches Show, which creates a root canvas with a full-screen blocker and one
 * button per option. The blocker's button calls Hide; a row's button calls Choose, which hides the
 * list and then goes through SetValue to the caption and OnValueChanged. The handle in _list is
 * the open state: Show fills it and Hide clears it. Rows are built once per opening, so later
 * option or colour changes appear at the next one.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <climits>
#include <string>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Platform {
namespace {

// Units between the list's edge and its rows, and between a row's edge and its text.
constexpr float kListPadding = 4;
constexpr float kTextInset = 12;

// With the anchors on the parent's corners, the size delta is relative to the parent: an inset of
// 12 makes the rectangle 24 units narrower.
RectTransform* Stretched(SceneObject* object, Vector2 inset) {
  auto* rect = object->GetComponent<RectTransform>();
  if (!rect) rect = object->AddComponent<RectTransform>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({-2 * inset.x, -2 * inset.y});
  rect->SetAnchoredPosition({0, 0});
  return rect;
}

}  // namespace

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) _options.push_back({text});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  _options.clear();
  _value = 0;
  RefreshShownValue();
}

// The inner max keeps the upper bound at 0 for an empty list. With three options 7 becomes 2; with
// none it becomes 0.
int Dropdown::Clamped(int value) const {
  return std::clamp(value, -1, std::max(static_cast<int>(_options.size()) - 1, 0));
}

void Dropdown::SetValue(int value) {
  value = Clamped(value);
  // Compared after clamping, so asking for 7 while already on the last of three options raises no
  // event.
  if (value == _value) return;
  _value = value;
  RefreshShownValue();
  OnValueChanged.Invoke(_value);
}

void Dropdown::SetValueWithoutNotify(int value) {
  _value = Clamped(value);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* caption = _captionText.Get();
  if (!caption) return;
  // The value can be -1, or 0 with no options; both give an empty caption instead of an index out
  // of range.
  const bool shown = _value >= 0 && _value < static_cast<int>(_options.size());
  caption->SetText(shown ? _options[static_cast<std::size_t>(_value)].text : std::string());
}

void Dropdown::SetCaptionText(Text* caption) {
  _captionText = caption;
  RefreshShownValue();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  Show();
}

void Dropdown::Show() {
  if (IsExpanded() || !IsActiveAndEnabled() || !IsInteractable()) return;
  const RectTransform* rect = GetComponent<RectTransform>();
  const Canvas* canvas = Owner()->GetComponentInParent<Canvas>();
  if (!rect || !canvas) {
    Log::Warning(fmt::format("[UI] Dropdown '{}' cannot open its list: it is not under a canvas.", Name()));
    return;
  }
  const Canvas* root = canvas->RootCanvas();
  const float scale = root->ScaleFactor();
  // Tested by subtraction because the sum itself could overflow int.
  const int order = root->SortingOrder() > INT_MAX - kListSortingOffset ? INT_MAX
                                                                         : root->SortingOrder() + kListSortingOffset;

  // Created without a parent, so its canvas is a root and covers the screen wherever the dropdown
  // sits.
  SceneObject* list = SceneObject::Create("Dropdown List");
  auto* listCanvas = list->AddComponent<Canvas>();
  listCanvas->SetScaleFactor(scale);
  listCanvas->SetSortingOrder(order);
  _list.object = list;
  _list.screenWidth = Device::ScreenWidth();
  _list.screenHeight = Device::ScreenHeight();

  // A click that misses the rows lands here and closes the list.
  SceneObject* blocker = SceneObject::Create("Blocker", list);
  Stretched(blocker, {0, 0});
  blocker->AddComponent<Image>()->SetColor({0, 0, 0, 0});
  // The buttons hold a handle, not this, so a click after the dropdown is gone does nothing.
  const Handle<Dropdown> self(this);
  blocker->AddComponent<Button>()->OnClick.Add([self] {
    if (Dropdown* dropdown = self.Get()) dropdown->Hide();
  });

  // The panel: as wide as the dropdown, below it, or above it when the screen ends first.
  const auto corners = rect->GetWorldCorners();
  // World corners are pixels, from the lower left clockwise; dividing by the scale gives list
  // units. At scale 2, corners at 100 and 500 give a width of 200.
  const float width = (corners[3].x - corners[0].x) / scale;
  const float rowHeight = _itemHeight > 0 ? _itemHeight : rect->Rect().height;
  const float height = rowHeight * static_cast<float>(_options.size()) + 2 * kListPadding;
  const float below = corners[0].y / scale;
  const float above = corners[1].y / scale;
  const float screenTop = static_cast<float>(Device::ScreenHeight()) / scale;
  float top = below;
  // Three rows of 40 need 128 units with padding. A dropdown from y 100 to 140 lacks that below,
  // so on a 640-unit screen the top goes to 268.
  if (below - height < 0) {
    if (above + height <= screenTop)
      top = above + height;
    else if (screenTop - above > below)
      top = screenTop;  // fits neither way: from the edge with more room, running past the other
  }

  // Created after the blocker, so the rows are drawn over it and hit first.
  SceneObject* panelObject = SceneObject::Create("List", list);
  auto* panel = panelObject->AddComponent<Image>();
  panel->SetColor(_listColor);
  panel->SetDropShadow(true);
  auto* panelRect = panel->GetRectTransform();
  panelRect->SetAnchorMin({0, 0});
  panelRect->SetAnchorMax({0, 0});
  panelRect->SetPivot({0, 1});
  panelRect->SetSizeDelta({width, height});
  panelRect->SetAnchoredPosition({corners[0].x / scale, top});

  const Text* caption = _captionText.Get();
  for (std::size_t i = 0; i < _options.size(); ++i) {
    SceneObject* item = SceneObject::Create(fmt::format("Item {}: {}", i, _options[i].text), panelObject);
    auto* background = item->AddComponent<Image>();
    background->SetColor(static_cast<int>(i) == _value ? _selectedItemColor : _itemColor);
    auto* itemRect = background->GetRectTransform();
    itemRect->SetAnchorMin({0, 1});
    itemRect->SetAnchorMax({1, 1});
    itemRect->SetPivot({0.5f, 1});
    itemRect->SetSizeDelta({-2 * kListPadding, rowHeight});
    // Measured down from the panel's top edge: with rows of 40, row 2 sits at -84.
    itemRect->SetAnchoredPosition({0, -kListPadding - rowHeight * static_cast<float>(i)});
    const int index = static_cast<int>(i);
    item->AddComponent<Button>()->OnClick.Add([self, index] {
      if (Dropdown* dropdown = self.Get()) dropdown->Choose(index);
    });
    auto* label = SceneObject::Create("Label", item)->AddComponent<Text>(_options[i].text);
    Stretched(label->Owner(), {kTextInset, 0});
    label->SetRaycastTarget(false);
    label->SetColor(_itemTextColor);
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetWrapsLines(false);
    if (caption) {
      label->SetFontSize(caption->FontSize());
      label->SetFontStyle(caption->GetFontStyle());
    }
  }
}

void Dropdown::Hide() {
  SceneObject* list = _list.object.Get();
  if (!list) return;
  // Cleared first, so IsExpanded is already false and a repeated Hide returns early.
  _list.object = nullptr;
  // Gone from drawing and hits at once; deleted at the end of the frame.
  list->SetActive(false);
  Destroy(list);
}

void Dropdown::Choose(int index) {
  // Closed before the value changes, so OnValueChanged handlers find no open list and may call
  // Show again.
  Hide();
  SetValue(index);
}

void Dropdown::Update() {
  if (!IsExpanded()) return;
  // Laid out for the screen it opened on: a new size closes it rather than leave it astray.
  if (Input::GetKeyDown(KeyCode::Escape) || !IsInteractable() || Device::ScreenWidth() != _list.screenWidth ||
      Device::ScreenHeight() != _list.screenHeight)
    Hide();
}

// _list needs no remapping, since copying an OpenList leaves its handle empty.
void Dropdown::RemapReferences(const CloneMap& map) {
  map.Remap(_captionText);
  OnValueChanged.RemapReferences(map);
}

}  // namespace Platform
