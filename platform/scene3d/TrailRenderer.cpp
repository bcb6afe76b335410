#include "platform/scene3d/TrailRenderer.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace Platform {

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Renderer(other),
      time(other.time),
      minVertexDistance(other.minVertexDistance),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColor(other.startColor),
      endColor(other.endColor),
      emitting(other.emitting) {}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // A trail switched on starts where its object is, not with a streak from where it was.
  _points.clear();
}

void TrailRenderer::LateUpdate() {
  const double now = Time::Time();
  // Points older than the lifetime go, oldest first.
  auto alive = std::find_if(_points.begin(), _points.end(),
                            [&](const Point& p) { return now - p.birth <= time; });
  _points.erase(_points.begin(), alive);
  if (!emitting) return;
  Vector3 here = Owner()->Transform().Position();
  if (_points.empty() || Vector3::Distance(_points.back().position, here) >= minVertexDistance)
    _points.push_back({here, now});
}

}  // namespace Platform
