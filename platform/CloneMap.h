// CloneMap: the old-to-new object map of one Instantiate, handed to each cloned component's
// RemapReferences so that references within the cloned tree point into the clone.
//
//   void Gun::RemapReferences(const Platform::CloneMap& map) {
//     map.Remap(_muzzle);   // a Handle<T> or T* into the template now points into the clone
//   }
#pragma once

#include <type_traits>
#include <unordered_map>

#include "platform/Handle.h"
#include "platform/Object.h"

namespace Platform {

class CloneMap {
 public:
  // The clone of an object of the cloned tree, or nullptr for an object outside it.
  Object* Find(const Object* original) const {
    auto it = _map.find(original);
    return it == _map.end() ? nullptr : it->second;
  }

  // Points p at the clone of its target when the target is part of the cloned tree; a pointer
  // to an object outside the tree (or null) is left as it is.
  // T may also be an interface of a component (found through dynamic_cast).
  template <class T>
  void Remap(T*& p) const {
    if (Object* mapped = Find(AsObject(p))) p = dynamic_cast<T*>(mapped);
  }
  template <class T>
  void Remap(Handle<T>& h) const {
    if (Object* mapped = Find(h.Get())) h = Handle<T>(dynamic_cast<T*>(mapped));
  }

  void Add(const Object* original, Object* clone) { _map[original] = clone; }
  std::size_t Size() const { return _map.size(); }

 private:
  template <class T>
  static const Object* AsObject(T* p) {
    if constexpr (std::is_convertible_v<T*, const Object*>)
      return p;
    else
      return dynamic_cast<const Object*>(p);
  }

  std::unordered_map<const Object*, Object*> _map;
};

}  // namespace Platform
