/*
 * Exercises the typed side of the cache: ints, floats, strings, bools, longs, objects and
 * dictionaries, each under its own key in Preferences. Tests compare the raw stored form and then
 * read through the cache, with Restart() in between where the value must come from the store and
 * not from memory. A value written with a duration gets a second entry, the key with _date added,
 * holding its expiry, and the GetTemporary calls judge by it. The cache also keeps a list of the
 * keys it wrote, which Save() or a loss of focus stores as DataCache_Keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/persistence/DataCache.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/Serializer.h"
#include "tests/core/persistence/DataCacheFixture.h"

namespace {

using Platform::LogLevel;
using Platform::Preferences;
using Selvik::Shell::DataCache;
using Selvik::Shell::TIME_UNIT;

struct Skin {
  std::string name;
  int level = 0;
  bool operator==(const Skin&) const = default;
};
// Gives Skin its stored form, name before level, which the exact texts below depend on. The
// defaulted comparison in the struct lets whole values be checked at once.
PLATFORM_SERIALIZABLE(Skin, name, level)

using DataCacheTypedTest = DataCacheTest;

TEST_F(DataCacheTypedTest, PlainValuesAreStoredUnderTheKeyInTheirOwnForms) {
  DataCache::SetInt("level", 12);
  DataCache::SetFloat("volume", 0.5f);
  DataCache::SetString("name", "Ada");
  DataCache::SetBool("haptics", true);
  DataCache::SetBool("music", false);
  // A long is kept as decimal text, while a bool is kept as the int 1 or 0. Anything that reads
  // the store directly has to follow these forms.
  DataCache::SetLong("coins", -5);

  EXPECT_EQ(Preferences::GetInt("level"), 12);
  EXPECT_EQ(Preferences::GetFloat("volume"), 0.5f);
  EXPECT_EQ(Preferences::GetString("name"), "Ada");
  EXPECT_EQ(Preferences::GetInt("haptics", -1), 1);
  // The default of -1 tells a stored 0 from a missing entry. In the same way, the read of "music"
  // below passes true so that only the stored false can give false.
  EXPECT_EQ(Preferences::GetInt("music", -1), 0);
  EXPECT_EQ(Preferences::GetString("coins"), "-5");

  EXPECT_EQ(DataCache::GetInt("level"), 12);
  EXPECT_EQ(DataCache::GetFloat("volume"), 0.5f);
  EXPECT_EQ(DataCache::GetString("name"), "Ada");
  EXPECT_TRUE(DataCache::GetBool("haptics"));
  EXPECT_FALSE(DataCache::GetBool("music", true));
  EXPECT_EQ(DataCache::GetLong("coins"), -5);
}

TEST_F(DataCacheTypedTest, AbsentKeysReadAsZeroOrTheDefault) {
  EXPECT_EQ(DataCache::GetInt("none"), 0);
  EXPECT_EQ(DataCache::GetInt("none", 7), 7);
  EXPECT_EQ(DataCache::GetFloat("none"), 0.0f);
  EXPECT_EQ(DataCache::GetFloat("none", 1.5f), 1.5f);
  EXPECT_EQ(DataCache::GetString("none"), "");
  EXPECT_EQ(DataCache::GetString("none", "x"), "x");
  EXPECT_FALSE(DataCache::GetBool("none"));
  EXPECT_TRUE(DataCache::GetBool("none", true));
  EXPECT_EQ(DataCache::GetLong("none"), 0);
  EXPECT_EQ(DataCache::GetLong("none", 9), 9);
  // Objects have no natural zero, so without a default an absent key gives an empty optional.
  EXPECT_EQ(DataCache::GetObject<int>("none"), std::nullopt);
  EXPECT_EQ(DataCache::GetObject<int>("none", 4), 4);
}

TEST_F(DataCacheTypedTest, LongIsReadBackFromItsTextAfterARestart) {
  // The smallest int64 needs the sign and the full range, so it shows that nothing is lost on the
  // way through the text.
  DataCache::SetLong("big", std::numeric_limits<std::int64_t>::min());
  DataCache::SetLong("small", -5);
  Restart();
  EXPECT_EQ(DataCache::GetLong("big"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(DataCache::GetLong("small"), -5);
}

TEST_F(DataCacheTypedTest, LongWhoseTextIsNotAWholeNumberReadsAsTheDefaultWithAWarning) {
  // Trailing letters, a fraction, a leading space, a number past the int64 range and a lone sign.
  // The whole text must be a number: "12abc" is not read as 12.
  for (const char* text : {"12abc", "1.5", " 3", "99999999999999999999", "-"}) {
    SCOPED_TRACE(text);
    capture.Clear();
    Preferences::SetString("odd", text);
    EXPECT_EQ(DataCache::GetLong("odd"), 0);
    EXPECT_EQ(DataCache::GetLong("odd", 8), 8);
    // One warning for each of the two reads: a default passed by the caller does not silence it.
    ASSERT_EQ(capture.Count(LogLevel::Warning, "key odd is not a whole number"), 2);
    // Stored texts never reach the log.
    EXPECT_EQ(capture.Count(LogLevel::Warning, text), 0);
  }
}

TEST_F(DataCacheTypedTest, ObjectsAreStoredAsAValueMemberAndReadBackAfterARestart) {
  DataCache::SetObject("int", 5);
  DataCache::SetObject("text", std::string("golf"));
  // The float is written as the short 0.1 and not with the digits its widening to double would
  // show, and it still reads back as the same float.
  DataCache::SetObject("float", 0.1f);
  DataCache::SetObject("list", std::vector<std::string>{"a", "b"});
  DataCache::SetObject("skin", Skin{"cap", 3});

  EXPECT_EQ(Preferences::GetString("int"), R"({"value":5})");
  EXPECT_EQ(Preferences::GetString("text"), R"({"value":"golf"})");
  EXPECT_EQ(Preferences::GetString("float"), R"({"value":0.1})");
  EXPECT_EQ(Preferences::GetString("list"), R"({"value":["a","b"]})");
  EXPECT_EQ(Preferences::GetString("skin"), R"({"value":{"name":"cap","level":3}})");

  Restart();
  EXPECT_EQ(DataCache::GetObject<int>("int"), 5);
  EXPECT_EQ(DataCache::GetObject<std::string>("text"), "golf");
  EXPECT_EQ(DataCache::GetObject<float>("float"), 0.1f);
  EXPECT_EQ(DataCache::GetObject<std::vector<std::string>>("list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(DataCache::GetObject<Skin>("skin"), (Skin{"cap", 3}));
}

TEST_F(DataCacheTypedTest, ObjectWrittenInThisRunIsReadFromMemory) {
  DataCache::SetObject("skin", Skin{"cap", 3});
  // Changes the entry behind the cache's back. The next read still gives the object from memory,
  // and only the restart brings the stored one to light.
  Preferences::SetString("skin", R"({"value":{"name":"other","level":1}})");
  EXPECT_EQ(DataCache::GetObject<Skin>("skin"), (Skin{"cap", 3}));
  Restart();
  EXPECT_EQ(DataCache::GetObject<Skin>("skin"), (Skin{"other", 1}));
}

TEST_F(DataCacheTypedTest, UnreadableObjectTextReadsAsNoneOrTheDefault) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"", "empty text"},
      {"not json", "not JSON"},
      {"5", "not an object"},
      {R"({"other":5})", "no value member"},
      {R"({"value":"five"})", "a value of another type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Preferences::SetString("odd", c.text);
    EXPECT_EQ(DataCache::GetObject<int>("odd"), std::nullopt);
    // Any unreadable text is treated like an absent key: the caller's default is given, or none
    // when there is no default.
    EXPECT_EQ(DataCache::GetObject<int>("odd", 3), 3);
  }
  // A warning may say that the entry could not be read, but it must not quote the stored text.
  EXPECT_FALSE(capture.Contains(LogLevel::Warning, "not json"));
}

TEST_F(DataCacheTypedTest, ReadingAnObjectAsAnotherTypeThanWrittenIsReportedAndReadsAsNone) {
  DataCache::SetObject("count", 5);
  // The 5 is still in memory as an int. A read as a string is not converted; it gives none and
  // logs an error that names the key.
  EXPECT_EQ(DataCache::GetObject<std::string>("count"), std::nullopt);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "key count was written with another type"));
}

TEST_F(DataCacheTypedTest, DictionariesAreStoredAsKeysAndValuesInEnumerationOrder) {
  DataCache::SetDictionary("prices", std::map<std::string, int>{{"ball", 5}, {"club", 12}});
  // Key 2 is given first, but a std::map enumerates in sorted order, so the stored keys are [1,2]
  // with their values in step.
  DataCache::SetDictionary("levels", std::map<int, std::string>{{2, "b"}, {1, "a"}});
  EXPECT_EQ(Preferences::GetString("prices"), R"({"keys":["ball","club"],"values":[5,12]})");
  EXPECT_EQ(Preferences::GetString("levels"), R"({"keys":[1,2],"values":["a","b"]})");

  Restart();
  using Prices = std::unordered_map<std::string, int>;
  // Written from a std::map and read into an unordered_map: the stored form holds only keys and
  // values, so the container type may differ.
  EXPECT_EQ(DataCache::GetDictionary<Prices>("prices"), (Prices{{"ball", 5}, {"club", 12}}));
  EXPECT_EQ((DataCache::GetDictionary<std::map<int, std::string>>("levels")),
            (std::map<int, std::string>{{1, "a"}, {2, "b"}}));
}

TEST_F(DataCacheTypedTest, DictionaryWithKeysAndValuesOfDifferentLengthsReadsAsNone) {
  using Prices = std::map<std::string, int>;
  // Two keys and one value. The pair that would fit is not kept, since the whole dictionary is
  // given up once the lengths differ.
  Preferences::SetString("prices", R"({"keys":["ball","club"],"values":[5]})");
  EXPECT_EQ(DataCache::GetDictionary<Prices>("prices"), std::nullopt);
  EXPECT_EQ(DataCache::GetDictionary<Prices>("prices", Prices{{"x", 1}}), (Prices{{"x", 1}}));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "differ in length"));
}

TEST_F(DataCacheTypedTest, StoredDictionaryWhoseNumbersFitNoKeyOrValueReadsAsNone) {
  using Levels = std::map<int, std::int64_t>;
  const char* cases[] = {
      R"({"keys":[1,3e54],"values":[10,20]})",  // a key past any int
      R"({"keys":[1,2],"values":[10,1e300]})",  // a value past any int64
      R"({"keys":[1,true],"values":[10,20]})",  // a key that is no number
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Preferences::SetString("levels", text);
    // One number that does not fit discards the whole dictionary. In the first case the sound pair
    // 1 and 10 is not returned either.
    EXPECT_EQ(DataCache::GetDictionary<Levels>("levels"), std::nullopt);
    EXPECT_EQ(DataCache::GetDictionary<Levels>("levels", Levels{{0, 1}}), (Levels{{0, 1}}));
  }
}

TEST_F(DataCacheTypedTest, TemporaryValueHoldsUntilItsExpiryAndThenGivesTheDefault) {
  DataCache::SetInt("bonus", 7, 2, TIME_UNIT::Minutes);
  const std::int64_t expiry = Platform::ManualClock::kDefaultUtcMilliseconds + 2 * 60000;
  // The entry holds the moment of expiry, 120000 ms after the start of the clock, and not the
  // duration.
  EXPECT_EQ(Preferences::GetString("bonus_date"), std::to_string(expiry));
  EXPECT_EQ(DataCache::GetTemporaryInt("bonus", 3), 7);

  clock->Advance(119.999);
  // At 119.999 seconds one millisecond is left, so the value still holds.
  EXPECT_EQ(DataCache::GetTemporaryInt("bonus", 3), 7);
  clock->Advance(0.001);  // exactly at the expiry: no longer valid
  EXPECT_EQ(DataCache::GetTemporaryInt("bonus", 3), 3);
  EXPECT_EQ(DataCache::GetTemporaryInt("bonus"), 0);
  // The stale entries stay stored.
  EXPECT_EQ(Preferences::GetInt("bonus"), 7);
}

TEST_F(DataCacheTypedTest, EveryTemporaryKindExpiresTheSameWay) {
  DataCache::SetLong("long", 40, 1, TIME_UNIT::Seconds);
  DataCache::SetFloat("float", 1.5f, 1, TIME_UNIT::Seconds);
  DataCache::SetString("string", "s", 1, TIME_UNIT::Seconds);
  DataCache::SetBool("bool", true, 1, TIME_UNIT::Seconds);
  DataCache::SetObject("object", Skin{"cap", 1}, 1, TIME_UNIT::Seconds);
  DataCache::SetDictionary("dict", std::map<std::string, int>{{"a", 1}}, 1, TIME_UNIT::Seconds);

  EXPECT_EQ(DataCache::GetTemporaryLong("long"), 40);
  EXPECT_EQ(DataCache::GetTemporaryFloat("float"), 1.5f);
  EXPECT_EQ(DataCache::GetTemporaryString("string"), "s");
  EXPECT_TRUE(DataCache::GetTemporaryBool("bool"));
  EXPECT_EQ(DataCache::GetTemporaryObject<Skin>("object"), (Skin{"cap", 1}));
  EXPECT_EQ((DataCache::GetTemporaryDictionary<std::map<std::string, int>>("dict")),
            (std::map<std::string, int>{{"a", 1}}));

  // One second brings the clock exactly to the expiry of all six values, which is already too late
  // for each of them.
  clock->Advance(1);
  EXPECT_EQ(DataCache::GetTemporaryLong("long", -1), -1);
  EXPECT_EQ(DataCache::GetTemporaryFloat("float"), 0.0f);
  EXPECT_EQ(DataCache::GetTemporaryString("string", "gone"), "gone");
  EXPECT_FALSE(DataCache::GetTemporaryBool("bool"));
  EXPECT_EQ(DataCache::GetTemporaryObject<Skin>("object"), std::nullopt);
  EXPECT_EQ(DataCache::GetTemporaryObject<Skin>("object", Skin{"default", 0}), (Skin{"default", 0}));
  EXPECT_EQ((DataCache::GetTemporaryDictionary<std::map<std::string, int>>("dict")), std::nullopt);
}

TEST_F(DataCacheTypedTest, TemporaryValueDeletedBeforeItsExpiryGivesTheDefault) {
  DataCache::SetFloat("speed", 4.0f, 10, TIME_UNIT::Minutes);
  // Deletes the value but not its _date entry. The expiry still lies ahead, so the temporary read
  // must also notice that the value itself is gone.
  DataCache::DeleteKey("speed");
  EXPECT_EQ(DataCache::GetTemporaryFloat("speed", 2.5f), 2.5f);
  EXPECT_TRUE(Preferences::HasKey("speed_date"));
}

TEST_F(DataCacheTypedTest, TemporaryValueWithAHugeDurationNeverWrapsIntoThePast) {
  DataCache::SetInt("forever", 1, std::numeric_limits<int>::max(), TIME_UNIT::Months);
  EXPECT_EQ(DataCache::GetTemporaryInt("forever"), 1);
  // Adding the current time to the largest int64 would overflow, so the sum stops at the maximum
  // and does not turn into a moment in the past.
  EXPECT_EQ(DataCache::GetTimeStamp(std::numeric_limits<std::int64_t>::max()), std::numeric_limits<std::int64_t>::max());
  // Here the conversion from days to milliseconds already overflows, before the current time is
  // added, and it has to stop at the maximum too.
  EXPECT_EQ(DataCache::GetTimeStamp(std::numeric_limits<std::int64_t>::max() / 2, TIME_UNIT::Days),
            std::numeric_limits<std::int64_t>::max());
}

TEST_F(DataCacheTypedTest, TimeStampsFollowTheEngineClock) {
  const std::int64_t now = Platform::ManualClock::kDefaultUtcMilliseconds;
  EXPECT_EQ(DataCache::GetTimeStamp(), now);
  // A negative offset gives a moment in the past, so only overflow is held back and not negative
  // input.
  EXPECT_EQ(DataCache::GetTimeStamp(-10), now - 10);
  EXPECT_EQ(DataCache::GetTimeStamp(3, TIME_UNIT::Hours), now + 3 * 3600000);
  EXPECT_EQ(DataCache::GetOldTimeStamp(), static_cast<double>(now));
}

TEST_F(DataCacheTypedTest, DeletedObjectReadsAsNoneFromMemoryAndStore) {
  DataCache::SetObject("skin", Skin{"cap", 3});
  DataCache::DeleteKey("skin");
  // The object was held in memory as well as in the store. Deleting only the entry would let this
  // read still find it.
  EXPECT_EQ(DataCache::GetObject<Skin>("skin"), std::nullopt);
  EXPECT_FALSE(Preferences::HasKey("skin"));
  EXPECT_EQ(DataCache::GetSavedKeys(), std::vector<std::string>{});
}

TEST_F(DataCacheTypedTest, KeyWrittenTwiceIsListedOnce) {
  DataCache::SetString("name", "a");
  DataCache::SetString("name", "b");
  DataCache::SetInt("level", 1, 1, TIME_UNIT::Days);
  // "name" keeps its first place and is not listed again, and the temporary "level" brings its
  // _date entry with it.
  EXPECT_EQ(DataCache::GetSavedKeys(), (std::vector<std::string>{"name", "level", "level_date"}));
}

TEST_F(DataCacheTypedTest, FirstFocusLossSavesTheKeyListWithoutItsOwnKeyAndTheNextSaveTakesItIn) {
  DataCache::OnGameStart();
  DataCache::SetInt("level", 1);
  Platform::Engine::RaiseFocus(false);
  // The list is put into text before its own key is recorded, so the first save does not name
  // DataCache_Keys.
  EXPECT_EQ(Preferences::GetString("DataCache_Keys"), R"({"value":["level"]})");
  Platform::Engine::RaiseFocus(true);

  DataCache::SetInt("coins", 5);
  Platform::Engine::RaiseFocus(false);
  // The key of the list stands between "level" and "coins" because it was recorded during the
  // first save, before "coins" was written.
  EXPECT_EQ(Preferences::GetString("DataCache_Keys"), R"({"value":["level","DataCache_Keys","coins"]})");

  // A restart loads the saved list.
  Restart();
  EXPECT_EQ(DataCache::GetSavedKeys(), (std::vector<std::string>{"level", "DataCache_Keys", "coins"}));
}

TEST_F(DataCacheTypedTest, GainingFocusOrAnUnchangedListSavesNoList) {
  DataCache::OnGameStart();
  DataCache::OnGameStart();  // held once
  DataCache::SetInt("level", 1);
  Platform::Engine::RaiseFocus(false);
  Platform::Engine::RaiseFocus(true);
  // Removes the saved list behind the cache's back, so that writing it again would show up in the
  // check below.
  Preferences::DeleteKey("DataCache_Keys");
  Platform::Engine::RaiseFocus(false);  // nothing new: the list is not written again
  EXPECT_FALSE(Preferences::HasKey("DataCache_Keys"));
  // OnGameStart ran twice, yet only one handler is attached. A second one would save twice on each
  // loss of focus.
  EXPECT_EQ(Platform::Engine::OnFocusChanged.Count(), 1u);
}

TEST_F(DataCacheTypedTest, SaveCommitsTheStoreToItsFile) {
  const auto file = TestFolder("SaveCommits") / "prefs.db";
  ASSERT_TRUE(Preferences::Open(file));
  DataCache::SetInt("level", 3);
  // Stores the key list and commits everything to the file without waiting for a loss of focus.
  DataCache::Save();
  Preferences::Close();  // a new process would find the committed value
  ASSERT_TRUE(Preferences::Open(file));
  EXPECT_EQ(DataCache::GetInt("level"), 3);
  EXPECT_EQ(Preferences::GetString("DataCache_Keys"), R"({"value":["level"]})");
}

TEST_F(DataCacheTypedTest, DeleteDataCacheForgetsEveryListedKey) {
  DataCache::SetInt("level", 1);
  DataCache::SetObject("skin", Skin{"cap", 3});
  DataCache::Save();
  // Written past the cache, so its key is in no list. DeleteDataCache goes by the list and must
  // leave entries of others alone.
  Preferences::SetString("foreign", "kept");
  DataCache::DeleteDataCache();
  EXPECT_FALSE(Preferences::HasKey("level"));
  EXPECT_FALSE(Preferences::HasKey("skin"));
  EXPECT_FALSE(Preferences::HasKey("DataCache_Keys"));
  EXPECT_TRUE(Preferences::HasKey("foreign"));
  // The object was also in memory, so deleting the stored entries alone would not be enough for
  // this read to give none.
  EXPECT_EQ(DataCache::GetObject<Skin>("skin"), std::nullopt);
  EXPECT_TRUE(DataCache::GetSavedKeys().empty());
}

TEST_F(DataCacheTypedTest, DebuggingLogsTheLoadAndEverySaveOnUnfocus) {
  // Switched on before OnGameStart so that the message about the load is not missed.
  DataCache::SetIsDebugging(true);
  DataCache::OnGameStart();
  Platform::Engine::RaiseFocus(false);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "DataCache Initialized!"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Saving Preferences!"));
}

// A write the store refuses (an entry over its limit, a key that is not valid UTF-8) returns
// false and leaves the value in memory, the stored one and the key list as they were, so that a
// restart reads what the run read.
TEST_F(DataCacheTypedTest, RefusedWriteReturnsFalseAndLeavesMemoryStoreAndKeyListAgreeing) {
  // The text alone is as long as the limit, so the quotes and the value member around it take an
  // object over it.
  const std::string huge(Preferences::MaxEntryBytes, 'x');
  // The byte 0xC3 opens a two-byte UTF-8 sequence that is not completed here, so the key is not
  // valid UTF-8.
  const std::string badKey = "skin\xC3";
  ASSERT_TRUE(DataCache::SetObject("profile", std::string("old")));
  ASSERT_TRUE(DataCache::SetDictionary("names", std::map<std::string, std::string>{{"a", "old"}}));
  ASSERT_TRUE(DataCache::SetLong("coins", 5));
  // Fixes the stored key list at the three good keys, so that the refused writes have a known
  // state to leave unchanged.
  DataCache::Save();

  struct Case {
    const char* name;
    std::function<bool()> write;
  };
  // The refusal must hold for each kind of value. The temporary cases matter twice over, since
  // they write two entries, and a refused value must not leave its _date entry behind.
  const Case cases[] = {
      {"object over the limit", [&] { return DataCache::SetObject("profile", huge); }},
      {"dictionary over the limit",
       [&] { return DataCache::SetDictionary("names", std::map<std::string, std::string>{{"a", huge}}); }},
      {"temporary object over the limit", [&] { return DataCache::SetObject("profile", huge, 1, TIME_UNIT::Days); }},
      {"string over the limit", [&] { return DataCache::SetString("profile", huge); }},
      {"int under a bad key", [&] { return DataCache::SetInt(badKey, 1); }},
      {"float under a bad key", [&] { return DataCache::SetFloat(badKey, 1.0f); }},
      {"bool under a bad key", [&] { return DataCache::SetBool(badKey, true); }},
      {"long under a bad key", [&] { return DataCache::SetLong(badKey, 7); }},
      {"temporary long under a bad key", [&] { return DataCache::SetLong(badKey, 7, 1, TIME_UNIT::Days); }},
      {"object under a bad key", [&] { return DataCache::SetObject(badKey, Skin{"cap", 1}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.write());
  }
  // Run before and after a restart with the same expectations. A refused value left in memory
  // would fail the first run, and one left in the store the second.
  const auto check = [&] {
    EXPECT_EQ(DataCache::GetObject<std::string>("profile"), "old");
    EXPECT_EQ((DataCache::GetDictionary<std::map<std::string, std::string>>("names")),
              (std::map<std::string, std::string>{{"a", "old"}}));
    EXPECT_EQ(DataCache::GetLong("coins"), 5);
    // The default of -1 tells an absent key from a 7 left over by one of the refused writes.
    EXPECT_EQ(DataCache::GetLong(badKey, -1), -1);
    EXPECT_EQ(DataCache::GetObject<Skin>(badKey), std::nullopt);
    EXPECT_FALSE(Preferences::HasKey(badKey));
    EXPECT_FALSE(Preferences::HasKey("profile_date"));
    const std::vector<std::string> keys = DataCache::GetSavedKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), badKey), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "profile_date"), 0);
    // Still the list of the first save. A refused key that had slipped into the list in memory
    // would be written out by the second Save() and show here.
    EXPECT_EQ(Preferences::GetString("DataCache_Keys"), R"({"value":["profile","names","coins"]})");
  };
  DataCache::Save();
  check();
  Restart();
  check();
}

}  // namespace
