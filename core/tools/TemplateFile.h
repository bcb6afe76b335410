// TemplateFile: fills a text resource as a template (TemplateString::replace) and writes the
// result to a file, replacing the whole file.
//
//   auto text = Shell::Tools::Class::TemplateFile::replace(
//       "Templates/Build", outputDir / "build.txt", {{"version", "1.4.2"}});
//   // text is also what the file now holds
//
// A missing resource throws std::runtime_error naming it; a failed write throws
// std::runtime_error naming the path, and leaves any earlier file there as it was (the text
// goes to a temporary file beside it first, then replaces it in one rename).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/tools/TemplateString.h"

namespace Shell::Tools::Class {

class TemplateFile {
 public:
  TemplateFile() = delete;

  static std::string replace(std::string_view inputResource, const std::filesystem::path& outputPath,
                             const TemplateString::Replacements& replacement,
                             const TemplateString::PatternBuilder& patternBuilder = {});
};

}  // namespace Shell::Tools::Class
