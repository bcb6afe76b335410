// Reflectable: the common polymorphic base of every object the type registry can create
// (plain objects and scene components alike), so a created object can be tested against
// interfaces with dynamic_cast.
#pragma once

namespace Platform {

class Reflectable {
 public:
  virtual ~Reflectable() = default;
};

}  // namespace Platform
