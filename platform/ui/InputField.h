// InputField: a one-line text box the player types into (the player's name, the inspector's
// values). A click gives it the focus and selects all its text, so typing replaces it; a click
// in the focused field puts the caret there and a drag selects. While focused it takes the typed
// text of Input, Backspace, Delete and the arrows (with Shift: they select); Enter ends the edit,
// Escape ends it with the text it had when it took the focus, a press anywhere else ends it too.
//
//   auto* field = object->AddComponent<Platform::InputField>();   // on an object with an Image
//   field->SetTextComponent(label);          // the Text that shows what is typed
//   field->SetPlaceholder(hint);             // shown while the text is empty
//   field->SetCharacterLimit(12);
//   field->OnEndEdit.AddPersistent(menus, &Menus::SetPlayerName);
//
// OnValueChanged carries every change of the text (typing, deleting, SetText); OnEndEdit carries
// the text whenever the field loses the focus (Enter, Escape, a press elsewhere, another field
// taking the focus, DeactivateInputField, the field disabled). One field has the focus at a time.
//
// Positions (caret, selection) count characters (Unicode code points) from the start of the
// text. The character limit counts UTF-16 code units, as the text lengths of the rest of the
// system do: a character beyond the Basic Multilingual Plane takes two. Typed text that is not
// UTF-8, and control characters, never reach the text. Main-thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/rendering/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace Platform {

class InputField : public Selectable {
 public:
  // Blinks of the caret per second (0: always shown).
  static constexpr float kDefaultCaretBlinkRate = 0.85f;

  InputField() = default;
  // A clone has the settings and persistent calls, never the focus.
  InputField(const InputField&) = default;

  const std::string& GetText() const { return _text; }
  // Sets the text, cut to the character limit (bytes that are not UTF-8, line breaks and other
  // control characters dropped, with a warning); raises OnValueChanged when it changed. The
  // caret goes to the end when it was past it.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  // 0: no limit; UTF-16 code units. A negative limit is refused with an error. Lowering it cuts
  // the text (with OnValueChanged).
  int CharacterLimit() const { return _characterLimit; }
  void SetCharacterLimit(int limit);

  // The Text that shows the text; it is made single-line. May be none.
  Text* TextComponent() const { return _textComponent.Get(); }
  void SetTextComponent(Text* text);
  // The graphic enabled while the text is empty (a hint in grey); may be none.
  Graphic* Placeholder() const { return _placeholder.Get(); }
  void SetPlaceholder(Graphic* placeholder);

  // ---- focus and editing ----

  bool IsFocused() const;
  // Takes the focus (when active, enabled and interactable) with all the text selected.
  void ActivateInputField();
  // Gives up the focus (with OnEndEdit); nothing when it has none.
  void DeactivateInputField();

  // Where typing goes, 0 .. character count. Setting it collapses the selection there.
  int CaretPosition() const { return _selectionFocus; }
  void SetCaretPosition(int position);
  // The selected characters run from the anchor to the focus (the caret), either way round.
  int SelectionAnchorPosition() const { return _selectionAnchor; }
  int SelectionFocusPosition() const { return _selectionFocus; }
  void SetSelection(int anchor, int focus);
  bool HasSelection() const { return _selectionAnchor != _selectionFocus; }
  // The number of characters (code points) of the text.
  int CharacterCount() const { return static_cast<int>(_chars.size()); }

  // ---- the caret's look, read by the renderer ----

  float CaretBlinkRate() const { return _caretBlinkRate; }
  // Finite and >= 0; another value is refused with an error.
  void SetCaretBlinkRate(float blinksPerSecond);
  // UI units.
  float CaretWidth() const { return _caretWidth; }
  void SetCaretWidth(float width) { _caretWidth = width > 0 ? width : 1; }
  Color CaretColor() const { return _caretColor; }
  void SetCaretColor(Color color) { _caretColor = color; }
  Color SelectionColor() const { return _selectionColor; }
  void SetSelectionColor(Color color) { _selectionColor = color; }
  // Whether the caret shows now: focused, and in the lit half of the blink (it stays lit for a
  // moment after each edit or move, as the blink starts again).
  bool CaretVisible() const;

  // The character boundary nearest to a screen point, as the text component lays the line out
  // (its alignment, font size and the glyph widths of GlyphAdvance); 0 without a text component.
  int PositionAt(Vector2 screenPoint) const;

  // Glyph widths: how far the pen moves for a character at a pixel size. The window installs
  // its font's; without one, every character is 0.55 of the size wide.
  using AdvanceFunction = std::function<float(char32_t codePoint, int pixelSize, bool bold)>;
  static void SetGlyphAdvance(AdvanceFunction advance);
  static float GlyphAdvance(char32_t codePoint, int pixelSize, bool bold);

  void OnPointerClick(const PointerEventData& pointer) override;
  void Update() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  UIEvent<std::string> OnValueChanged;
  UIEvent<std::string> OnEndEdit;

 private:
  // Replaces the selection with the characters (as many as the limit lets in).
  void Insert(const std::u32string& chars);
  void DeleteSelection();
  // Sets the characters from sanitised ones, cut to the limit; true when the text changed.
  bool Assign(std::u32string chars);
  void TextChanged(bool notify);
  void ShowText();
  void RestartBlink();
  void EndEdit();
  void HandleKeys();
  int ClampPosition(int position) const;

  std::u32string _chars;
  std::string _text;  // _chars as UTF-8
  int _characterLimit = 0;
  Handle<Text> _textComponent;
  Handle<Graphic> _placeholder;
  int _selectionAnchor = 0;
  int _selectionFocus = 0;
  float _caretBlinkRate = kDefaultCaretBlinkRate;
  float _caretWidth = 2;
  Color _caretColor{0.1f, 0.1f, 0.15f, 1};
  Color _selectionColor{0.65f, 0.8f, 1.0f, 0.75f};
  // Unscaled time the blink last started from.
  double _blinkStart = 0;
  // The text when the focus came, for Escape.
  std::string _textAtFocus;
  // A press in the focused field drags a selection out from where it went down.
  bool _selectingByPointer = false;
};

}  // namespace Platform
