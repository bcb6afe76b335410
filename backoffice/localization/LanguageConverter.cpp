/*
 * Maps the device's system language to a short code through one of two tables held in process-wide
 * state. Lookups take a shared pointer to an immutable table under a mutex and then search it
 * without the lock; the init methods build a new table and swap the pointer. Initialize may be
 * called early, but the first lookup builds the tables itself when its own is missing.
 */
#include "backoffice/localization/LanguageConverter.h"

#include <mutex>
#include <utility>

#include "platform/TestHooks.h"

namespace Selvik::Services::DevTools::Language {
namespace {

using Platform::SystemLanguage;
using Dictionary = LanguageConverter::Dictionary;

// The mutex guards the two pointers, not the maps, which are const once published. Null means not
// built yet.
struct Tables {
  std::mutex mutex;
  std::shared_ptr<const Dictionary> supportedLanguageByBack;
  std::shared_ptr<const Dictionary> supportedLanguageLocal;
};

// A function-local static is constructed on the first call, so other static initializers can use
// it in any order.
Tables& State() {
  static Tables tables;
  return tables;
}

// English must stay in both tables: the lookup falls back to it with at(), which throws
// std::out_of_range when the key is missing.
std::shared_ptr<const Dictionary> MakeBackTable() {
  return std::make_shared<const Dictionary>(Dictionary{
      {SystemLanguage::French, "fr"},
      {SystemLanguage::English, "en"},
  });
}

// Some codes are the older or informal forms the translation files are named by: "iw" (Hebrew),
// "in" (Indonesian), "by" (Belarusian), "sh" (Serbo-Croatian). Chinese Simplified and Traditional
// are absent on purpose and read as English.
std::shared_ptr<const Dictionary> MakeLocalTable() {
  return std::make_shared<const Dictionary>(Dictionary{
      {SystemLanguage::Afrikaans, "af"},  {SystemLanguage::Arabic, "ar"},     {SystemLanguage::Basque, "eu"},
      {SystemLanguage::Belarusian, "by"}, {SystemLanguage::Bulgarian, "bg"},  {SystemLanguage::Catalan, "ca"},
      {SystemLanguage::Chinese, "zh"},    {SystemLanguage::Czech, "cs"},      {SystemLanguage::Danish, "da"},
      {SystemLanguage::Dutch, "nl"},      {SystemLanguage::English, "en"},    {SystemLanguage::Estonian, "et"},
      {SystemLanguage::Faroese, "fo"},    {SystemLanguage::Finnish, "fi"},    {SystemLanguage::French, "fr"},
      {SystemLanguage::German, "de"},     {SystemLanguage::Greek, "el"},      {SystemLanguage::Hebrew, "iw"},
      {SystemLanguage::Hungarian, "hu"},  {SystemLanguage::Icelandic, "is"},  {SystemLanguage::Indonesian, "in"},
      {SystemLanguage::Italian, "it"},    {SystemLanguage::Japanese, "ja"},   {SystemLanguage::Korean, "ko"},
      {SystemLanguage::Latvian, "lv"},    {SystemLanguage::Lithuanian, "lt"}, {SystemLanguage::Norwegian, "no"},
      {SystemLanguage::Polish, "pl"},     {SystemLanguage::Portuguese, "pt"}, {SystemLanguage::Romanian, "ro"},
      {SystemLanguage::Russian, "ru"},    {SystemLanguage::SerboCroatian, "sh"}, {SystemLanguage::Slovak, "sk"},
      {SystemLanguage::Slovenian, "sl"},  {SystemLanguage::Spanish, "es"},    {SystemLanguage::Swedish, "sv"},
      {SystemLanguage::Thai, "th"},       {SystemLanguage::Turkish, "tr"},    {SystemLanguage::Ukrainian, "uk"},
      {SystemLanguage::Vietnamese, "vi"}, {SystemLanguage::Unknown, "en"},
  });
}

}  // namespace

Platform::SystemLanguage LanguageConverter::SystemLanguage() { return Platform::Device::GetSystemLanguage(); }

std::string LanguageConverter::GetFromDictionnary(bool local) {
  // Inside the class the method SystemLanguage hides the enum of the same name, so the type needs
  // its Platform qualifier.
  const Platform::SystemLanguage language = SystemLanguage();
  std::shared_ptr<const Dictionary> table = GetDictionary(local);
  // Two threads may both see null and build; the later swap wins, and the contents are equal
  // either way.
  if (!table) {
    BackInit();
    LocalInit();
    // The init methods return nothing, so the new pointer has to be fetched again.
    table = GetDictionary(local);
    if (!table) return "en";  // reset by another thread meanwhile (tests only)
  }
  // With the device in Spanish, the local table gives "es"; the back-office table has no such
  // entry, so the line below gives "en".
  if (auto found = table->find(language); found != table->end()) return found->second;
  return table->at(Platform::SystemLanguage::English);
}

// The pointer is copied while the lock is held, and that copy keeps its map alive even if the
// table is replaced afterwards.
std::shared_ptr<const LanguageConverter::Dictionary> LanguageConverter::GetDictionary(bool local) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return local ? state.supportedLanguageLocal : state.supportedLanguageByBack;
}

// Each call takes the lock separately, so another thread can see the first table set while the
// second is still null.
void LanguageConverter::Initialize() {
  BackInit();
  LocalInit();
}

void LanguageConverter::BackInit() {
  // Built before locking, so readers do not wait for the map's allocations; only the pointer swap
  // is under the mutex.
  auto table = MakeBackTable();
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.supportedLanguageByBack = std::move(table);
}

void LanguageConverter::LocalInit() {
  auto table = MakeLocalTable();
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.supportedLanguageLocal = std::move(table);
}

#ifdef PARVENZA_TEST_HOOKS
// Drops only the shared state's own references; a table that a caller still holds stays usable.
void LanguageConverter::ResetForTests() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.supportedLanguageByBack.reset();
  state.supportedLanguageLocal.reset();
}
PARVENZA_TEST_RESET("Selvik::Services::DevTools::Language::LanguageConverter", State, &LanguageConverter::ResetForTests);
#endif

}  // namespace Selvik::Services::DevTools::Language
