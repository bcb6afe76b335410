/*
 * Maps the engine's system languages to locale codes through one constant table, with a fallback
 * code for a language the table lacks.
 */
#include "game/glue/SystemLanguageExtensions.h"

namespace Parvenza {

using L = Platform::SystemLanguage;

const std::map<L, std::string>& SystemLanguageExtensions::CountryCodes() {
  // Built at the first call and then shared; the language guarantees that concurrent first calls
  // build it once. Returning a reference to it is sound because a function static lives until the
  // program ends.
  static const std::map<L, std::string> codes = {
      {L::Afrikaans, "af-ZA"},  {L::Arabic, "ar-SA"},     {L::Basque, "eu-ES"},     {L::Belarusian, "be-BY"},
      {L::Bulgarian, "bg-BG"},  {L::Catalan, "ca-ES"},    {L::Chinese, "zh-CN"},    {L::Czech, "cs-CZ"},
      {L::Danish, "da-DK"},     {L::Dutch, "nl-NL"},      {L::English, "en-US"},    {L::Estonian, "et-EE"},
      {L::Faroese, "fo-FO"},    {L::Finnish, "fi-FI"},    {L::French, "fr-FR"},     {L::German, "de-DE"},
      {L::Greek, "el-GR"},      {L::Hebrew, "he-IL"},     {L::Hungarian, "hu-HU"},  {L::Icelandic, "is-IS"},
      {L::Indonesian, "id-ID"}, {L::Italian, "it-IT"},    {L::Japanese, "ja-JP"},   {L::Korean, "ko-KR"},
      {L::Latvian, "lv-LV"},    {L::Lithuanian, "lt-LT"}, {L::Norwegian, "no-NO"},  {L::Polish, "pl-PL"},
      {L::Portuguese, "pt-PT"}, {L::Romanian, "ro-RO"},   {L::Russian, "ru-RU"},    {L::SerboCroatian, "sr-RS"},
      {L::Slovak, "sk-SK"},     {L::Slovenian, "sl-SI"},  {L::Spanish, "es-ES"},    {L::Swedish, "sv-SE"},
      {L::Thai, "th-TH"},       {L::Turkish, "tr-TR"},    {L::Ukrainian, "uk-UA"},  {L::Vietnamese, "vi-VN"},
      {L::Unknown, kUnknownCode},
  };
  return codes;
}

// Uses find because the table is const and a missing key must not add an entry: ChineseSimplified
// is not listed and gives "zz-US", while Chinese gives "zh-CN".
std::string SystemLanguageExtensions::ToCountryCode(L language) {
  const auto& codes = CountryCodes();
  auto found = codes.find(language);
  return found != codes.end() ? found->second : kUnknownCode;
}

}  // namespace Parvenza
