// TemplateString: fills a text template. Each key's pattern ("{{" + key + "}}", or what the
// pattern builder gives for the key) is replaced by the key's value, literally: neither the
// pattern nor the value is read as a regular expression, so "$1", "\" or "." stay as written.
//
//   auto text = Shell::Tools::Class::TemplateString::replace(
//       "Hello {{name}}!", {{"name", "Ann"}});                       // "Hello Ann!"
//   TemplateString::replace(text, {{"gone", std::nullopt}});        // removes "{{gone}}"
//
// Keys are applied in the order given, each on the result of the previous one. Every pattern
// is logged ("replacement string " + pattern) to the engine log. An empty pattern matches
// nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Shell::Tools::Class {

class TemplateString {
 public:
  // Key to value, in the order to apply; a missing value (nullopt) replaces with "".
  using Replacements = std::vector<std::pair<std::string, std::optional<std::string>>>;
  using PatternBuilder = std::function<std::string(const std::string& key)>;

  TemplateString() = delete;

  static std::string replace(std::string input, const Replacements& replacement,
                             const PatternBuilder& patternBuilder = {});
};

}  // namespace Shell::Tools::Class
