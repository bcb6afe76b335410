// Input: the primary pointer (the mouse, or the first finger down on a touch screen), drags,
// keys and typed text, as the frame sees them. The window feeds it; tests and the headless
// driver feed it the same way. What is fed between two frames is seen by the next frame:
// Engine::Step latches it before any component runs, so every component of a frame reads the
// same state.
//
//   Platform::Input::FeedPointerDown(0, {100, 200});   // the window, a test or a driver
//   Platform::Engine::Step();
//   if (Platform::Input::PointerPressed()) StartLoading();   // in a component's Update
//
// Positions are screen pixels with the origin at the lower-left corner (as the UI's). A press
// and a release fed before the same frame are both seen in it (a tap shorter than a frame).
// Main-thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/Math.h"

namespace Platform {

// The keys the game and tools read; letters and digits by their character.
enum class KeyCode {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow,
  LeftShift = 304, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  BackQuote = 96,
};

namespace Input {

inline constexpr int kMaxKeys = 512;
// A pointer moving this many pixels while pressed starts a drag (the UI's default too).
inline constexpr float kDefaultDragThreshold = 10;

// ---- the frame's view ----

// The primary pointer went down before this frame (since the previous one).
bool PointerPressed();
// Down during this frame (pressed earlier or in this frame, not released).
bool PointerHeld();
// The primary pointer went up before this frame.
bool PointerReleased();
// Last known position of the primary pointer (kept after release).
Vector2 PointerPosition();
// Movement since the previous frame.
Vector2 PointerDelta();
// Where the primary pointer went down last.
Vector2 PressPosition();
// Fingers (or buttons) down now.
int TouchCount();

// Pressed and moved at least DragThreshold() pixels from the press since: a drag, until release.
bool IsDragging();
// The frame in which the drag started (movement passed the threshold).
bool DragStarted();
// The frame in which a drag ended (the release of a dragging pointer).
bool DragEnded();
float DragThreshold();
void SetDragThreshold(float pixels);

bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool AnyKeyDown();
// The text typed before this frame (UTF-8), for input fields.
const std::string& InputString();

// ---- feeding (window, tests, headless driver), seen by the next frame ----

// A pointer with an id (0 for the mouse, one per finger) goes down, moves, goes up. The first
// pointer down while none is becomes the primary one; others count only in TouchCount.
void FeedPointerDown(int id, Vector2 position);
void FeedPointerMove(int id, Vector2 position);
void FeedPointerUp(int id, Vector2 position);
void FeedKeyDown(KeyCode key);
void FeedKeyUp(KeyCode key);
void FeedText(std::string_view utf8);
// Moves the primary pointer at once, seen by this frame too (the UI's SetPointerPosition).
void WarpPointer(Vector2 position);
// Focus loss: every pointer and key is released (no key sticks down while away).
void ReleaseAll();

// The engine: turns what was fed into this frame's view. Called once at the start of Step.
void BeginFrame();
#ifdef PARVENZA_TEST_HOOKS
// Tests: nothing down, nothing pending, position (0, 0), default threshold.
void ResetForTests();
#endif

}  // namespace Input

}  // namespace Platform
