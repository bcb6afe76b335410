// ERROR_STATUS: the codes the back office puts into an envelope's errors, which local failures
// of the request layer reuse. A code the back office sends and this table lacks is kept as a
// plain number wherever a code travels (SelvikError::Code is an int).
//
//   if (error.Code() == static_cast<int>(ERROR_STATUS::WRONG_TOKEN)) MemberController::LogOut();
//   std::string name = ErrorStatusText(702);   // "ALREADY_OPERATED"; "999" for an unknown code
//   bool known = ErrorStatusName(999).has_value();   // false
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Selvik::Services::DevTools::Request {

enum class ERROR_STATUS : std::int32_t {
  UNKNOWN_ERROR = -1,
  NETWORK_ERROR = 66,
  UNGIVEN_X = 100,
  ID_ALREADY_USED = 200,
  PREFIX_TOO_SHORT = 201,
  X_NOT_FOUND = 300,
  MEMBER_NOT_FOUND = 301,
  USER_NOT_FOUND = 302,
  LOGGING_NEEDS = 400,
  PAGE_NOT_FOUND = 404,
  FORM_ERROR = 408,
  ACCESS_DENIED = 500,
  MEMBER_NOT_IN_ORGANIZATION = 501,
  MEMBER_WRONG_ACCESS_ORGANIZATION = 502,
  MEMBER_NOT_IN_APPLICATION = 503,
  MEMBER_WRONG_ACCESS_APPLICATION = 504,
  WRONG_PASSWORD = 600,
  WRONG_TOKEN = 601,
  WRONG_APP_TOKEN = 602,
  DEPRECATED_APP_VERSION = 603,
  INCOMPATIBLE_FACEBOOK_ID_AND_MAIL = 604,
  WRONG_CODE = 605,
  ACCOUNT_NOT_VERIFIED = 606,
  NOT_LOGGED_IN = 607,
  FORBIDDEN_ACTION = 700,
  FEATURE_UNAVAILABLE = 701,
  ALREADY_OPERATED = 702,
  NOT_ENOUGH_COINS = 703,
  // Declared out of numeric order (711 and 708 before 704), as the back office lists them.
  NOT_ENOUGH_X = 711,
  CANNOT_RECEIVE_MONEY = 708,
  FRIENDSHIP_WRONG_STATUS = 704,
  GAME_GIFT_WRONG_STATUS = 705,
  GAME_REQUEST_WRONG_STATUS = 706,
  CHALLENGE_REQUEST_WRONG_STATUS = 707,
  COULD_NOT_FIND_OPPONENT = 710,
  CRYPTO_FAILED = 713,
  FILE_WRONG_EXTENSION = 800,
  FILE_FORBIDDEN_TYPE = 801,
  ARE_YOU_A_BOT = 900,
  YOU_ARE_BANNED = 901,
};

// Every value in declaration order.
extern const std::array<ERROR_STATUS, 40> kAllErrorStatuses;

// The member's name for a declared code, else nullopt.
std::optional<std::string_view> ErrorStatusName(std::int32_t code);
// The member's name, or the code's decimal text when it is not declared.
std::string ErrorStatusText(std::int32_t code);

constexpr std::int32_t ToCode(ERROR_STATUS status) { return static_cast<std::int32_t>(status); }

}  // namespace Selvik::Services::DevTools::Request
