// SerializableEvent: the one-argument events that scenes wire in the editor and code subscribes
// to, one closed type per argument kind: StringEvent, BoolEvent, IntEvent, FloatEvent,
// DoubleEvent, Vector2Event, Vector3Event, Vector4Event, SceneObjectEvent, BehaviourEvent (a
// component) and their list forms ListBoolEvent ... ListBehaviourEvent (a std::vector argument).
//
//   Shell::Tools::Extensions::IntEvent onScore;
//   auto token = onScore.Add([](int score) { ... });
//   onScore.Invoke(3);
//
// A Platform::Event underneath: handlers run in the order added, on a snapshot. The scene object
// and component pointers an event passes are valid during the call only.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace Shell::Tools::Extensions {

template <class T>
class SerializableEvent : public Platform::Event<T> {
 public:
  SerializableEvent() = default;
};

#define SHELL_TYPED_EVENT(Name, Argument)                  \
  class Name##Event : public SerializableEvent<Argument> { \
   public:                                                 \
    Name##Event() = default;                               \
  };                                                       \
  class List##Name##Event : public SerializableEvent<std::vector<Argument>> { \
   public:                                                 \
    List##Name##Event() = default;                         \
  };

SHELL_TYPED_EVENT(Bool, bool)
SHELL_TYPED_EVENT(String, std::string)
SHELL_TYPED_EVENT(Int, int)
SHELL_TYPED_EVENT(Float, float)
SHELL_TYPED_EVENT(Double, double)
SHELL_TYPED_EVENT(Vector2, Platform::Vector2)
SHELL_TYPED_EVENT(Vector3, Platform::Vector3)
SHELL_TYPED_EVENT(Vector4, Platform::Vector4)
SHELL_TYPED_EVENT(SceneObject, Platform::SceneObject*)
SHELL_TYPED_EVENT(Behaviour, Platform::Component*)

#undef SHELL_TYPED_EVENT

}  // namespace Shell::Tools::Extensions
