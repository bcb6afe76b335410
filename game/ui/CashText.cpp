#include "game/ui/CashText.h"

#include <charconv>

namespace Parvenza::Ui {

std::string LazyFormattedCashString(int value) {
  if (value < 1000) return std::to_string(value);
  // Single precision and the shortest text that reads back the same: the digits a player
  // expects (1.234k), never a float's tail (1.23399997k); fixed, since a short exponent form
  // (1e+05k) would win a tie on length. Point as decimal separator.
  const float thousands = static_cast<float>(value) / 1000.0f;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, thousands, std::chars_format::fixed);
  return std::string(buffer, result.ptr) + "k";
}

}  // namespace Parvenza::Ui
