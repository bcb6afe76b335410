/*
 * Fills the two service lists from a JSON node, for the run-time settings and the editor's copy
 * alike.
 */
#include "core/services/ServicesManagerSettings.h"

#include "platform/JsonNode.h"

namespace Selvik::Services {
namespace {

// Keeps node order, blanks and duplicates, so index i of one list still pairs with index i of the
// other. A node without entries gives an empty list.
std::vector<std::string> ReadStrings(const Platform::JsonNode& node) {
  std::vector<std::string> values;
  for (int i = 0; i < node.Count(); ++i) values.push_back(node[i].Value());
  return values;
}

}  // namespace

void ServicesManagerSettings::Read(const Platform::JsonNode& node) {
  registeredServices = ReadStrings(node["registeredServices"]);
  servicesAssemblyNames = ReadStrings(node["servicesAssemblyNames"]);
}

void ServicesInitOrder::Read(const Platform::JsonNode& node) {
  registeredServices = ReadStrings(node["registeredServices"]);
  servicesAssemblyNames = ReadStrings(node["servicesAssemblyNames"]);
}

}  // namespace Selvik::Services
