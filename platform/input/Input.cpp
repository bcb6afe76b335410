/*
 * Collects pointer, key and text events as they arrive and turns them into one view that stays the
 * same for a whole frame. The Feed functions write the fed and pending fields; BeginFrame moves
 * these into the frame fields that the queries read. It must run once per frame, since each call
 * uses up the pending events. One primary pointer drives press, hold and drag, while further
 * pointers only add to the touch count.
 */
#include "platform/Input.h"

#include <fmt/format.h>

#include <bitset>
#include <cmath>
#include <vector>

#include "platform/Log.h"

namespace Platform::Input {

namespace {

constexpr int kNoPointer = -1;

struct State {
  // Fed since the last frame.
  std::vector<int> pointersDown;  // ids down now (fed state)
  int primary = kNoPointer;       // id of the primary pointer while it is down
  // Pending flags outlive the event, so a tap that starts and ends between two frames is still
  // reported.
  bool pendingPress = false;
  bool pendingRelease = false;
  Vector2 fedPosition;
  // Kept apart from fedPosition because the pointer may move on after the press but before the
  // frame begins.
  Vector2 fedPressPosition;
  std::bitset<kMaxKeys> keysDown;  // fed state
  std::bitset<kMaxKeys> pendingKeyDown;
  std::bitset<kMaxKeys> pendingKeyUp;
  std::string pendingText;

  // The frame's view.
  bool pressed = false;
  bool held = false;
  bool released = false;
  Vector2 position;
  Vector2 previousPosition;
  Vector2 pressPosition;
  int touchCount = 0;
  bool dragging = false;
  bool dragStarted = false;
  bool dragEnded = false;
  float dragThreshold = kDefaultDragThreshold;
  std::bitset<kMaxKeys> keys;
  std::bitset<kMaxKeys> keysPressed;
  std::bitset<kMaxKeys> keysReleased;
  std::string text;
};

State& S() {
  static State state;
  return state;
}

int KeyIndex(KeyCode key) {
  int k = static_cast<int>(key);
  // Key code 0 and codes outside the bitsets give -1, which the callers treat as a key that is
  // never down.
  return k > 0 && k < kMaxKeys ? k : -1;
}

void RemoveId(std::vector<int>& ids, int id) {
  // Stopping at the first match is enough, because FeedPointerDown never adds an id twice.
  for (auto it = ids.begin(); it != ids.end(); ++it)
    if (*it == id) {
      ids.erase(it);
      return;
    }
}

}  // namespace

bool PointerPressed() { return S().pressed; }
bool PointerHeld() { return S().held; }
bool PointerReleased() { return S().released; }
Vector2 PointerPosition() { return S().position; }
Vector2 PointerDelta() { return S().position - S().previousPosition; }
Vector2 PressPosition() { return S().pressPosition; }
int TouchCount() { return S().touchCount; }
bool IsDragging() { return S().dragging; }
bool DragStarted() { return S().dragStarted; }
bool DragEnded() { return S().dragEnded; }
float DragThreshold() { return S().dragThreshold; }

void SetDragThreshold(float pixels) {
  if (!std::isfinite(pixels) || pixels < 0) {
    Log::Error(fmt::format("[Input] Drag threshold {} refused: it must be a finite number >= 0; "
                           "it stays {}.",
                           pixels, S().dragThreshold));
    return;
  }
  S().dragThreshold = pixels;
}

bool GetKey(KeyCode key) {
  int k = KeyIndex(key);
  return k >= 0 && S().keys[k];
}
bool GetKeyDown(KeyCode key) {
  int k = KeyIndex(key);
  return k >= 0 && S().keysPressed[k];
}
bool GetKeyUp(KeyCode key) {
  int k = KeyIndex(key);
  return k >= 0 && S().keysReleased[k];
}
bool AnyKeyDown() { return S().keysPressed.any() || S().pressed; }
const std::string& InputString() { return S().text; }

void FeedPointerDown(int id, Vector2 position) {
  State& s = S();
  for (int down : s.pointersDown)
    if (down == id) return;  // already down: a repeated down is noise from the window
  s.pointersDown.push_back(id);
  // A second finger is counted as a touch but does not take over the press or position of the
  // first.
  if (s.primary != kNoPointer) return;
  s.primary = id;
  s.pendingPress = true;
  s.fedPosition = s.fedPressPosition = position;
}

void FeedPointerMove(int id, Vector2 position) {
  State& s = S();
  // The mouse moves while no button is down; a finger only counts while it is the primary one.
  if (s.primary == id || (s.primary == kNoPointer && id == 0)) s.fedPosition = position;
}

void FeedPointerUp(int id, Vector2 position) {
  State& s = S();
  bool wasDown = false;
  for (int down : s.pointersDown) wasDown |= down == id;
  // A release can arrive for a pointer that ReleaseAll has already dropped; it must not be
  // reported twice.
  if (!wasDown) return;
  RemoveId(s.pointersDown, id);
  if (s.primary != id) return;
  // Fingers still down are not promoted: the next pointer to go down becomes the primary one.
  s.primary = kNoPointer;
  s.pendingRelease = true;
  s.fedPosition = position;
}

void FeedKeyDown(KeyCode key) {
  int k = KeyIndex(key);
  if (k < 0 || S().keysDown[k]) return;  // key repeat is not a new press
  S().keysDown[k] = true;
  S().pendingKeyDown[k] = true;
}

void FeedKeyUp(KeyCode key) {
  int k = KeyIndex(key);
  if (k < 0 || !S().keysDown[k]) return;
  S().keysDown[k] = false;
  S().pendingKeyUp[k] = true;
}

void FeedText(std::string_view utf8) { S().pendingText.append(utf8); }

void WarpPointer(Vector2 position) {
  // Setting all three positions makes PointerDelta read 0, so the jump does not look like
  // movement.
  S().fedPosition = S().position = S().previousPosition = position;
}

void ReleaseAll() {
  State& s = S();
  // Releases are left pending like ordinary ones, so the next frame reports them and ends a
  // running drag.
  if (s.primary != kNoPointer) s.pendingRelease = true;
  s.primary = kNoPointer;
  s.pointersDown.clear();
  for (int k = 0; k < kMaxKeys; ++k)
    if (s.keysDown[k]) s.pendingKeyUp[k] = true;
  s.keysDown.reset();
}

void BeginFrame() {
  State& s = S();
  // Must come before the new position is taken, or the delta would always be 0.
  s.previousPosition = s.position;
  s.position = s.fedPosition;
  s.pressed = s.pendingPress;
  s.released = s.pendingRelease;
  // Taken from the live state: a tap within one frame gives pressed and released both true and
  // held false.
  s.held = s.primary != kNoPointer;
  if (s.pressed) s.pressPosition = s.fedPressPosition;
  s.touchCount = static_cast<int>(s.pointersDown.size());
  s.pendingPress = s.pendingRelease = false;

  // A drag is judged from the press position; it ends with the release.
  bool wasDragging = s.dragging && !s.pressed;
  s.dragStarted = false;
  s.dragEnded = false;
  if (s.held) {
    // With a threshold of 10 and a press at (0, 0), reaching (6, 0) starts nothing and (6, 8), at
    // distance 10, starts the drag. The last condition keeps a threshold of 0 from starting a drag
    // without movement.
    if (!wasDragging && Vector2::Distance(s.position, s.pressPosition) >= s.dragThreshold &&
        s.dragThreshold >= 0 && s.position != s.pressPosition) {
      s.dragStarted = true;
      wasDragging = true;
    }
    s.dragging = wasDragging;
  } else {
    // True for one frame only, because `dragging` is cleared next and the following frame finds no
    // drag to end.
    s.dragEnded = wasDragging;
    s.dragging = false;
  }

  s.keysPressed = s.pendingKeyDown;
  s.keysReleased = s.pendingKeyUp;
  // A key pressed and released before the same frame is seen down in it.
  s.keys = s.keysDown | s.pendingKeyDown;
  s.pendingKeyDown.reset();
  s.pendingKeyUp.reset();
  s.text = std::move(s.pendingText);
  // A moved-from string has unspecified contents, so it is cleared before new text is appended.
  s.pendingText.clear();
}

#ifdef PARVENZA_TEST_HOOKS
void ResetForTests() { S() = State{}; }
#endif

}  // namespace Platform::Input
