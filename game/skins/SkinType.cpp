/*
 * Turns a skin's kind into text for names.
 */
#include "game/skins/SkinType.h"

namespace Parvenza {

std::string SkinTypeName(SkinType type) {
  switch (type) {
    case SkinType::CHARACTER: return "CHARACTER";
    case SkinType::CLUB: return "CLUB";
    case SkinType::BALL: return "BALL";
  }
  // A cast value of 7 gives "7", as would a new enumerator without a case above.
  return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Parvenza
