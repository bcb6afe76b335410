// EventParametersKeys: the parameter keys the analytics center fills itself, and the renaming
// that moves a caller's entries of reserved keys out of their way.
//
//   ParameterMap parameters = {{"id", "A7"}, {"score", 3}};
//   EventParametersKeys::RenameForbiddenKeys("end game", parameters, EventParametersKeys::eventReservedKeys);
//   // parameters: {"score": 3, "custom_id": "A7"}
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "services/analytics/ParameterMap.h"

namespace Selvik::Services::ExternalServices::Analytics {

class EventParametersKeys {
 public:
  EventParametersKeys() = delete;

  static constexpr std::string_view MENU = "menu";
  static constexpr std::string_view LEVEL = "level";
  static constexpr std::string_view MODE = "mode";
  static constexpr std::string_view EVENT_OCC = "occurence";
  static constexpr std::string_view DEVICE_ID = "selvik_device_id";
  static constexpr std::string_view ID = "id";

  // The keys above, in that order.
  static constexpr std::array<std::string_view, 6> eventReservedKeys = {MENU, LEVEL, MODE, EVENT_OCC, DEVICE_ID, ID};

  // Moves, in place, every entry whose key equals one of the reserved keys (exactly) to the key
  // "custom_" + that key, replacing an entry already there. Keys are not harmonised and entries
  // holding null stay. The event name is not used. A map of more than 64 keys throws
  // std::length_error and is left unchanged.
  static void RenameForbiddenKeys(std::string_view eventName, ParameterMap& parameters,
                                  std::span<const std::string_view> reservedKeys);
};

}  // namespace Selvik::Services::ExternalServices::Analytics
