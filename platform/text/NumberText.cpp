#include "platform/NumberText.h"

#include <algorithm>

namespace Platform::NumberText {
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

template <class T>
Status ReadFloating(std::string_view text, T& value) {
  bool negative = false;
  text = Unsigned(text, negative);
  // A second sign, or nothing after the sign, is no number (from_chars would take a '-').
  if (text.empty() || text.front() == '+' || text.front() == '-') return Status::Invalid;
  T magnitude{};
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::general);
  if (end != text.data() + text.size()) return Status::Invalid;
  if (error == std::errc::result_out_of_range) {
    if (!IsUnderflow(text)) return Status::Overflow;
    magnitude = 0;  // too small to represent: zero, keeping the sign
  } else if (error != std::errc()) {
    return Status::Invalid;
  }
  value = negative ? -magnitude : magnitude;
  return Status::Ok;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsNumberSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsNumberSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Unsigned(std::string_view text, bool& negative) {
  text = Trim(text);
  negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return text;
}

Status Read(std::string_view text, float& value) { return ReadFloating(text, value); }
Status Read(std::string_view text, double& value) { return ReadFloating(text, value); }

}  // namespace Platform::NumberText
