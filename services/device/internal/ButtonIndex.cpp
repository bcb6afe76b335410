/*
 * Reads a whole text as one 16-bit number after trimming it, and gives nothing for a text that is
 * not entirely a number.
 */
#include "services/device/internal/ButtonIndex.h"

#include <charconv>

namespace Selvik::Services::MetaGame::Rating::internal {

std::optional<std::int16_t> ParseButtonIndex(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };  // blank, tab to carriage return
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars takes "-" but not "+".
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  std::int16_t index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  // Requires every character to be used: "+7" loses its plus and gives 7, while "2x" stops at the
  // x and is refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return index;
}

}  // namespace Selvik::Services::MetaGame::Rating::internal
