// TrailRenderer: a ribbon behind a moving object (a ball's flight): a point is added whenever
// the object has moved minVertexDistance since the last one, and each point lives `time`
// seconds of scaled time. The window draws the ribbon from Points(), wide at the head.
//
//   auto* trail = ball->AddComponent<Platform::TrailRenderer>();
//   trail->time = 0.6f;
//   trail->emitting = special;   // off: no new points, the old ones fade
#pragma once

#include <vector>

#include "platform/Math.h"
#include "platform/rendering/Color.h"
#include "platform/scene3d/Renderer.h"

namespace Platform {

class TrailRenderer final : public Renderer {
 public:
  struct Point {
    Vector3 position;
    double birth;  // Time::Time() when added
  };

  float time = 1;                  // seconds a point lives
  float minVertexDistance = 0.1f;  // metres between points
  float startWidth = 0.1f;         // at the head
  float endWidth = 0;              // at the tail
  Color startColor = Color::White();
  Color endColor = Color::Clear();
  bool emitting = true;

  TrailRenderer() = default;
  TrailRenderer(const TrailRenderer& other);  // a clone starts without points

  int PositionCount() const { return static_cast<int>(_points.size()); }
  Vector3 GetPosition(int index) const { return _points.at(index).position; }
  // Oldest first. Valid until the next LateUpdate.
  const std::vector<Point>& Points() const { return _points; }
  void Clear() { _points.clear(); }

  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::vector<Point> _points;
};

}  // namespace Platform
