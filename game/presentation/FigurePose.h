// FigurePose: lays an animator's evaluated pose onto the parts of a figure: each binding turns
// or moves one part by a pose channel (the club's swing angle, the body's twist, a jump), from
// the part's rest pose. It reads the Animator on its own object, after the animator's update.
//
//   auto* pose = figure->AddComponent<FigurePose>();
//   pose->AddBinding(swing, "ClubAngle", {0, 0, 1}, {});   // one degree about z per unit
//
// Without an animator (or before its first evaluation) every part stays at its rest pose.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace Platform {
class SceneObject;
}

namespace Parvenza {

class FigurePose : public Platform::Component {
 public:
  static constexpr const char* kFullName = "Parvenza.FigurePose";

  struct Binding {
    Platform::Handle<Platform::SceneObject> part;
    std::string channel;
    Platform::Vector3 rotate;  // degrees per unit, about this axis
    Platform::Vector3 move;    // metres per unit
    Platform::Vector3 restPosition;
    Platform::Quaternion restRotation;
  };

  FigurePose() = default;
  FigurePose(const FigurePose&) = default;

  // The part's current local pose becomes its rest pose.
  void AddBinding(Platform::SceneObject* part, std::string channel, Platform::Vector3 rotate, Platform::Vector3 move);
  const std::vector<Binding>& Bindings() const { return _bindings; }

  // Sets every bound part from the animator's channels now.
  void Apply();

  void LateUpdate() override { Apply(); }
  void RemapReferences(const Platform::CloneMap& map) override;

 private:
  std::vector<Binding> _bindings;
};

}  // namespace Parvenza
