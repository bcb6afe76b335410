/*
 * Lays channel values onto parts as absolute poses: AddBinding stores the rest pose and each Apply
 * starts from it again, so repeated calls do not accumulate. Each binding writes both position and
 * rotation, so when two name the same part the later one wins instead of adding to the first.
 */
#include "game/presentation/FigurePose.h"

#include "platform/Animation.h"
#include "platform/CloneMap.h"
#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace Parvenza {

PLATFORM_REGISTER_COMPONENT(FigurePose, FigurePose::kFullName);

void FigurePose::AddBinding(Platform::SceneObject* part, std::string channel, Platform::Vector3 rotate,
                            Platform::Vector3 move) {
  if (!part) return;
  const auto& transform = part->Transform();
  _bindings.push_back({part, std::move(channel), rotate, move, transform.LocalPosition(), transform.LocalRotation()});
}

void FigurePose::Apply() {
  auto* animator = GetComponent<Platform::Animator>();
  for (const Binding& binding : _bindings) {
    Platform::SceneObject* part = binding.part.Get();
    if (!part) continue;
    const float value = animator ? animator->Channel(binding.channel) : 0.0f;
    auto& transform = part->Transform();
    transform.SetLocalPosition(binding.restPosition + binding.move * value);
    // The length of rotate is the degrees per unit: {0, 0, 2} with a channel value of 15 turns the
    // part 30 degrees about z.
    const float degrees = binding.rotate.Magnitude() * value;
    // A zero rotate vector has no direction to serve as an axis, so the rest rotation is used
    // directly.
    transform.SetLocalRotation(degrees == 0 ? binding.restRotation
                                            : binding.restRotation * Platform::Quaternion::AngleAxis(degrees, binding.rotate));
  }
}

// A copied binding still refers to the template's part; without the remap a clone would pose the
// template instead of itself.
void FigurePose::RemapReferences(const Platform::CloneMap& map) {
  for (Binding& binding : _bindings) map.Remap(binding.part);
}

}  // namespace Parvenza
