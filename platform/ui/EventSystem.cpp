#include "platform/ui/EventSystem.h"

#include "platform/Input.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace Platform {
namespace {

// Whether a point falls inside every enabled RectMask at or above the object.
bool InsideMasks(const SceneObject* object, Vector2 point) {
  for (const SceneObject* o = object; o; o = o->Parent()) {
    const auto* mask = o->GetComponent<RectMask>();
    if (!mask || !mask->Enabled()) continue;
    const auto* rect = o->GetComponent<RectTransform>();
    if (rect && !rect->ContainsWorldPoint({point.x, point.y, 0})) return false;
  }
  return true;
}

// Enabled event systems in the order they were enabled. Handles, because a test reset deletes
// objects without OnDisable. Never destroyed: systems still in the scene at exit are deleted by
// the engine's own static teardown, which may run after this list's would have.
std::vector<Handle<EventSystem>>& EnabledSystems() {
  static auto* systems = new std::vector<Handle<EventSystem>>;
  return *systems;
}

}  // namespace

EventSystem* EventSystem::Current() {
  auto& systems = EnabledSystems();
  std::erase_if(systems, [](const Handle<EventSystem>& s) { return !s; });
  return systems.empty() ? nullptr : systems.front().Get();
}

// The pointer is Input's primary pointer, so the UI and the game read one position.
Vector2 EventSystem::PointerPosition() { return Input::PointerPosition(); }
void EventSystem::SetPointerPosition(Vector2 position) { Input::WarpPointer(position); }

void EventSystem::SetPixelDragThreshold(int pixels) {
  if (pixels < 0) {
    Log::Error(fmt::format("[UI] Drag threshold {} refused for '{}': it must be 0 pixels or more; it stays {}.",
                           pixels, Name(), _pixelDragThreshold));
    return;
  }
  _pixelDragThreshold = pixels;
}

void EventSystem::OnEnable() {
  auto& systems = EnabledSystems();
  if (std::find(systems.begin(), systems.end(), this) == systems.end()) systems.emplace_back(this);
}

void EventSystem::OnDisable() {
  std::erase_if(EnabledSystems(), [this](const Handle<EventSystem>& s) { return !s || s == this; });
}

std::vector<RaycastResult> EventSystem::RaycastAll(const PointerEventData& pointer) const {
  std::vector<RaycastResult> hits;
  // FindComponents lists depth first from the roots: the drawing order.
  std::vector<Component*> graphics =
      FindComponents([](const Component& c) { return dynamic_cast<const Graphic*>(&c) != nullptr; });
  for (int depth = 0; depth < static_cast<int>(graphics.size()); ++depth) {
    auto* graphic = static_cast<Graphic*>(graphics[depth]);
    if (!graphic->RaycastTarget() || !graphic->IsActiveAndEnabled()) continue;
    if (!PanelGroup::AllowsRaycasts(graphic->Owner())) continue;
    const Canvas* canvas = graphic->GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled() || !graphic->Raycast(pointer.position)) continue;
    if (!InsideMasks(graphic->Owner(), pointer.position)) continue;
    hits.push_back({graphic->Owner(), graphic, canvas->RootCanvas()->SortingOrder(), depth});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
  return hits;
}

bool EventSystem::IsPointerOverUI() const { return !RaycastAll({PointerPosition()}).empty(); }

namespace {

// The first active and enabled click handler on the object or above it.
IPointerClickHandler* HandlerAbove(SceneObject* object, SceneObject*& owner) {
  for (SceneObject* o = object; o; o = o->Parent()) {
    for (Component* component : o->Components()) {
      auto* handler = dynamic_cast<IPointerClickHandler*>(component);
      if (!handler || !component->IsActiveAndEnabled()) continue;
      owner = o;
      return handler;
    }
  }
  return nullptr;
}

bool HasDragHandler(const SceneObject& object) {
  for (Component* component : object.Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (dynamic_cast<IBeginDragHandler*>(component) || dynamic_cast<IDragHandler*>(component) ||
        dynamic_cast<IEndDragHandler*>(component))
      return true;
  }
  return false;
}

}  // namespace

SceneObject* EventSystem::DragTargetAt(Vector2 screenPosition) const {
  std::vector<RaycastResult> hits = RaycastAll({screenPosition});
  if (hits.empty()) return nullptr;
  for (SceneObject* o = hits.front().sceneObject; o; o = o->Parent())
    if (HasDragHandler(*o)) return o;
  return nullptr;
}

void EventSystem::DeliverDrag(const PointerEventData& pointer, bool begin, bool drag, bool end) {
  SceneObject* target = _dragTarget.Get();
  if (!target) return;
  // A copy: a handler may add or remove components while it runs.
  const std::vector<Component*> components = target->Components();
  for (Component* component : components) {
    if (!component->IsActiveAndEnabled()) continue;
    if (begin)
      if (auto* handler = dynamic_cast<IBeginDragHandler*>(component)) handler->OnBeginDrag(pointer);
    if (drag)
      if (auto* handler = dynamic_cast<IDragHandler*>(component)) handler->OnDrag(pointer);
    if (end)
      if (auto* handler = dynamic_cast<IEndDragHandler*>(component)) handler->OnEndDrag(pointer);
  }
}

SceneObject* EventSystem::ClickTargetAt(Vector2 screenPosition) const {
  std::vector<RaycastResult> hits = RaycastAll({screenPosition});
  SceneObject* owner = nullptr;
  return hits.empty() || !HandlerAbove(hits.front().sceneObject, owner) ? nullptr : owner;
}

SceneObject* EventSystem::Click(Vector2 screenPosition) {
  SetPointerPosition(screenPosition);
  PointerEventData pointer{screenPosition};
  std::vector<RaycastResult> hits = RaycastAll(pointer);
  if (hits.empty()) return nullptr;
  SceneObject* owner = nullptr;
  IPointerClickHandler* handler = HandlerAbove(hits.front().sceneObject, owner);
  if (!handler) return nullptr;
  handler->OnPointerClick(pointer);
  return owner;
}

void EventSystem::Update() {
  if (Current() != this) return;
  if (Input::DragThreshold() != static_cast<float>(_pixelDragThreshold))
    Input::SetDragThreshold(static_cast<float>(_pixelDragThreshold));
  // A tap shorter than a frame is pressed and released in the same frame: both are handled.
  if (Input::PointerPressed()) {
    _pressed = ClickTargetAt(Input::PressPosition());
    _dragTarget = DragTargetAt(Input::PressPosition());
    _dragBegun = false;
  }
  const PointerEventData pointer{Input::PointerPosition(), Input::PressPosition(), Input::PointerDelta()};
  if (_dragTarget && !_dragBegun && Input::DragStarted()) {
    _dragBegun = true;
    DeliverDrag(pointer, true, false, false);
  } else if (_dragBegun && Input::IsDragging() && pointer.delta != Vector2{}) {
    DeliverDrag(pointer, false, true, false);
  }
  if (!Input::PointerReleased()) return;
  if (_dragBegun) DeliverDrag(pointer, false, false, true);
  _dragTarget = nullptr;
  _dragBegun = false;
  SceneObject* pressed = _pressed.Get();
  _pressed = nullptr;
  // A drag (the shop's pages, the globe) is no click, even when it ends over the control again.
  if (!pressed || Input::DragEnded()) return;
  if (ClickTargetAt(Input::PointerPosition()) == pressed) Click(Input::PointerPosition());
}

}  // namespace Platform
