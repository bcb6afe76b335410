// COMPLETION_STATUS: the outcome of a game, carried by events under its name.
//
//   HyperCasualGameEvents::EndGame(COMPLETION_STATUS::COMPLETE, 120, "", 100);
//   std::string_view shown = CompletionStatusName(COMPLETION_STATUS::FAIL);   // "FAIL"
//   static_assert(static_cast<int>(COMPLETION_STATUS::COMPLETE) == 1);
#pragma once

#include <cstdint>
#include <string_view>

namespace Selvik::Services::ExternalServices::Analytics {

enum class COMPLETION_STATUS : std::int32_t { FAIL = 0, COMPLETE = 1 };

// "FAIL" or "COMPLETE"; "" for a value that is neither.
constexpr std::string_view CompletionStatusName(COMPLETION_STATUS status) {
  switch (status) {
    case COMPLETION_STATUS::FAIL: return "FAIL";
    case COMPLETION_STATUS::COMPLETE: return "COMPLETE";
  }
  return "";
}

}  // namespace Selvik::Services::ExternalServices::Analytics
