/*
 * Checks how the device language becomes a short language code, once for local use and once for
 * the back office. The bool passed to the lookups picks the table: true for the local one, false
 * for the back-office one. Both tables are shared static state that is built at the first lookup
 * or by Initialize, and each can be rebuilt separately.
 */
#include "backoffice/localization/LanguageConverter.h"

#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/TestHooks.h"

namespace {

using Platform::SystemLanguage;
using Selvik::Services::DevTools::Language::LanguageConverter;

// The reset on both sides matters because the device language and the tables outlive a test. The
// test of the first use needs to start with no tables, which an earlier test would otherwise have
// built.
class LanguageConverterTest : public testing::Test {
 protected:
  void SetUp() override { Platform::TestHooks::ResetAll(); }
  void TearDown() override { Platform::TestHooks::ResetAll(); }
  static void SetLanguage(SystemLanguage language) { Platform::Device::Settings().systemLanguage = language; }
};

TEST_F(LanguageConverterTest, DeviceLanguageGetsItsLocalAndBackOfficeCodes) {
  // The back office knows only "fr" and "en", so every other language here falls to "en". Locally,
  // plain Chinese gives "zh" but its simplified and traditional forms give "en". Hebrew and
  // Indonesian have the older codes "iw" and "in".
  struct Case {
    SystemLanguage language;
    const char* local;
    const char* back;
  } cases[] = {
      {SystemLanguage::French, "fr", "fr"},
      {SystemLanguage::English, "en", "en"},
      {SystemLanguage::Spanish, "es", "en"},
      {SystemLanguage::ChineseSimplified, "en", "en"},
      {SystemLanguage::ChineseTraditional, "en", "en"},
      {SystemLanguage::Chinese, "zh", "en"},
      {SystemLanguage::Hebrew, "iw", "en"},
      {SystemLanguage::Indonesian, "in", "en"},
      {SystemLanguage::Belarusian, "by", "en"},
      {SystemLanguage::SerboCroatian, "sh", "en"},
      {SystemLanguage::Unknown, "en", "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Platform::SystemLanguageName(c.language));
    // The tables already exist from the second round on, so the device language must be read at
    // each call and not kept with them.
    SetLanguage(c.language);
    EXPECT_EQ(LanguageConverter::SystemLanguage(), c.language);
    EXPECT_EQ(LanguageConverter::GetFromDictionnary(true), c.local);
    EXPECT_EQ(LanguageConverter::GetSystemLanguageFormated(), c.local);
    EXPECT_EQ(LanguageConverter::GetFromDictionnary(false), c.back);
    EXPECT_EQ(LanguageConverter::GetSystemLanguageFormatedForBack(), c.back);
  }
}

TEST_F(LanguageConverterTest, TablesAreBuiltTogetherOnFirstUse) {
  EXPECT_EQ(LanguageConverter::GetDictionary(true), nullptr);
  EXPECT_EQ(LanguageConverter::GetDictionary(false), nullptr);
  // Asking for the back-office code alone must build the local table too.
  LanguageConverter::GetFromDictionnary(false);
  ASSERT_NE(LanguageConverter::GetDictionary(true), nullptr);
  ASSERT_NE(LanguageConverter::GetDictionary(false), nullptr);
  EXPECT_EQ(LanguageConverter::GetDictionary(true)->size(), 41u);
  EXPECT_EQ(LanguageConverter::GetDictionary(false)->size(), 2u);
}

TEST_F(LanguageConverterTest, RebuildingATableLeavesAHeldOneIntact) {
  LanguageConverter::Initialize();
  const auto held = LanguageConverter::GetDictionary(true);
  LanguageConverter::LocalInit();
  EXPECT_NE(LanguageConverter::GetDictionary(true), held);
  // The table fetched earlier can still be read, so a rebuild puts a new table in place and does
  // not clear the one in use.
  EXPECT_EQ(held->at(SystemLanguage::German), "de");
  const auto back = LanguageConverter::GetDictionary(false);
  LanguageConverter::BackInit();
  EXPECT_NE(LanguageConverter::GetDictionary(false), back);
}

}  // namespace
