// JSONObjectClass: the general-purpose record that keeps the JSON object it was given, for data
// of any shape that must pass through the record conversions (log entries, for one).
//
//   auto entry = std::make_shared<Selvik::Libs::JSON::JSONObjectClass>();
//   entry->Init(Platform::JsonNode::Parse(R"({"level":"info"})"));
//   entry->Data["line"] = 12;   // ToJSON() is Data itself, so the record changes too
#pragma once

#include <string>

#include "core/json/JSONBasedClass.h"

namespace Selvik::Libs::JSON {

class JSONObjectClass : public JSONBasedClass {
 public:
  // Starts as an empty object rather than no node, so a blank record still writes as {} (an
  // array holding one must write whole) and ToJSON() keeps its promise of an object.
  JSONObjectClass() = default;

  // Data becomes the given object itself (shared, not copied); anything that is not an object
  // (absent, null, a text, a number) gives a new empty object.
  void Init(const Platform::JsonNode& json) override;
  using JSONBasedClass::Init;
  // Data itself, not a copy.
  Platform::JsonNode ToJSON() const override { return Data; }
  // Data's compact JSON text; the key is not used.
  std::string GetPageIndex(const std::string& pageIndexKey) const override { return Data.ToString(); }

  Platform::JsonNode Data = Platform::JsonNode::Object();
};

}  // namespace Selvik::Libs::JSON
