#include "core/tools/StringExtensions.h"

#include <fmt/format.h>

#include <algorithm>

namespace Selvik::Tools::Extensions::internal {
namespace {

bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// from_chars reports both overflow and underflow as out of range; which one it was follows from
// the decimal exponent of the leading digit: the digits before the point (or the zeros after it)
// plus the written exponent.
bool IsUnderflow(std::string_view text) {
  std::size_t i = 0;
  long long magnitude = 0;
  bool seenNonZero = false;
  while (i < text.size() && IsDigit(text[i])) {
    if (text[i] != '0') seenNonZero = true;
    if (seenNonZero) ++magnitude;
    ++i;
  }
  if (seenNonZero) {
    --magnitude;  // "123" leads with 10^2
  } else if (i < text.size() && text[i] == '.') {
    ++i;
    magnitude = -1;
    while (i < text.size() && text[i] == '0') {
      --magnitude;
      ++i;
    }
  }
  while (i < text.size() && (IsDigit(text[i]) || text[i] == '.')) ++i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude < 0;
}

template <typename T>
ParseStatus ParseFloatingImpl(std::string_view text, T& value) {
  text = TrimNumberText(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A second sign, or nothing after the sign, is no number (from_chars would take a '-').
  if (text.empty() || text.front() == '+' || text.front() == '-') return ParseStatus::Invalid;
  T magnitude{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude,
                                            std::chars_format::general);
  if (end != text.data() + text.size()) return ParseStatus::Invalid;
  if (error == std::errc::result_out_of_range) {
    if (!IsUnderflow(text)) return ParseStatus::Overflow;
    magnitude = 0;  // too small to represent: zero, keeping the sign
  } else if (error != std::errc()) {
    return ParseStatus::Invalid;
  }
  value = negative ? -magnitude : magnitude;
  return ParseStatus::Ok;
}

}  // namespace

std::string_view TrimNumberText(std::string_view text) {
  while (!text.empty() && IsNumberSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
  return text;
}

ParseStatus ParseFloating(std::string_view text, float& value) { return ParseFloatingImpl(text, value); }
ParseStatus ParseFloating(std::string_view text, double& value) { return ParseFloatingImpl(text, value); }

void ThrowParseError(ParseStatus status, std::string_view input, std::string_view typeName) {
  // The input may be anything a user typed: quote a bounded piece of it.
  constexpr std::size_t kQuoted = 64;
  const std::string quoted = input.size() > kQuoted ? fmt::format("{}...", input.substr(0, kQuoted)) : std::string(input);
  if (status == ParseStatus::Overflow) {
    throw std::out_of_range(fmt::format("\"{}\" is too large or too small for {}", quoted, typeName));
  }
  throw std::invalid_argument(fmt::format("\"{}\" is not a valid value for {}", quoted, typeName));
}

}  // namespace Selvik::Tools::Extensions::internal
