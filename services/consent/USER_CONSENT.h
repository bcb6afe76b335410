// USER_CONSENT: the player's answer to the advertising-identifier question, stored as its number
// and reported by its name.
//
//   USER_CONSENT answer = USER_CONSENT::Authorized;
//   int stored = static_cast<int>(answer);          // 3
//   std::string_view reported = ToString(answer);   // "Authorized"
#pragma once

#include <string_view>

namespace Selvik::IDFA {

enum class USER_CONSENT : int { NotSubmitted = -1, NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

inline std::string_view ToString(USER_CONSENT consent) {
  switch (consent) {
    case USER_CONSENT::NotSubmitted: return "NotSubmitted";
    case USER_CONSENT::NotDetermined: return "NotDetermined";
    case USER_CONSENT::Restricted: return "Restricted";
    case USER_CONSENT::Denied: return "Denied";
    case USER_CONSENT::Authorized: return "Authorized";
  }
  return "NotDetermined";
}

}  // namespace Selvik::IDFA
