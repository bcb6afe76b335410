// MESSAGE_STATE: the answer of a native popup: the button the player pressed, or CLOSED when the
// popup went away without a known button.
//
//   RatingPopUp::ShowRatePopUp("Like the Game?", "Rate US", "chesthouse")
//       .Then([](MESSAGE_STATE state) { if (state == MESSAGE_STATE::REMIND) ...; });
//   ToString(MESSAGE_STATE::DECLINED);   // "DECLINED"
#pragma once

#include <string_view>

namespace Selvik::Services::MetaGame::Rating {

enum class MESSAGE_STATE : int { OK = 0, YES = 1, NO = 2, RATED = 3, REMIND = 4, DECLINED = 5, CLOSED = 6 };

inline std::string_view ToString(MESSAGE_STATE state) {
  switch (state) {
    case MESSAGE_STATE::OK: return "OK";
    case MESSAGE_STATE::YES: return "YES";
    case MESSAGE_STATE::NO: return "NO";
    case MESSAGE_STATE::RATED: return "RATED";
    case MESSAGE_STATE::REMIND: return "REMIND";
    case MESSAGE_STATE::DECLINED: return "DECLINED";
    case MESSAGE_STATE::CLOSED: return "CLOSED";
  }
  return "CLOSED";
}

}  // namespace Selvik::Services::MetaGame::Rating
