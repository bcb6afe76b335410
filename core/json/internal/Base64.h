// Base64 (RFC 4648, standard alphabet, padded) for the texture conversions. Decoding skips ASCII
// white space, as line-wrapped encoders write it, and refuses anything else that is not Base64.
// Internal to core/json: the platform's crypto layer is the place for a shared one.
//
//   std::string text = internal::EncodeBase64(png);              // "iVBORw0..."
//   std::optional<std::vector<std::uint8_t>> bytes = internal::DecodeBase64(text);
//   if (!bytes) ...                                              // not Base64
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Selvik::Tools::Extensions::internal {

std::string EncodeBase64(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace Selvik::Tools::Extensions::internal
