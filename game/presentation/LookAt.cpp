#include "game/presentation/LookAt.h"

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/UI.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(LookAt, LookAt::kFullName);

namespace {

struct ScreenBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The label's rectangle on screen; false when it has none or lies (partly) behind the camera.
bool BoxOf(const Platform::SceneObject& label, const Platform::Camera& camera, ScreenBox& box) {
  const auto* rect = label.GetComponent<Platform::RectTransform>();
  if (!rect) return false;
  box = {1e9f, 1e9f, -1e9f, -1e9f};
  for (const Platform::Vector3& corner : rect->GetWorldCorners()) {
    const Platform::Vector3 p = camera.WorldToScreenPoint(corner);
    if (p.z <= 0) return false;
    box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
  }
  return true;
}

}  // namespace

void LookAt::LateUpdate() {
  Platform::Camera* camera = Platform::Camera::Main();
  if (!camera) return;
  static int laidFrame = -1;
  static const Platform::Camera* laidCamera = nullptr;
  const int frame = Platform::Time::FrameCount();
  if (frame == laidFrame && camera == laidCamera) return;
  laidFrame = frame;
  laidCamera = camera;
  LayOut(*camera);
}

void LookAt::Rest(Platform::Vector3 eye) {
  auto& transform = Transform();
  if (!_hasRest) {
    _rest = transform.LocalPosition();
    _hasRest = true;
  }
  transform.SetLocalPosition(_rest);
  const Platform::Vector3 fromCamera = transform.Position() - eye;
  if (fromCamera.SqrMagnitude() < 1e-12f) return;
  // Forward away from the eye, as the camera's own: the canvas's text then reads left to right.
  transform.SetRotation(Platform::YawOnly(Platform::Quaternion::LookRotation(fromCamera)));
}

void LookAt::LayOut(Platform::Camera& camera) {
  const Platform::Vector3 eye = camera.Owner()->Transform().Position();
  struct Item {
    LookAt* label;
    float distance;
  };
  std::vector<Item> items;
  for (LookAt* label : Platform::FindObjectsOfType<LookAt>()) {
    if (!label->IsActiveAndEnabled()) continue;
    label->Rest(eye);
    items.push_back({label, (label->Transform().Position() - eye).SqrMagnitude()});
  }
  // Nearest first: a near label is the larger, and the one a player reads first.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
  std::vector<ScreenBox> placed;
  for (const Item& item : items) {
    Platform::SceneObject& object = *item.label->Owner();
    ScreenBox box;
    if (!BoxOf(object, camera, box)) continue;
    auto& transform = item.label->Transform();
    // Each step clears the label it covers (perspective may leave it a pixel short, hence a few
    // more steps than labels); a label only ever rises over nearer ones.
    for (int step = 0; step < 32; ++step) {
      const auto covered = std::find_if(placed.begin(), placed.end(), [&](const ScreenBox& p) { return p.Overlaps(box); });
      if (covered == placed.end()) break;
      const Platform::Vector3 at = transform.Position();
      const float pixelsPerMetre =
          camera.WorldToScreenPoint(at + Platform::Vector3{0, 1, 0}).y - camera.WorldToScreenPoint(at).y;
      if (!(pixelsPerMetre > 1e-3f)) break;  // seen from straight above: rising does not help
      transform.SetPosition(at + Platform::Vector3{0, (covered->y1 - box.y0 + kGapPixels) / pixelsPerMetre, 0});
      if (!BoxOf(object, camera, box)) break;
    }
    placed.push_back(box);
  }
}

}  // namespace Parvenza
