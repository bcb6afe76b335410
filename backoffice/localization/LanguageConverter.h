// LanguageConverter: the device's system language as a two-letter code, from one of two tables:
// the back office's (French and English only) and the local translation files' (41 languages).
// A language missing from a table reads as English ("en").
//
//   std::string forRequests = LanguageConverter::GetFromDictionnary(false);   // "fr" or "en"
//   std::string forTexts = LanguageConverter::GetSystemLanguageFormated();     // "es", "iw", ...
//   LanguageConverter::Initialize();   // optional: tables are otherwise built on first use
//
// The tables are built once and then only replaced whole (BackInit, LocalInit), so a table got
// from GetDictionary stays valid and unchanged however long it is held. Safe from any thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/Device.h"

namespace Selvik::Services::DevTools::Language {

class LanguageConverter {
 public:
  using Dictionary = std::map<Platform::SystemLanguage, std::string>;

  LanguageConverter() = delete;

  // The device's system language, as the platform reports it.
  static Platform::SystemLanguage SystemLanguage();

  // The device language's code in the local table (local) or the back-office table; builds both
  // tables first when the chosen one is not built yet.
  static std::string GetFromDictionnary(bool local);
  static std::string GetSystemLanguageFormated() { return GetFromDictionnary(true); }
  static std::string GetSystemLanguageFormatedForBack() { return GetFromDictionnary(false); }

  // The table itself, or null before it is built (this does not build it).
  static std::shared_ptr<const Dictionary> GetDictionary(bool local);

  static void Initialize();
  // Each builds a fresh table, replacing any earlier one.
  static void BackInit();
  static void LocalInit();

#ifdef PARVENZA_TEST_HOOKS
  // Tests: back to no tables.
  static void ResetForTests();
#endif
};

}  // namespace Selvik::Services::DevTools::Language
