/*
 * Fills a template with one left-to-right scan per key, so a value that contains a later key's
 * pattern is itself expanded by that later scan.
 */
#include "core/tools/TemplateString.h"

#include "platform/Log.h"

namespace Shell::Tools::Class {
namespace {

std::string ReplaceAll(const std::string& text, const std::string& pattern, const std::string& value) {
  // find would match an empty pattern at the same place forever, since from would never advance.
  if (pattern.empty()) return text;
  std::string result;
  result.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, from)) {
    result.append(text, from, at - from);
    result += value;
    // The search resumes in the source text, past the match, so a value holding its own pattern is
    // not expanded again.
    from = at + pattern.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

}  // namespace

std::string TemplateString::replace(std::string input, const Replacements& replacement,
                                    const PatternBuilder& patternBuilder) {
  for (const auto& [key, value] : replacement) {
    const std::string pattern = patternBuilder ? patternBuilder(key) : "{{" + key + "}}";
    Platform::Log::Info("replacement string " + pattern);
    input = ReplaceAll(input, pattern, value.value_or(std::string()));
  }
  return input;
}

}  // namespace Shell::Tools::Class
