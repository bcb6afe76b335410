#include "core/tools/StringExtensions.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Selvik::Tools::Extensions::internal {

void ThrowParseError(Platform::NumberText::Status status, std::string_view input, std::string_view typeName) {
  // The input may be anything a user typed: quote a bounded piece of it.
  constexpr std::size_t kQuoted = 64;
  const std::string quoted = input.size() > kQuoted ? fmt::format("{}...", input.substr(0, kQuoted)) : std::string(input);
  if (status == Platform::NumberText::Status::Overflow) {
    throw std::out_of_range(fmt::format("\"{}\" is too large or too small for {}", quoted, typeName));
  }
  throw std::invalid_argument(fmt::format("\"{}\" is not a valid value for {}", quoted, typeName));
}

}  // namespace Selvik::Tools::Extensions::internal
