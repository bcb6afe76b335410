/*
 * Pins down which log calls print, at which level and with which prefix, when the switches live in
 * a ConsoleTagEnablerObject. The fixture installs a new switch object before each of its tests; a
 * test then flips switches, logs, and compares the captured texts. The two plain tests at the end
 * work on the switch object alone, without the logger.
 */
#include "core/logging/ShellLog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace {

using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Shell::ConsoleTagEnablerObject;
using Selvik::Shell::LogSource;
using Selvik::Shell::ShellLog;

class ShellLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::TestHooks::ResetAll();
    tags = std::make_shared<ConsoleTagEnablerObject>();
    tags->CreateDictionary();
    // The logger and the fixture share this object, so a switch flipped through tags counts from
    // the next log call on, without installing it again.
    ShellLog::SetConsoleTagEnablerObject(tags);
  }
  void TearDown() override { Platform::TestHooks::ResetAll(); }

  std::shared_ptr<ConsoleTagEnablerObject> tags;
  LogCapture capture;
};

TEST_F(ShellLogTest, InfoLineJoinsObjectsAndPrintsOnlyWhenItsSourceIsEnabled) {
  ShellLog::Log(LogSource::Ads, "a", 1, "b");
  EXPECT_TRUE(capture.Lines().empty());

  tags->EnableTag(LogSource::Ads, true);
  ShellLog::Log(LogSource::Ads, "a", 1, "b");
  ShellLog::Log(LogSource::Ads, "alone");
  EXPECT_EQ(capture.Texts(LogLevel::Info), (std::vector<std::string>{"[ads]: a 1 b", "[ads]: alone"}));
}

TEST_F(ShellLogTest, WarningsAndErrorsOfASourceAlwaysPrintAtTheirLevel) {
  // No source has been enabled here, yet both lines print: the switch of a source holds back its
  // info lines, not its warnings and errors.
  ShellLog::LogError(LogSource::Ads, "broken");
  ShellLog::LogWarning(LogSource::CrossPromotion, "slow", 2.5);
  EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{"[ads]: broken"});
  EXPECT_EQ(capture.Texts(LogLevel::Warning), std::vector<std::string>{"[crosspromotion]: slow 2.5"});
}

TEST_F(ShellLogTest, SourcelessWarningAndErrorAreShellInfoLines) {
  // Attention: the forms without a source are info lines, whatever their name says.
  ShellLog::LogWarning("careful");
  ShellLog::LogError("failed");
  // An exception is logged as its what() text, so this gives the same kind of line as a plain
  // string.
  ShellLog::LogError(std::runtime_error("boom"));
  EXPECT_TRUE(capture.Lines().empty());

  tags->EnableTag(LogSource::Shell, true);
  ShellLog::LogWarning("careful");
  ShellLog::LogError("failed");
  ShellLog::LogError(std::runtime_error("boom"));
  EXPECT_EQ(capture.Texts(LogLevel::Info),
            (std::vector<std::string>{"[shell]: careful", "[shell]: failed", "[shell]: boom"}));
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(ShellLogTest, CustomTagsFollowTheirOwnSwitch) {
  ShellLog::Log(ShellLog::CustomTag{"pool"}, "flushed", true);
  tags->CustomTagsEnabled = false;
  ShellLog::Log(ShellLog::CustomTag{"pool"}, "hidden");
  // Custom tags are off by now, but an error still prints, and an empty tag falls back to the
  // shell prefix.
  ShellLog::LogError(ShellLog::CustomTag{""}, "no tag");
  EXPECT_EQ(capture.Texts(LogLevel::Info), std::vector<std::string>{"[pool]: flushed True"});
  EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{"[shell]: no tag"});
}

TEST_F(ShellLogTest, MissingAssetDisablesSourcesAndEnablesCustomTags) {
  ShellLog::SetConsoleTagEnablerObject(nullptr);
  Platform::Resources::SetRoot(::testing::TempDir());  // holds no Console/ asset
  ShellLog::Log(LogSource::Web, "hidden");
  ShellLog::Log(ShellLog::CustomTag{"x"}, "shown");
  EXPECT_EQ(capture.Texts(LogLevel::Info), std::vector<std::string>{"[x]: shown"});
  // The root is static and outlives this test, so it is pointed back for later ones. The checks
  // above are EXPECTs, which do not leave the test on failure, so this line is still reached.
  Platform::Resources::SetRoot(PARVENZA_RESOURCES_DIR);
}

TEST(ConsoleTagEnablerObject, ReadsItsListAndKeepsTheFirstRecordForGetTag) {
  ConsoleTagEnablerObject asset;
  // A source may be given by name or by number. Here 1 is Ads again, so Ads has two records, first
  // true and then false, and the unknown name Nope does not make the read fail.
  asset.Read(Platform::JsonNode::Parse(
      R"({"TagsEnabled":[{"source":"Ads","enabled":true},{"source":1,"enabled":false},{"source":"Nope","enabled":true}],
          "CustomTagsEnabled":false})"));
  EXPECT_TRUE(asset.IsTagEnabled(LogSource::Ads));           // first record wins
  EXPECT_FALSE(asset.GetTags().at(LogSource::Ads));          // a later record overwrites in the map
  EXPECT_FALSE(asset.IsTagEnabled(LogSource::Web));          // no record: disabled
  EXPECT_FALSE(asset.AreCustomTagsEnabled());
}

TEST(ConsoleTagEnablerObject, EmptyAssetBuildsTheDefaultListOnFirstNeed) {
  ConsoleTagEnablerObject asset;
  EXPECT_FALSE(asset.TagsEnabled.has_value());
  asset.SetAllTags(true);
  ASSERT_TRUE(asset.TagsEnabled.has_value());
  EXPECT_EQ(asset.TagsEnabled->size(), Selvik::Shell::kAllLogSources.size());
  EXPECT_TRUE(asset.IsTagEnabled(LogSource::Web));
}

}  // namespace
