// FakeBall: a stand-in of the ball component, registered as one (a type deriving from the ball
// component's registered name), so tests see that a ball preview loses it.
#pragma once

#include "platform/Component.h"

namespace SkinsTesting {

class FakeBall : public Platform::Component {
 public:
  FakeBall() = default;
  FakeBall(const FakeBall&) = default;
};

}  // namespace SkinsTesting
