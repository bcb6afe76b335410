// Fuzz target: JSON text from outside (back-office answers, stored values) through the node
// parser. What parses must write text that parses again to the same text, compact or indented.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/JsonNode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Platform::JsonParseResult parsed = Platform::JsonNode::TryParse(text);
  if (!parsed) return 0;
  const std::string compact = parsed.node.ToString();
  Platform::JsonParseResult again = Platform::JsonNode::TryParse(compact);
  FUZZ_CHECK(again.ok, "the compact text of a parsed node does not parse");
  FUZZ_CHECK(again.node.ToString() == compact, "the compact text does not read back as itself");
  Platform::JsonParseResult indented = Platform::JsonNode::TryParse(parsed.node.ToString(2));
  FUZZ_CHECK(indented.ok && indented.node.ToString() == compact, "the indented text reads back differently");
  FUZZ_CHECK(parsed.node.Clone().ToString() == compact, "a deep copy writes different text");
  return 0;
}
