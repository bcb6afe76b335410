/*
 * Drives DataSave through its static interface and checks what ends up in memory, in DataCache and
 * on the fake back office. The usual path is Set, Restart, Get: the restart stands in for a new
 * run of the game, so a value read after it comes from the stored cache. The key list and the push
 * count are shared static state, so the order of calls within a test matters. Captured log lines
 * let the tests check which messages appear and that stored values do not.
 */
#include "backoffice/requests/DataSave.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/requests/UndefinedKeyException.h"
#include "backoffice/requests/UserDataInfos.h"
#include "platform/Serializer.h"
#include "tests/backoffice/requests/BackOfficeFixture.h"

namespace {

using Platform::JsonNode;
using Platform::LogLevel;
using Selvik::Shell::DataCache;
using Selvik::Shell::DataSave;
using Selvik::Shell::UndefinedKeyException;
using Selvik::Shell::UserDataInfos;

using DataSaveTest = BackOfficeTest;

TEST_F(DataSaveTest, ValueSurvivesARestartAsItsJsonTextInTheCache) {
  EXPECT_EQ(DataSave::Set("PLAYER_LEVEL", 3), 3);
  Restart();
  EXPECT_EQ(DataSave::Get("PLAYER_LEVEL", 0), 3);
  // The cache key is the prefix user_data_ plus the caller's key, and the value is a string node
  // holding JSON text: the integer 3 is kept as the text 3, not as a number. With another prefix
  // or form, values saved by earlier runs would no longer be found.
  JsonNode stored = DataCache::GetValue("user_data_PLAYER_LEVEL");
  EXPECT_TRUE(stored.IsString());
  EXPECT_EQ(stored.Value(), "3");
  EXPECT_EQ(DataCache::GetJSONArray(DataSave::CACHE_KEY).ToString(), R"(["PLAYER_LEVEL"])");
}

TEST_F(DataSaveTest, ValuesOfEveryKindReadBackAsWritten) {
  DataSave::Set("name", std::string("Ana"));
  DataSave::Set("haptic", true);
  DataSave::Set("price", 1.5f);
  DataSave::Set("skins", std::vector<int>{1, 2});
  Restart();
  // Get without a default raises on a missing key, so these reads also prove that each key came
  // back after the restart.
  EXPECT_EQ(DataSave::Get<std::string>("name"), "Ana");
  EXPECT_TRUE(DataSave::Get<bool>("haptic"));
  EXPECT_FLOAT_EQ(DataSave::Get<float>("price"), 1.5f);
  EXPECT_EQ(DataSave::Get<std::vector<int>>("skins"), (std::vector<int>{1, 2}));
  EXPECT_EQ(DataSave::Get("missing", "none"), "none");
}

TEST_F(DataSaveTest, MissingKeyGivesTheDefaultOrRaisesWithTheKeyInTheMessage) {
  EXPECT_EQ(DataSave::Get("NEVER_WRITTEN", 7), 7);
  // Caught by hand because the message and the key held by the exception are checked too; FAIL
  // covers a call that returns normally.
  try {
    DataSave::Get<int>("NEVER_WRITTEN");
    FAIL() << "no exception";
  } catch (const UndefinedKeyException& e) {
    EXPECT_EQ(std::string(e.what()),
              "YOU ARE TRYING TO ACCESS A KEY THAT DOESN'T EXIST THE SHAMEFUL KEY IS \u2192 NEVER_WRITTEN");
    EXPECT_EQ(e.Key(), "NEVER_WRITTEN");
  }
}

TEST_F(DataSaveTest, NullValueReadsAsTheDefaultYetTheKeyExists) {
  // An empty optional records the key without a usable value. Exist and ExistInRam part ways here:
  // the first counts the recorded key, the second does not.
  DataSave::Set("NAME", std::optional<std::string>());
  EXPECT_EQ(DataSave::Get("NAME", std::string("default")), "default");
  EXPECT_THROW(DataSave::Get<std::string>("NAME"), UndefinedKeyException);
  EXPECT_FALSE(DataSave::ExistInRam("NAME"));
  EXPECT_TRUE(DataSave::Exist("NAME"));
}

TEST_F(DataSaveTest, TextOfAnotherTypeGivesTheDefaultWithAWarningThatShowsNoValue) {
  DataSave::Set("COINS", std::string("plenty-of-coins"));
  EXPECT_EQ(DataSave::Get("COINS", 5), 5);
  // The length is that of the stored JSON text: 15 characters of plenty-of-coins plus its two
  // quotes make 17.
  ASSERT_TRUE(capture.Contains(LogLevel::Warning, "\"COINS\" (17 characters) cannot be read"));
  // The key exists, so without a default the caller gets the parse error and not
  // UndefinedKeyException.
  EXPECT_THROW(DataSave::Get<int>("COINS"), Platform::SerializerError);
  for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("plenty-of-coins"), std::string::npos) << line.text;
}

// A value the cache refuses (a text over the store's limit, a key that is not valid UTF-8) is
// reported to the caller and changes nothing: memory and cache keep the earlier value, the key
// list and the push count stay as they were, and a restart reads what the run read.
TEST_F(DataSaveTest, RefusedValueIsReportedAndLeavesMemoryAndCacheAgreeing) {
  // With the time rule off and a single write counted, no push can reset the count, so equal
  // readings before and after show that refused writes are not counted.
  DataSave::DisableTimePush();
  ASSERT_TRUE(DataSave::TrySet("NAME", std::string("Ana")));
  const int sets = DataSave::CurrentNbSet();
  capture.Clear();
  // The JSON form adds two quotes, so a text of exactly MaxEntryBytes characters is already over
  // the limit.
  EXPECT_FALSE(DataSave::TrySet("NAME", std::string(Platform::Preferences::MaxEntryBytes, 'x')));
  // E2 82 begins a three-byte UTF-8 sequence and lacks its last byte; the FF in the next key never
  // occurs in UTF-8.
  EXPECT_FALSE(DataSave::TrySet("SKIN\xE2\x82", 1));
  EXPECT_EQ(DataSave::Set("LEVEL\xFF", 4), 4);  // Set still gives the value back
  // One error line for each refusal: two from TrySet and one from Set, whose return value cannot
  // tell the caller.
  EXPECT_EQ(capture.Count(LogLevel::Error, "DataSave"), 3);
  EXPECT_EQ(DataSave::CurrentNbSet(), sets);
  const auto check = [] {
    EXPECT_EQ(DataSave::Get<std::string>("NAME"), "Ana");
    EXPECT_FALSE(DataSave::Exist("SKIN\xE2\x82"));
    EXPECT_FALSE(DataSave::Exist("LEVEL\xFF"));
    EXPECT_EQ(DataCache::GetJSONArray(DataSave::CACHE_KEY).ToString(), R"(["NAME"])");
  };
  check();
  Restart();
  check();
}

TEST_F(DataSaveTest, TenthWriteSinceThePushPushesAndRestartsTheCount) {
  // The clock is not advanced, so the count rule acts alone. The tenth write sets the count to 0
  // when the push is attempted, even though that push is then refused, and the eleventh counts as
  // 1.
  for (int i = 1; i <= 9; ++i) DataSave::Set("K", i);
  EXPECT_EQ(DataSave::CurrentNbSet(), 9);
  DataSave::Set("K", 10);
  EXPECT_EQ(DataSave::CurrentNbSet(), 0);
  DataSave::Set("K", 11);
  EXPECT_EQ(DataSave::CurrentNbSet(), 1);
  // The push is refused by the loader's offline rule: nothing leaves the device.
  Drain();
  EXPECT_EQ(backOffice.RequestCount(), 0u);
}

TEST_F(DataSaveTest, AWriteThirtySecondsAfterThePushPushes) {
  DataSave::Set("K", 1);
  EXPECT_EQ(DataSave::CurrentNbSet(), 1);
  // The limit is inclusive: 29.9 seconds do not push, 29.9 + 0.1 = 30 do. The write at 29.9 does
  // not restart the wait.
  clock->Advance(29.9);
  DataSave::Set("K", 2);
  EXPECT_EQ(DataSave::CurrentNbSet(), 2);
  clock->Advance(0.1);
  DataSave::Set("K", 3);
  EXPECT_EQ(DataSave::CurrentNbSet(), 0);
}

TEST_F(DataSaveTest, PushRulesCanBeSwitchedOff) {
  // The largest int switches the count rule off, which SetPushEnabled reports; a later
  // SetMaxSetPush(3) switches it on again.
  DataSave::SetMaxSetPush(std::numeric_limits<int>::max());
  DataSave::DisableTimePush();
  EXPECT_FALSE(DataSave::SetPushEnabled());
  EXPECT_FALSE(DataSave::TimePushEnabled());
  for (int i = 0; i < 12; ++i) DataSave::Set("K", i);
  clock->Advance(60);
  DataSave::Set("K", 0);
  // Twelve writes in the loop and one after sixty seconds make 13, so neither rule has reset the
  // count.
  EXPECT_EQ(DataSave::CurrentNbSet(), 13);
  DataSave::SetMaxSetPush(3);
  EXPECT_TRUE(DataSave::SetPushEnabled());
  EXPECT_EQ(DataSave::MAX_SET_PUSH(), 3);
}

TEST_F(DataSaveTest, PushIsRefusedOffline) {
  DataSave::Set("K", 1);
  // The promise comes back already rejected, so no Settle is needed before the check.
  auto pushed = DataSave::Push();
  ASSERT_TRUE(pushed.IsRejected());
  EXPECT_EQ(ErrorText(pushed.Error()), "OFFLINE SELECTED");
}

TEST_F(DataSaveTest, KeysOfEarlierRunsStayListedWhenANewKeyIsWritten) {
  DataSave::Set("A", 1);
  Restart();
  // The first write of a run has to extend the stored key list; starting from an empty one would
  // drop A from it.
  DataSave::Set("B", 2);
  EXPECT_EQ(DataCache::GetJSONArray(DataSave::CACHE_KEY).ToString(), R"(["A","B"])");
  EXPECT_EQ(DataSave::Keys(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(DataSaveTest, ClearForgetsTheValueButKeepsTheKeyListed) {
  DataSave::Set("A", 1);
  DataSave::Clear("A");
  EXPECT_FALSE(DataSave::Exist("A"));
  EXPECT_EQ(DataSave::Get("A", 0), 0);
  EXPECT_EQ(DataSave::Keys(), (std::vector<std::string>{"A"}));
  // Shows that the cached text is gone too, not just the copy in memory.
  Restart();
  EXPECT_FALSE(DataSave::Exist("A"));
}

TEST_F(DataSaveTest, PullStoresEveryKeyOfTheAnswer) {
  DataSave::Set("A", 1);
  // Values may arrive as JSON text or as plain JSON: A is a string that reads as the integer 5,
  // while C is an object and reads back as one.
  backOffice.AnswerData(Path(DataSave::PULL_URL), R"({"custom_user_data":{"A":"5","B":"[1,2]","C":{"x":1}}})");
  auto pulled = DataSave::Pull();
  ASSERT_TRUE(Settle(pulled));
  ASSERT_TRUE(pulled.IsResolved()) << ErrorText(pulled.Error());
  // Only A was known before the pull, so only A is asked for; B and C are stored and listed
  // because the answer holds them.
  EXPECT_EQ(backOffice.Requests().at(0).Field("containers_id"), R"(["A"])");
  EXPECT_EQ(DataSave::Get<int>("A"), 5);
  EXPECT_EQ(DataSave::Get<std::vector<int>>("B"), (std::vector<int>{1, 2}));
  EXPECT_EQ(DataSave::Get<JsonNode>("C").ToString(), R"({"x":1})");
  EXPECT_EQ(DataSave::Keys(), (std::vector<std::string>{"A", "B", "C"}));
  Restart();
  EXPECT_EQ(DataSave::Get("B", std::vector<int>{}), (std::vector<int>{1, 2}));
}

TEST_F(DataSaveTest, StoredValuesNeverReachTheLog) {
  DataSave::Set("PLAYER_NAME", std::string("Zanzibar-Quill"));
  Restart();
  EXPECT_EQ(DataSave::Get<std::string>("PLAYER_NAME"), "Zanzibar-Quill");
  // Without any captured line the loop below would pass and prove nothing.
  EXPECT_GT(capture.Count(LogLevel::Info), 0);
  for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("Zanzibar"), std::string::npos) << line.text;
}

TEST_F(DataSaveTest, FirstLaunchMarksTheFirstSessionAndStoresTheVersion) {
  Platform::Device::Settings().applicationVersion = "2.3.4";
  EXPECT_TRUE(UserDataInfos::Instance().IsFirstSession());
  EXPECT_EQ(DataCache::GetValue(UserDataInfos::FIRST_VERSION_PLAYED).Value(), "2.3.4");

  Restart();
  // The newer version must not replace the stored one: 2.3.4 was written at the first launch and
  // stays.
  Platform::Device::Settings().applicationVersion = "2.4.0";
  EXPECT_FALSE(UserDataInfos::Instance().IsFirstSession());
  EXPECT_EQ(DataCache::GetValue(UserDataInfos::FIRST_VERSION_PLAYED).Value(), "2.3.4");
}

}  // namespace
