#include "core/runtime/ShellStaticData.h"

#include <fmt/format.h>

#include "core/logging/ShellLog.h"

namespace Selvik::Shell {

void ShellStaticData::Read(const Platform::JsonNode& json) { data.Read(json["data"]); }

std::string ShellStaticData::Get(const std::string& key, const std::string& defaultValue) const {
  if (key.empty()) return defaultValue;
  auto found = data.find(key);
  return found == data.end() ? defaultValue : found->second;
}

Platform::JsonNode ShellStaticData::GetJSON(const std::string& key, const Platform::JsonNode& defaultValue) const {
  if (key.empty()) return defaultValue;
  auto found = data.find(key);
  if (found == data.end()) return defaultValue;
  Platform::JsonParseResult parsed = Platform::JsonNode::TryParse(found->second);
  if (!parsed) {
    // The key and size only: the parser's message quotes the text, and entries are the build's
    // data (and can be large Base64 images).
    ShellLog::LogWarning(LogSource::Shell,
                         fmt::format("[ShellStaticData] The entry \"{}\" ({} characters) is not JSON; the default is used.",
                                     key, found->second.size()));
    return defaultValue;
  }
  return parsed.node;
}

void ShellStaticData::Set(const std::string& key, std::string value) {
  if (key.empty()) return;
  data.insert_or_assign(key, std::move(value));
}

}  // namespace Selvik::Shell
