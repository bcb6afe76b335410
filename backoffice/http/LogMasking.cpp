#include "backoffice/http/LogMasking.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Selvik::Tools::NET {
namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  auto found = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return found != text.end();
}

// Masks in place; `json` is a copy that nothing else holds.
void MaskInPlace(Platform::JsonNode json) {
  if (json.IsArray()) {
    for (Platform::JsonNode child : json.Children()) MaskInPlace(child);
    return;
  }
  if (!json.IsObject() || json.IsRecord()) return;
  // The keys first: replacing a value while walking the members would change what is walked.
  for (const std::string& key : json.Keys()) {
    if (LogMasking::IsSecretKey(key)) {
      // Set stores nothing for an absent value; a secret that is null is shown masked too.
      json.Set(key, Platform::JsonNode(LogMasking::kMask));
    } else {
      MaskInPlace(json[key]);
    }
  }
}

}  // namespace

bool LogMasking::IsSecretKey(std::string_view key) {
  static constexpr std::array<std::string_view, 3> kWords = {"password", "token", "secret"};
  return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view word) { return ContainsIgnoringCase(key, word); });
}

Platform::JsonNode LogMasking::MaskSecrets(const Platform::JsonNode& json) {
  // Clone turns held records into plain objects, so their members are searched too.
  Platform::JsonNode copy = json.Clone();
  MaskInPlace(copy);
  return copy;
}

std::string LogMasking::MaskedText(const Platform::JsonNode& json) { return MaskSecrets(json).ToString(); }

std::string LogMasking::MaskedBodyText(std::string_view text) {
  auto parsed = Platform::JsonNode::TryParse(text);
  if (!parsed || !(parsed.node.IsObject() || parsed.node.IsArray())) return std::string(text);
  return MaskedText(parsed.node);
}

}  // namespace Selvik::Tools::NET
