// SkinType: the three kinds of skins, numbered as the shop numbers its categories. Where a skin
// is named in analytics its kind's name is printed, not its number ("skin_CLUB_4").
//
//   std::string name = "skin_" + Parvenza::SkinTypeName(Parvenza::SkinType::CLUB) + "_4";
#pragma once

#include <cstdint>
#include <string>

namespace Parvenza {

enum class SkinType : std::int32_t {
  CHARACTER = 0,
  CLUB = 1,
  BALL = 2,
};

// "CHARACTER", "CLUB", "BALL"; the number as text for a value outside the enumeration, so a bad
// value read from data still gives a distinct name.
std::string SkinTypeName(SkinType type);

}  // namespace Parvenza
