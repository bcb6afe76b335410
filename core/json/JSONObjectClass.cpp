/*
 * Replaces the record's Data outright on Init, so nothing from an earlier Init remains.
 */
#include "core/json/JSONObjectClass.h"

namespace Selvik::Libs::JSON {

void JSONObjectClass::Init(const Platform::JsonNode& json) {
  Platform::JsonNode object = json.AsObject();
  Data = object.IsAbsent() ? Platform::JsonNode::Object() : object;
}

}  // namespace Selvik::Libs::JSON
