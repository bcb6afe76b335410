// Dropdown: a UI control that shows one option of a list in its caption; a click opens the list
// of every option over the whole UI, a click on an option chooses it, a click anywhere else (or
// Escape) closes the list without a change.
//
//   auto* dropdown = object->AddComponent<Platform::Dropdown>();   // on an object with an Image
//   dropdown->SetCaptionText(caption);                // the Text that shows the chosen option
//   dropdown->AddOptions({"Easy", "Normal", "Hard"});
//   dropdown->OnValueChanged.Add([](int index) { ... });
//
// The value is the index of the chosen option, -1 for none (the caption shows nothing), at
// most the last index (0 while there are no options). OnValueChanged carries every change of
// the value, by a click on an option or SetValue.
//
// The open list is a scene object of its own: a root overlay canvas drawn and hit over every
// other canvas, at the scale of the dropdown's canvas, holding a see-through blocker over the
// whole screen and the list panel below the dropdown (above it when there is no room below).
// It is built from the options when the list opens and destroyed when it closes, and closes
// by itself when the dropdown is disabled or the screen changes size. The list has no scrolling:
// a list taller than the screen runs past its edge. Main-thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/SceneObject.h"
#include "platform/rendering/Color.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace Platform {

class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
  };
  // How far above its dropdown's canvas the open list is sorted.
  static constexpr int kListSortingOffset = 30000;

  Dropdown() = default;
  // A clone has the options, value and wiring, never an open list.
  Dropdown(const Dropdown&) = default;

  const std::vector<OptionData>& Options() const { return _options; }
  void AddOptions(const std::vector<std::string>& texts);
  // No options and the value 0 (so options added next show the first).
  void ClearOptions();

  int Value() const { return _value; }
  // Clamped to -1 .. the last index; raises OnValueChanged on a change.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  // Shows the chosen option's text in the caption.
  void RefreshShownValue();

  // The Text that shows the chosen option; may be none.
  Text* CaptionText() const { return _captionText.Get(); }
  void SetCaptionText(Text* caption);

  // ---- the list ----

  bool IsExpanded() const { return _list.object.Get() != nullptr; }
  // Opens the list (when active, enabled and interactable and under a canvas); nothing when open.
  void Show();
  // Closes it; nothing when closed.
  void Hide();
  // The open list's root object (a canvas), or nullptr.
  SceneObject* List() const { return _list.object.Get(); }

  // UI units of one option's row; 0 (the default): the dropdown's own height.
  float ItemHeight() const { return _itemHeight; }
  void SetItemHeight(float height) { _itemHeight = height > 0 ? height : 0; }
  Color ListColor() const { return _listColor; }
  void SetListColor(Color color) { _listColor = color; }
  Color ItemColor() const { return _itemColor; }
  void SetItemColor(Color color) { _itemColor = color; }
  // The row of the chosen option.
  Color SelectedItemColor() const { return _selectedItemColor; }
  void SetSelectedItemColor(Color color) { _selectedItemColor = color; }
  Color ItemTextColor() const { return _itemTextColor; }
  void SetItemTextColor(Color color) { _itemTextColor = color; }

  void OnPointerClick(const PointerEventData& pointer) override;
  void Update() override;
  void OnDisable() override { Hide(); }
  void RemapReferences(const CloneMap& map) override;

  UIEvent<int> OnValueChanged;

 private:
  // The open list, which a copy never shares.
  struct OpenList {
    OpenList() = default;
    OpenList(const OpenList&) {}
    OpenList& operator=(const OpenList&) {
      object = nullptr;
      return *this;
    }
    Handle<SceneObject> object;
    int screenWidth = 0;
    int screenHeight = 0;
  };

  void Choose(int index);
  int Clamped(int value) const;

  std::vector<OptionData> _options;
  int _value = 0;
  Handle<Text> _captionText;
  float _itemHeight = 0;
  Color _listColor{0.97f, 0.97f, 0.98f, 1};
  Color _itemColor{0.97f, 0.97f, 0.98f, 1};
  Color _selectedItemColor{0.8f, 0.88f, 1.0f, 1};
  Color _itemTextColor{0.1f, 0.1f, 0.15f, 1};
  OpenList _list;
};

}  // namespace Platform
