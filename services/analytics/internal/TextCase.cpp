#include "services/analytics/internal/TextCase.h"

#include "platform/TextCase.h"

namespace Selvik::Services::ExternalServices::Analytics::internal {

bool NeedsHarmonizing(std::string_view text) {
  for (char c : text)
    if (c == '_' || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

std::string Harmonized(std::string_view text) {
  // Lower-casing never makes or removes a "_", so the order of the two steps does not matter.
  std::string lowered = Platform::ToLowerInvariant(text);
  for (char& c : lowered)
    if (c == '_') c = ' ';
  return lowered;
}

}  // namespace Selvik::Services::ExternalServices::Analytics::internal
