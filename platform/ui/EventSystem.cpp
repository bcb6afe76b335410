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

namespace Platform {
namespace {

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
    hits.push_back({graphic->Owner(), graphic, canvas->RootCanvas()->SortingOrder(), depth});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
  return hits;
}

bool EventSystem::IsPointerOverUI() const { return !RaycastAll({PointerPosition()}).empty(); }

SceneObject* EventSystem::Click(Vector2 screenPosition) {
  SetPointerPosition(screenPosition);
  PointerEventData pointer{screenPosition};
  std::vector<RaycastResult> hits = RaycastAll(pointer);
  if (hits.empty()) return nullptr;
  for (SceneObject* o = hits.front().sceneObject; o; o = o->Parent()) {
    for (Component* component : o->Components()) {
      auto* handler = dynamic_cast<IPointerClickHandler*>(component);
      if (!handler || !component->IsActiveAndEnabled()) continue;
      handler->OnPointerClick(pointer);
      return o;
    }
  }
  return nullptr;
}

}  // namespace Platform
