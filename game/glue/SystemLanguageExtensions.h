// SystemLanguageExtensions: the locale code ("fr-FR") of each system language of the engine.
//
//   std::string code = Parvenza::SystemLanguageExtensions::ToCountryCode(Platform::Device::GetSystemLanguage());
//
// Languages the table lacks, Chinese Simplified and Chinese Traditional among them, answer the
// code of Unknown, "zz-US". The table is built once and never changes; safe from any thread.
#pragma once

#include <map>
#include <string>

#include "platform/Device.h"

namespace Parvenza {

class SystemLanguageExtensions {
 public:
  SystemLanguageExtensions() = delete;

  static constexpr const char* kUnknownCode = "zz-US";

  static const std::map<Platform::SystemLanguage, std::string>& CountryCodes();
  static std::string ToCountryCode(Platform::SystemLanguage language);
};

}  // namespace Parvenza
