// SELVIK_STATUS: the status of a back-office envelope ("status" of APIResponse).
//
//   if (response.Status == ToCode(SELVIK_STATUS::SUCCESS)) use(response.Data);
//   std::string name = SelvikStatusText(0);   // "ERROR"
//   std::string other = SelvikStatusText(7);  // "7": a status the table lacks stays a number
#pragma once

#include <cstdint>
#include <string>

namespace Selvik::Services::DevTools::Request {

enum class SELVIK_STATUS : std::int32_t { SUCCESS = 1, ERROR = 0 };

constexpr std::int32_t ToCode(SELVIK_STATUS status) { return static_cast<std::int32_t>(status); }

// "SUCCESS", "ERROR", or the status's decimal text.
inline std::string SelvikStatusText(std::int32_t status) {
  if (status == ToCode(SELVIK_STATUS::SUCCESS)) return "SUCCESS";
  if (status == ToCode(SELVIK_STATUS::ERROR)) return "ERROR";
  return std::to_string(status);
}

}  // namespace Selvik::Services::DevTools::Request
