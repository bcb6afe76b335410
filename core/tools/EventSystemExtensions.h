// EventSystemExtensions: whether the pointer is over a button of the UI.
//
//   Platform::EventSystem::SetPointerPosition({540, 960});   // the window feeds the pointer
//   if (EventSystemExtensions::IsTouchOverUIObject(Platform::EventSystem::Current())) return;
//   bool overButton = EventSystemExtensions::IsTouchOverUIObject(nullptr);   // the argument is not used
#pragma once

#include "platform/UI.h"

namespace Selvik::Tools::Extensions {

class EventSystemExtensions {
 public:
  EventSystemExtensions() = delete;

  // Ray-casts the pointer's current position against every UI raycast target of the current
  // event system; true when a hit object is active itself and has a Button. False without a
  // current event system.
  static bool IsTouchOverUIObject(const Platform::EventSystem* eventSystem);
};

}  // namespace Selvik::Tools::Extensions
