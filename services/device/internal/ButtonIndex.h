// Internal to services/device: the pressed button's index that the native pop-up plug-in sends as
// text, read as a 16-bit integer: blanks around it, an optional sign, decimal digits.
//
//   ParseButtonIndex(" 2 ");    // 2
//   ParseButtonIndex("abc");    // none
//   ParseButtonIndex("40000");  // none: beyond 16 bits
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Selvik::Services::MetaGame::Rating::internal {

std::optional<std::int16_t> ParseButtonIndex(std::string_view text);

}  // namespace Selvik::Services::MetaGame::Rating::internal
