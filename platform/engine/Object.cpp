/*
 * Gives each engine object its instance id and name, and a shared life record that is created only
 * when first asked for.
 */
#include "platform/Object.h"

#include <utility>

namespace Platform {
namespace {
// Main-thread only, like every engine object.
std::int64_t g_nextInstanceId = 1;
}  // namespace

Object::Object() : _instanceId(g_nextInstanceId++) {}

Object::Object(std::string name) : _name(std::move(name)), _instanceId(g_nextInstanceId++) {}

Object::Object(const Object& other) : Reflectable(other), _name(other._name), _instanceId(g_nextInstanceId++) {}

Object::~Object() {
  // Copies of the pointer from Life() can outlive the object; this flag tells them that it is
  // gone.
  if (_life) _life->alive = false;
}

const std::string& Object::Name() const { return _name; }

void Object::SetName(std::string name) { _name = std::move(name); }

const std::shared_ptr<Detail::ObjectLife>& Object::Life() const {
  if (!_life) _life = std::make_shared<Detail::ObjectLife>();
  return _life;
}

}  // namespace Platform
