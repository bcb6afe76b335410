#include "game/glue/Abtest.h"

#include <optional>

#include "services/abtesting/ABTesting.h"

namespace Parvenza {

bool Abtest::Is(const std::string& abTestName, const std::string& group) {
  auto* registry = Selvik::ZTK::ABTesting::ABTesting::Instance();
  if (!registry) return false;
  const std::optional<std::string> found = registry->GetGroup(abTestName);
  if (!found || found->empty()) return false;
  return *found == group;
}

}  // namespace Parvenza
