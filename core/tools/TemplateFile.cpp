/*
 * Applies replacements to a text resource and stores the result by way of a temporary file renamed
 * over the output, so a failed write leaves an earlier output untouched. The finished text is also
 * returned.
 */
#include "core/tools/TemplateFile.h"

#include <fmt/format.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/Resources.h"

namespace Shell::Tools::Class {

std::string TemplateFile::replace(std::string_view inputResource, const std::filesystem::path& outputPath,
                                  const TemplateString::Replacements& replacement,
                                  const TemplateString::PatternBuilder& patternBuilder) {
  std::optional<std::string> text = Platform::Resources::LoadText(inputResource);
  if (!text)
    throw std::runtime_error(fmt::format("TemplateFile: no text resource named '{}'.", inputResource));
  std::string result = TemplateString::replace(std::move(*text), replacement, patternBuilder);

  std::filesystem::path temporary = outputPath;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(result.data(), static_cast<std::streamsize>(result.size()));
    // Closing flushes buffered bytes, so a late failure such as a full disk shows in the check
    // below, before the rename.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error(fmt::format("TemplateFile: could not write '{}'.", outputPath.string()));
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, outputPath, error);
  if (error) {
    // A second code keeps the cleanup from overwriting the rename error, whose message goes into
    // the exception.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error(
        fmt::format("TemplateFile: could not write '{}': {}.", outputPath.string(), error.message()));
  }
  return result;
}

}  // namespace Shell::Tools::Class
