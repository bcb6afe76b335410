/*
 * Edits one line of text held as code points, with a UTF-8 copy kept beside it for callers, events
 * and the shown label. Incoming text passes Sanitised, then reaches _chars through Assign (the
 * whole text) or Insert (in place of the selection); both cut to the character limit, and
 * TextChanged then refreshes all that depends on the characters. One static handle names the
 * focused field, and Update does nothing on the others. On the focused one it takes the pointer
 * first, then typed text, then keys, so a press moves the caret before that frame's characters go
 * in.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace Platform {
namespace {

// The field with the focus. Never destroyed, as the event systems' list: fields still in the
// scene at exit are deleted by the engine's own static teardown.
Handle<InputField>& Focused() {
  static auto* focused = new Handle<InputField>;
  return *focused;
}

// Shared by all fields, and empty until SetGlyphAdvance installs a function; GlyphAdvance tests
// for that.
InputField::AdvanceFunction& Advance() {
  static auto* advance = new InputField::AdvanceFunction;
  return *advance;
}

// Strict UTF-8: a stray continuation byte, a truncated, overlong or surrogate sequence, or a
// code point past U+10FFFF is one bad byte, skipped and counted.
std::u32string Decode(const std::string& utf8, int& badBytes) {
  std::u32string out;
  out.reserve(utf8.size());
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = byte(i);
    // The lead byte's high bits give the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx
    // 4. 0 marks a byte that cannot start a sequence.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Checked before the loop below, so that it never reads past the end of the string.
    bool good = length > 0 && i + length <= utf8.size();
    // The mask keeps the lead's payload bits, and each continuation byte adds six more: E2 82 AC
    // starts as 2, becomes 0x82, then 0x20AC.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; good && k < length; ++k) {
      const unsigned char c = byte(i + k);
      good = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point that needs each length, indexed by length; anything lower is overlong.
    // C0 80 decodes to 0, below 0x80, and is refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    good = good && cp >= kSmallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!good) {
      ++badBytes;
      // Only one byte is skipped, as the next may start a good character: E2 41 counts one bad
      // byte and keeps the 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

// Makes no range checks of its own: what _chars holds came through Decode, which lets in no
// surrogate and nothing past U+10FFFF.
std::string Encode(const std::u32string& chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// U+0000 to U+001F, and U+007F to U+009F. Tab and line feed are among them.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// UTF-16 code units of a character: the unit the character limit counts in.
int Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// Counts from inclusive to exclusive; an empty range gives 0.
int Units(const std::u32string& chars, std::size_t from, std::size_t to) {
  int units = 0;
  for (std::size_t i = from; i < to; ++i) units += Units(chars[i]);
  return units;
}

// Decoded text without control characters; what was dropped is logged against the field.
std::u32string Sanitised(const std::string& utf8, const InputField& field, const char* what) {
  int badBytes = 0;
  std::u32string chars = Decode(utf8, badBytes);
  const std::size_t before = chars.size();
  // Filtered after decoding, because U+0080 to U+009F take two bytes in UTF-8 and can only be told
  // apart as code points.
  std::erase_if(chars, IsControl);
  const std::size_t controls = before - chars.size();
  if (badBytes > 0)
    Log::Warning(fmt::format("[UI] Input field '{}' dropped {} byte(s) of {} that are not UTF-8.", field.Name(),
                             badBytes, what));
  if (controls > 0)
    Log::Warning(fmt::format("[UI] Input field '{}' dropped {} control character(s) of {}: it holds one line.",
                             field.Name(), controls, what));
  return chars;
}

}  // namespace

void InputField::SetGlyphAdvance(AdvanceFunction advance) { Advance() = std::move(advance); }

float InputField::GlyphAdvance(char32_t codePoint, int pixelSize, bool bold) {
  if (const AdvanceFunction& advance = Advance()) return advance(codePoint, pixelSize, bold);
  // At 20 pixels this gives 11, bold or not.
  return 0.55f * static_cast<float>(pixelSize);
}

void InputField::SetText(const std::string& text) {
  if (Assign(Sanitised(text, *this, "the text set"))) TextChanged(true);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  if (Assign(Sanitised(text, *this, "the text set"))) TextChanged(false);
}

void InputField::SetCharacterLimit(int limit) {
  if (limit < 0) {
    Log::Error(fmt::format("[UI] Character limit {} refused for input field '{}': it must be 0 (none) or more; "
                           "it stays {}.",
                           limit, Name(), _characterLimit));
    return;
  }
  _characterLimit = limit;
  // Passes a copy of the present text back through Assign to apply the new limit; if it still
  // fits, nothing changes and no event is raised.
  if (Assign(_chars)) TextChanged(true);
}

// Cuts between whole characters, never inside a surrogate pair: with a limit of 3, "ab" followed
// by U+1F600 keeps "ab", since the third character would bring the count to 4.
bool InputField::Assign(std::u32string chars) {
  if (_characterLimit > 0) {
    int units = 0;
    std::size_t keep = 0;
    while (keep < chars.size() && units + Units(chars[keep]) <= _characterLimit) units += Units(chars[keep++]);
    chars.resize(keep);
  }
  // Both ends are clamped to the new length before chars is moved from, as its size means nothing
  // afterwards.
  _selectionAnchor = std::min(_selectionAnchor, static_cast<int>(chars.size()));
  _selectionFocus = std::min(_selectionFocus, static_cast<int>(chars.size()));
  if (chars == _chars) return false;
  _chars = std::move(chars);
  return true;
}

// Listeners run last, so one that reads GetText or the label finds the new text.
void InputField::TextChanged(bool notify) {
  _text = Encode(_chars);
  ShowText();
  RestartBlink();
  if (notify) OnValueChanged.Invoke(_text);
}

void InputField::ShowText() {
  if (Text* text = _textComponent.Get()) text->SetText(_text);
  if (Graphic* placeholder = _placeholder.Get()) placeholder->SetEnabled(_chars.empty());
}

void InputField::SetTextComponent(Text* text) {
  _textComponent = text;
  if (text) text->SetWrapsLines(false);
  // Fills the new component at once rather than at the next edit.
  ShowText();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
  _placeholder = placeholder;
  ShowText();
}

bool InputField::IsFocused() const { return Focused().Get() == this; }

void InputField::ActivateInputField() {
  if (IsFocused() || !IsActiveAndEnabled() || !IsInteractable()) return;
  // The other field's OnEndEdit listeners run here, before this field takes the focus.
  if (InputField* other = Focused().Get()) other->DeactivateInputField();
  Focused() = this;
  _textAtFocus = _text;
  _selectingByPointer = false;
  SetSelection(0, CharacterCount());
}

void InputField::DeactivateInputField() {
  if (!IsFocused()) return;
  // Cleared before the event, so a listener that deactivates or disables this field meets the
  // guard above and OnEndEdit is not raised twice.
  Focused() = nullptr;
  _selectingByPointer = false;
  OnEndEdit.Invoke(_text);
}

int InputField::ClampPosition(int position) const { return std::clamp(position, 0, CharacterCount()); }

void InputField::SetCaretPosition(int position) { SetSelection(position, position); }

// Clamps both ends, so callers such as the arrow keys may pass -1 or one past the end.
void InputField::SetSelection(int anchor, int focus) {
  _selectionAnchor = ClampPosition(anchor);
  _selectionFocus = ClampPosition(focus);
  RestartBlink();
}

void InputField::SetCaretBlinkRate(float blinksPerSecond) {
  if (!std::isfinite(blinksPerSecond) || blinksPerSecond < 0) {
    Log::Error(fmt::format("[UI] Caret blink rate {} refused for input field '{}': it must be a number >= 0; "
                           "it stays {}.",
                           blinksPerSecond, Name(), _caretBlinkRate));
    return;
  }
  _caretBlinkRate = blinksPerSecond;
}

void InputField::RestartBlink() { _blinkStart = Time::UnscaledTime(); }

bool InputField::CaretVisible() const {
  if (!IsFocused()) return false;
  if (_caretBlinkRate <= 0) return true;
  const double period = 1.0 / _caretBlinkRate;
  // At the default rate of 0.85 a period is about 1.18 s and the caret shows for the first 0.59 s.
  // A rate of 0 has already returned, which keeps the division above defined.
  return std::fmod(std::max(Time::UnscaledTime() - _blinkStart, 0.0), period) < period / 2;
}

// Measures the line again character by character, brings the point into the text's own space, and
// returns the first boundary whose following glyph has its middle to the right of the point.
int InputField::PositionAt(Vector2 screenPoint) const {
  const Text* text = _textComponent.Get();
  const RectTransform* rect = text ? text->GetRectTransform() : nullptr;
  if (!rect || _chars.empty()) return 0;
  const Rect local = rect->Rect();
  if (!(local.width > 0)) return 0;
  const auto corners = rect->GetWorldCorners();
  // As the renderer rasters the text: overlay texts at their screen size, world-space ones at
  // two pixels a unit. Widths below are in raster pixels, then back in units.
  const Canvas* canvas = text->GetCanvas();
  const bool world = canvas && canvas->RootCanvas()->Mode() == RenderMode::WorldSpace;
  const float unitScale = (corners[3] - corners[0]).Magnitude() / local.width;
  const float rasterScale = world ? 2.0f : unitScale;
  if (!(rasterScale > 0) || !std::isfinite(rasterScale)) return 0;
  // Rounding to a whole pixel size changes the widths, so it is repeated here: size 15 at scale
  // 1.5 is 22.5, measured at 23, and the advances are then divided by the unrounded 1.5.
  const int pixelSize = std::clamp(static_cast<int>(std::lround(text->FontSize() * rasterScale)), 4, 400);
  const bool bold = text->GetFontStyle() == FontStyle::Bold;
  std::vector<float> advances;
  advances.reserve(_chars.size());
  float lineWidth = 0;
  for (char32_t c : _chars) {
    advances.push_back(GlyphAdvance(c, pixelSize, bold) / rasterScale);
    lineWidth += advances.back();
  }
  const int column = static_cast<int>(text->Alignment()) % 3;
  const float start = local.XMin() + (column == 0 ? 0 : column == 1 ? (local.width - lineWidth) / 2 : local.width - lineWidth);
  const float x = text->Transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0}).x - start;
  float pen = 0;
  for (std::size_t i = 0; i < advances.size(); ++i) {
    // With two glyphs 10 wide, x = 4 gives 0, x = 6 gives 1 and x = 15 gives 2.
    if (x < pen + advances[i] / 2) return static_cast<int>(i);
    pen += advances[i];
  }
  return CharacterCount();
}

// Typing and deleting share this path: an empty chars just removes the selection.
void InputField::Insert(const std::u32string& chars) {
  const auto from = static_cast<std::size_t>(std::min(_selectionAnchor, _selectionFocus));
  const auto to = static_cast<std::size_t>(std::max(_selectionAnchor, _selectionFocus));
  std::size_t take = chars.size();
  if (_characterLimit > 0) {
    // The selected characters are about to go, so their units count as free: a limit of 5 with 4
    // units held, 2 of them selected, leaves room for 3.
    int room = _characterLimit - (Units(_chars, 0, _chars.size()) - Units(_chars, from, to));
    take = 0;
    while (take < chars.size() && Units(chars[take]) <= room) room -= Units(chars[take++]);
  }
  // Nothing to add and nothing to remove: no event, and the blink is not restarted.
  if (take == 0 && from == to) return;
  _chars.replace(from, to - from, chars, 0, take);
  const int caret = static_cast<int>(from + take);
  _selectionAnchor = _selectionFocus = caret;
  TextChanged(true);
}

void InputField::DeleteSelection() { Insert({}); }

void InputField::HandleKeys() {
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  const int from = std::min(_selectionAnchor, _selectionFocus);
  const int to = std::max(_selectionAnchor, _selectionFocus);
  if (Input::GetKeyDown(KeyCode::Backspace)) {
    if (HasSelection()) {
      DeleteSelection();
    } else if (_selectionFocus > 0) {
      // With no selection, the character before the caret is selected first and then removed as
      // one; at position 0 there is none.
      _selectionAnchor = _selectionFocus - 1;
      DeleteSelection();
    }
  } else if (Input::GetKeyDown(KeyCode::Delete)) {
    if (HasSelection()) {
      DeleteSelection();
    } else if (_selectionFocus < CharacterCount()) {
      // The same for the character after the caret.
      _selectionAnchor = _selectionFocus + 1;
      DeleteSelection();
    }
  }
  // Shift moves the caret alone, growing the selection; without it a selection collapses to
  // the side the arrow points at before the caret moves on.
  if (Input::GetKeyDown(KeyCode::LeftArrow)) {
    if (shift)
      SetSelection(_selectionAnchor, _selectionFocus - 1);
    else
      SetCaretPosition(HasSelection() ? from : _selectionFocus - 1);
  } else if (Input::GetKeyDown(KeyCode::RightArrow)) {
    if (shift)
      SetSelection(_selectionAnchor, _selectionFocus + 1);
    else
      SetCaretPosition(HasSelection() ? to : _selectionFocus + 1);
  }
}

void InputField::Update() {
  if (!IsFocused()) return;
  // A field can stop being interactable while it has the focus; the edit then ends with the text
  // as it stands.
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  if (Input::PointerPressed()) {
    const Vector2 press = Input::PressPosition();
    const EventSystem* events = EventSystem::Current();
    const RectTransform* rect = GetComponent<RectTransform>();
    // With an event system the press must land on this object as the click target, not merely
    // inside its rectangle; without one the rectangle alone decides.
    const bool inside = events ? events->ClickTargetAt(press) == Owner()
                               : rect && rect->ContainsWorldPoint({press.x, press.y, 0});
    if (!inside) {
      DeactivateInputField();
      return;
    }
    _selectingByPointer = true;
    // Sets both ends of the selection; the drag below moves only the focus, so the anchor stays
    // where the press went down.
    SetCaretPosition(PositionAt(press));
  }
  if (_selectingByPointer) {
    if (Input::PointerHeld()) SetSelection(_selectionAnchor, PositionAt(Input::PointerPosition()));
    if (!Input::PointerHeld()) _selectingByPointer = false;
  }
  if (const std::string& typed = Input::InputString(); !typed.empty()) Insert(Sanitised(typed, *this, "typed text"));
  HandleKeys();
  if (Input::GetKeyDown(KeyCode::Escape)) {
    // Escape takes the edit back: the text it had when the focus came.
    if (Assign(Sanitised(_textAtFocus, *this, "the text at focus"))) TextChanged(true);
    // Comes after the restore, so OnEndEdit carries the restored text.
    DeactivateInputField();
  } else if (Input::GetKeyDown(KeyCode::Return)) {
    DeactivateInputField();
  }
}

void InputField::OnPointerClick(const PointerEventData& pointer) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  if (!IsFocused()) {
    ActivateInputField();
    // Returns here to keep the whole text selected, as ActivateInputField left it.
    return;
  }
  SetCaretPosition(PositionAt(pointer.position));
}

// Does nothing unless this field has the focus.
void InputField::OnDisable() { DeactivateInputField(); }

// The defaulted copy constructor copies the handles as they are, so each reference a clone holds
// has to go through the map; a new handle or event member needs a line here too.
void InputField::RemapReferences(const CloneMap& map) {
  map.Remap(_textComponent);
  map.Remap(_placeholder);
  OnValueChanged.RemapReferences(map);
  OnEndEdit.RemapReferences(map);
}

}  // namespace Platform
