// Singleton<T>: a plain lazy single instance of T, made with T's parameterless constructor on
// the first read of Instance() and kept for the rest of the run (never destroyed, so it can be
// used from static destructors and at-exit code without an order problem).
//
//   class OnlineLogger : public Selvik::Tools::Class::Singleton<OnlineLogger> { ... };
//   OnlineLogger& logger = OnlineLogger::Instance();
//   assert(&logger == &OnlineLogger::Instance());
//
// The first read is thread-safe (a function-local static), unlike a bare lazy field.
#pragma once

namespace Selvik::Tools::Class {

template <class T>
class Singleton {
 public:
  static T& Instance() {
    static T* const _instance = new T();
    return *_instance;
  }

 protected:
  Singleton() = default;
};

}  // namespace Selvik::Tools::Class
