// EventSystem: the UI's pointer hit-testing and clicks. It ray-casts a screen position against
// every raycast target (Graphic) under a canvas, delivers clicks to the control under the
// pointer, and holds the drag threshold: how many pixels a pointer must move while pressed
// before a press becomes a drag.
//
//   Platform::EventSystem::SetPointerPosition({540, 960});   // the window, or a test
//   Platform::EventSystem* events = Platform::EventSystem::Current();
//   bool overUi = events && events->IsPointerOverUI();
//
// The current event system turns the pointer that Input sees (the window's mouse or finger) into
// clicks in its Update: a release over the control that took the press, with no drag between,
// clicks it. It also gives Input its drag threshold, so the UI and the game agree on a drag.
//
// Current() is the first event system enabled among those still enabled. Hits are in screen
// pixels, with the world coordinates of a screen-overlay canvas; the topmost hit comes first:
// the canvas with the higher sorting order, then the graphic drawn later (later in the
// hierarchy's depth-first order). Graphics under a PanelGroup that does not block raycasts
// take no hits, nor do the parts of graphics that a RectMask above them hides. Main-thread only.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace Platform {

class Graphic;
class SceneObject;

// A pointer at a screen position, as ray-cast by the event system. For drags, also where it
// went down and how far it moved since the previous frame.
struct PointerEventData {
  Vector2 position;
  Vector2 pressPosition;
  Vector2 delta;
};

// A component that takes pointer clicks (buttons, toggles).
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& pointer) = 0;
};

// Components that follow a drag begun over them (scroll views, paged views). A drag goes to the
// first object at or above the pressed graphic that has any of them: every such component of
// that object gets the begin (the frame the pointer passed the drag threshold), a drag for each
// later frame it moved, and the end (the release).
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& pointer) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& pointer) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& pointer) = 0;
};

struct RaycastResult {
  SceneObject* sceneObject = nullptr;  // the object of the graphic hit
  Graphic* graphic = nullptr;
  int sortingOrder = 0;  // of the graphic's root canvas
  int depth = 0;         // draw order: higher is drawn later, over the lower
};

class EventSystem : public Component {
 public:
  static constexpr int kDefaultPixelDragThreshold = 10;

  EventSystem() = default;
  EventSystem(const EventSystem&) = default;

  // The current event system, or nullptr when none is enabled.
  static EventSystem* Current();

  // The pointer's screen position in pixels (origin at the lower-left corner).
  static Vector2 PointerPosition();
  static void SetPointerPosition(Vector2 position);

  // Pixels, >= 0; a negative value is refused with an error.
  int PixelDragThreshold() const { return _pixelDragThreshold; }
  void SetPixelDragThreshold(int pixels);

  // Every active and enabled raycast target under a canvas that the pointer hits, topmost first.
  std::vector<RaycastResult> RaycastAll(const PointerEventData& pointer) const;
  // Whether the pointer at PointerPosition() is over any UI raycast target.
  bool IsPointerOverUI() const;

  // A press and release of the pointer at the position (which becomes PointerPosition()): the
  // topmost hit's click handler gets the click, the first active and enabled one on the hit's
  // object or above it. What lies under the topmost hit gets nothing. Returns the object of the
  // handler that got the click, or nullptr (nothing hit, or no handler there).
  SceneObject* Click(Vector2 screenPosition);
  // The object whose click handler a click at the position would reach, or nullptr.
  SceneObject* ClickTargetAt(Vector2 screenPosition) const;
  // The object whose drag handlers a drag begun at the position would reach, or nullptr.
  SceneObject* DragTargetAt(Vector2 screenPosition) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int _pixelDragThreshold = kDefaultPixelDragThreshold;
  void DeliverDrag(const PointerEventData& pointer, bool begin, bool drag, bool end);

  // The control under the pointer when it went down.
  Handle<SceneObject> _pressed;
  // The object that takes the drag of the current press, and whether its drag has begun.
  Handle<SceneObject> _dragTarget;
  bool _dragBegun = false;
};

}  // namespace Platform
