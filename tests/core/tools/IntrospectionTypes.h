// Registered types for the reflection helper tests.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Reflectable.h"

namespace IntrospectionTests {

enum class Mode { Off, On, Auto };

class Base : public Platform::Reflectable {
 public:
  // Starts at 1 so that a call to Reset leaves a visible change.
  int level = 1;
  void Reset() { level = 0; }
};

class Settings : public Base {
 public:
  int count = 0;
  float ratio = 0;
  double precise = 0;
  unsigned flags = 0;
  long long big = 0;
  bool enabled = false;
  std::string title = "untitled";
  std::optional<int> limit;
  // Const on purpose: a write by name must be refused and leave 3 in place.
  const int fixed = 3;
  std::vector<std::string> tags;
  Mode mode = Mode::Off;
  Platform::Vector2 offset;
  Platform::SceneObject* target = nullptr;

  // Registered with its setter as the property "volume", so the private value is reached through
  // these two functions.
  float Volume() const { return _volume; }
  void SetVolume(float volume) { _volume = volume; }
  // Throws on every read, which lets the tests check that one failing getter doesn't spoil a
  // listing.
  int Broken() const { throw std::runtime_error("the broken getter broke"); }
  void Ping() { ++pings; }
  int pings = 0;

 private:
  float _volume = 1;
};

struct Health : Platform::Component {};

}  // namespace IntrospectionTests
