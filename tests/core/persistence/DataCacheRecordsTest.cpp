/*
 * Exercises the part of the cache that keeps JSON arrays, objects, single values and lists of
 * records, each stored as one text with data, lifetime and date. A typical test writes through a
 * Cache call, compares the raw entry in Preferences, drops the memory with Restart() and reads
 * again, so that memory and store are judged apart. Next to the records lives the entry
 * key_for_keys, which names the records RemoveAll deletes. Writes made through OnWorker are
 * answered from memory at once but reach the store only when Step() runs, so the order of worker,
 * Step() and Restart() decides what a check proves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/json/JSONBasedClass.h"
#include "core/persistence/CachedData.h"
#include "core/persistence/DataCache.h"
#include "core/tools/Dictionary.h"
#include "platform/JsonNode.h"
#include "platform/Preferences.h"
#include "tests/core/persistence/DataCacheFixture.h"

namespace {

using Platform::JsonNode;
using Platform::LogLevel;
using Platform::Preferences;
using Selvik::Shell::CachedData;
using Selvik::Shell::DataCache;
using Selvik::Shell::TIME_UNIT;
using ENVIRONMENT = DataCache::ENVIRONMENT;

constexpr std::int64_t kNow = Platform::ManualClock::kDefaultUtcMilliseconds;

// A record type with its own JSON form. Init reads the same member names that ToJSON writes, so a
// stored record can be rebuilt. The cache deals in shared pointers to it, which lets the tests
// compare instances and not just contents.
struct Score : Selvik::Libs::JSON::JSONBasedClass {
  std::string name;
  int value = 0;

  Score() = default;
  Score(std::string n, int v) : name(std::move(n)), value(v) {}
  void Init(const JsonNode& json) override {
    name = json["name"].Value();
    value = json["value"].AsInt();
  }
  using JSONBasedClass::Init;
  // The tests compare whole stored texts, so the order of the two Add calls matters: name comes
  // before value in each expected string.
  JsonNode ToJSON() const override {
    JsonNode json = JsonNode::Object();
    json.Add("name", name);
    json.Add("value", value);
    return json;
  }
};

// Runs f on a thread of its own and waits for it: a caller that is not the main thread.
template <class F>
void OnWorker(F f) {
  std::thread worker(f);
  // The join makes everything f did visible to the caller and keeps locals that f captured by
  // reference alive until it ends. Destroying a std::thread that is still joinable would terminate
  // the process.
  worker.join();
}

// Reads the store past the cache, so a check made with it cannot be satisfied by what the cache
// holds in memory.
std::string Stored(const std::string& key) { return Preferences::GetString(key); }

class DataCacheRecordsTest : public DataCacheTest {};

TEST_F(DataCacheRecordsTest, ValueWithTheDefaultsIsStoredUnderItsKeyForeverAndListedForLogout) {
  // With the defaults the lifetime is -1 and the key is listed for logout. The plain 5 is wrapped
  // as {"value":5} in an array of one, so that values, objects and lists share one stored shape.
  DataCache::CacheValue("coins", JsonNode(5));

  EXPECT_EQ(Stored("coins"), R"({"data":[{"value":5}],"lifetime":-1,"date":1704067200000})");
  EXPECT_EQ(Stored("key_for_keys"), R"(["coins"])");
  EXPECT_EQ(DataCache::GetValue("coins").AsInt(), 5);
  // Twenty years of 365 days pass. A lifetime of -1 must be taken as "forever" and never compared
  // with the record's age.
  clock->Advance(20.0 * 365 * 24 * 3600);
  EXPECT_EQ(DataCache::GetValue("coins").AsInt(), 5);
  Restart();
  EXPECT_EQ(DataCache::GetValue("coins").AsInt(), 5);
}

TEST_F(DataCacheRecordsTest, RecordIsValidUntilItsLifetimeHasPassed) {
  // The lifetime is stored in milliseconds whatever the unit of the call: 2 hours become 2 *
  // 3600000 = 7200000.
  DataCache::CacheJSONArray("answer", JsonNode::Parse("[1]"), 2, TIME_UNIT::Hours);
  EXPECT_EQ(Stored("answer"), R"({"data":[1],"lifetime":7200000,"date":1704067200000})");
  // The clock advances in seconds, so this stops one millisecond short: the age is 7199999, still
  // below 7200000.
  clock->Advance(2 * 3600 - 0.001);
  EXPECT_EQ(DataCache::GetJSONArray("answer").ToString(), "[1]");

  // Now the age is exactly 7200000. The lifetime is an exclusive bound, so the record has expired
  // at this very millisecond.
  clock->Advance(0.001);
  std::shared_ptr<CachedData> stale;
  EXPECT_TRUE(DataCache::GetJSONArray("answer", stale).IsAbsent());
  // The expired record stays, and the out record still gives its data.
  ASSERT_NE(stale, nullptr);
  EXPECT_FALSE(stale->IsValid());
  EXPECT_EQ(stale->Data().ToString(), "[1]");
  EXPECT_TRUE(Preferences::HasKey("answer"));
}

TEST_F(DataCacheRecordsTest, RecordWithALifetimeOfZeroIsNeverValid) {
  // At a lifetime of zero an age of 0 is already too old, so even a read in the same millisecond
  // finds nothing. Zero must not be mistaken for the -1 that means forever.
  DataCache::CacheJSONArray("none", JsonNode::Parse("[1]"), 0, TIME_UNIT::Days);
  EXPECT_TRUE(DataCache::GetJSONArray("none").IsAbsent());
}

TEST_F(DataCacheRecordsTest, KeyKeptAtLogoutNeverEntersTheRemoveList) {
  // The last argument keeps the record at logout. RemoveAll works from key_for_keys, so staying
  // out of that list is what protects the key.
  DataCache::CacheValue("kept", JsonNode(1), -1, TIME_UNIT::Milliseconds, true);
  DataCache::CacheValue("dropped", JsonNode(2));
  // Writing a listed key again must not list it a second time.
  DataCache::CacheValue("dropped", JsonNode(3));
  EXPECT_EQ(Stored("key_for_keys"), R"(["dropped"])");

  DataCache::RemoveAll();
  EXPECT_TRUE(DataCache::HasDataKey("kept"));
  EXPECT_FALSE(DataCache::HasDataKey("dropped"));
  // The emptied list is stored as an empty array; its entry is not deleted.
  EXPECT_EQ(Stored("key_for_keys"), "[]");
}

TEST_F(DataCacheRecordsTest, StoredObjectOrJsonTextReadsBackAsAnArray) {
  struct Case {
    const char* stored;
    const char* array;
  };
  // Data may be stored as an object or as text that itself holds JSON. An object is wrapped in an
  // array of one, while the text "[1,2]" is parsed and, being an array already, is not wrapped
  // again.
  const Case cases[] = {
      {R"({"data":{"a":1},"lifetime":-1,"date":0})", R"([{"a":1}])"},
      {R"({"data":"[1,2]","lifetime":-1,"date":0})", "[1,2]"},
      // Text holding an object: wrapped as an object is.
      {R"({"data":"{\"a\":1}","lifetime":-1,"date":0})", R"([{"a":1}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case reuses the key "record". Without dropping the memory, the record read in the case
    // before would answer and the new text would not be looked at.
    Restart();
    Preferences::SetString("record", c.stored);
    EXPECT_EQ(DataCache::GetJSONArray("record").ToString(), c.array);
  }
}

TEST_F(DataCacheRecordsTest, CorruptStoredRecordReadsAsNoneIsRemovedAndLeavesTheRemoveList) {
  // In order: text that is no JSON, two JSON texts that are no object, a missing lifetime, a
  // lifetime that is text, data that is a number, data text that is no JSON, and data text that is
  // JSON but neither array nor object.
  const char* corrupt[] = {
      "garbage-token-123",
      "[1,2]",
      "5",
      R"({"data":[1],"date":0})",
      R"({"data":[1],"lifetime":"soon","date":0})",
      R"({"data":5,"lifetime":-1,"date":0})",
      R"({"data":"not-json-secret","lifetime":-1,"date":0})",
      R"({"data":"\"5\"","lifetime":-1,"date":0})",
  };
  for (const char* text : corrupt) {
    SCOPED_TRACE(text);
    // The healthy record "other" is listed beside the broken one, so the check of the list below
    // can tell the removal of one key from the loss of the whole list.
    DataCache::CacheValue("other", JsonNode(1));
    DataCache::CacheValue("broken", JsonNode(1));
    Restart();
    // Set past the cache and after the restart, so that the good record written above cannot hide
    // the corrupt text. The log is then cleared so that the counts start at zero for each case.
    Preferences::SetString("broken", text);
    capture.Clear();

    std::shared_ptr<CachedData> record;
    EXPECT_TRUE(DataCache::GetJSONArray("broken", record).IsAbsent());
    // Unlike an expired record, which is still handed out, a corrupt one gives no record at all.
    EXPECT_EQ(record, nullptr);
    EXPECT_FALSE(Preferences::HasKey("broken"));
    EXPECT_EQ(Stored("key_for_keys"), R"(["other"])");
    EXPECT_EQ(capture.Count(LogLevel::Info, "[shell]: Error : "), 1);
    // Two of the corrupt texts carry these marker words. Finding neither shows that the error line
    // does not quote the stored text.
    EXPECT_EQ(capture.Count(LogLevel::Info, "secret"), 0);
    EXPECT_EQ(capture.Count(LogLevel::Info, "garbage-token"), 0);
    // Read again: nothing left, nothing logged as an error.
    EXPECT_TRUE(DataCache::GetJSONArray("broken").IsAbsent());
    // The count is still 1 from the first read: the entry was deleted then, so the second read
    // meets a missing key, which is no error.
    EXPECT_EQ(capture.Count(LogLevel::Info, "Error : "), 1);
  }
}

TEST_F(DataCacheRecordsTest, AfterARestartGetOneBuildsANewRecordAndThenReturnsThatSameInstance) {
  auto written = std::make_shared<Score>("ada", 12);
  DataCache::CacheOne("best", written);
  // A single record is stored as an array of one, in the same shape as a list. That is why GetList
  // can read it further down.
  EXPECT_EQ(Stored("best"), R"({"data":[{"name":"ada","value":12}],"lifetime":-1,"date":1704067200000})");
  EXPECT_EQ(DataCache::GetOne<Score>("best"), written);  // this run: the record itself

  Restart();
  std::shared_ptr<CachedData> record;
  auto first = DataCache::GetOne<Score>("best", record);
  ASSERT_NE(first, nullptr);
  // The test still holds the written instance, but the cache has forgotten it and has to build
  // another one from the stored text.
  EXPECT_NE(first, written);
  EXPECT_EQ(first->name, "ada");
  EXPECT_EQ(first->value, 12);
  EXPECT_TRUE(record->FromCache());
  // The instance built by the first read is kept, and GetOne and GetList both hand it out. Callers
  // therefore share one object and not equal copies.
  EXPECT_EQ(DataCache::GetOne<Score>("best"), first);
  auto list = DataCache::GetList<Score>("best");
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front(), first);
}

TEST_F(DataCacheRecordsTest, ListReadAfterARestartGivesTheSameInstancesOnEveryRead) {
  DataCache::CacheList("scores", std::vector{std::make_shared<Score>("a", 1), std::make_shared<Score>("b", 2)});
  Restart();
  auto first = DataCache::GetList<Score>("scores");
  auto second = DataCache::GetList<Score>("scores");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->size(), 2u);
  EXPECT_EQ((*first)[1]->name, "b");
  // Comparing vectors of shared pointers compares the pointers, so this proves that the instances
  // are the same and not merely equal in content.
  EXPECT_EQ(*first, *second);
  // The array holds the records and still writes the same JSON.
  EXPECT_EQ(DataCache::GetJSONArray("scores").ToString(), R"([{"name":"a","value":1},{"name":"b","value":2}])");
}

TEST_F(DataCacheRecordsTest, StoredElementsThatAreNoObjectsReadAsTheSameBlankRecordsOnEveryRead) {
  // Only the first element is an object. The 7, the "x" and the null still take their places as
  // blank records, so the list keeps its four positions and the read does not fail as a whole.
  Preferences::SetString("scores", R"({"data":[{"name":"a","value":1},7,"x",null],"lifetime":-1,"date":1})");
  auto first = DataCache::GetList<Score>("scores");
  auto second = DataCache::GetList<Score>("scores");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->size(), 4u);
  // Pointer comparison again: the blank records are kept like the others and not built anew on
  // each read.
  EXPECT_EQ(*first, *second);
  EXPECT_EQ((*first)[0]->name, "a");
  for (std::size_t i = 1; i < first->size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*first)[i]->name, "");
    EXPECT_EQ((*first)[i]->value, 0);
  }
}

TEST_F(DataCacheRecordsTest, ArrayFromMemoryIsACopyWhileTheFirstReadAfterARestartIsTheRecordsOwn) {
  DataCache::CacheJSONArray("list", JsonNode::Parse("[1,2]"));
  JsonNode copy = DataCache::GetJSONArray("list");
  // The array came from memory and is a copy, so adding 3 to it must leave the record at [1,2].
  copy.Add(3);
  EXPECT_EQ(DataCache::GetJSONArray("list").ToString(), "[1,2]");

  Restart();
  std::shared_ptr<CachedData> record;
  // This read has to go to the store, and the array it returns is the very node the new record
  // holds. A caller that changes it changes the record, unlike with the copy above.
  JsonNode own = DataCache::GetJSONArray("list", record);
  EXPECT_TRUE(own.IsSameNode(record->Data()));
}

TEST_F(DataCacheRecordsTest, ObjectIsTheRecordsOwnAndValueFallsBackToTheDefault) {
  DataCache::CacheJSONObject("profile", JsonNode::Parse(R"({"name":"ada"})"));
  std::shared_ptr<CachedData> record;
  JsonNode object = DataCache::GetJSONObject("profile", record);
  // The object handed out is the first element of the record's array itself and not a copy, so
  // changes made through it reach the record.
  EXPECT_TRUE(object.IsSameNode(record->Data()[0]));

  EXPECT_TRUE(DataCache::GetValue("profile").IsAbsent());  // no "value" member
  EXPECT_EQ(DataCache::GetValue("missing", JsonNode("dflt")).Value(), "dflt");
  // An empty array is a valid record without a first element. Asking it for an object gives an
  // absent node, and asking it for a value gives the default.
  DataCache::CacheJSONArray("empty", JsonNode::Array());
  EXPECT_TRUE(DataCache::GetJSONObject("empty").IsAbsent());
  EXPECT_EQ(DataCache::GetValue("empty", JsonNode(4)).AsInt(), 4);
}

TEST_F(DataCacheRecordsTest, DictionariesOfRecordsAndOfListsRoundTripThroughTheStore) {
  Selvik::Tools::Dictionary<std::string, std::shared_ptr<Score>> best;
  // "z" goes in before "a" on purpose: reading "z" first after the restart shows that insertion
  // order survives the store and that the keys are not sorted.
  best.insert_or_assign("z", std::make_shared<Score>("zed", 3));
  best.insert_or_assign("a", std::make_shared<Score>("ada", 1));
  DataCache::CacheDictionary("best", best);
  Selvik::Tools::Dictionary<std::string, std::vector<std::shared_ptr<Score>>> rounds;
  rounds.insert_or_assign("r1", std::vector{std::make_shared<Score>("x", 1), std::make_shared<Score>("y", 2)});
  DataCache::CacheListedDictionary("rounds", rounds);

  Restart();
  auto readBest = DataCache::GetDictionary<Score>("best");
  ASSERT_TRUE(readBest.has_value());
  std::vector<std::string> keys;
  for (const auto& [key, score] : *readBest) keys.push_back(key + ":" + score->name);
  EXPECT_EQ(keys, (std::vector<std::string>{"z:zed", "a:ada"}));
  auto readRounds = DataCache::GetListedDictionary<Score>("rounds");
  ASSERT_TRUE(readRounds.has_value());
  ASSERT_EQ(readRounds->at("r1").size(), 2u);
  EXPECT_EQ(readRounds->at("r1")[1]->name, "y");
  // A missing record gives no dictionary at all, which a caller can tell from a stored empty one.
  EXPECT_FALSE(DataCache::GetDictionary<Score>("missing").has_value());
}

TEST_F(DataCacheRecordsTest, NoListRemovesTheRecord) {
  DataCache::CacheValue("scores", JsonNode(1));
  // A null pointer to a list means that there is no list, and caching it deletes the record
  // already stored under the key.
  const std::vector<std::shared_ptr<Score>>* none = nullptr;
  DataCache::CacheList("scores", none);
  EXPECT_FALSE(Preferences::HasKey("scores"));
  EXPECT_TRUE(DataCache::GetJSONArray("scores").IsAbsent());
}

TEST_F(DataCacheRecordsTest, RecordKeysCarryTheEnvironmentOutsideProduction) {
  struct Case {
    const char* key;
    DataCache::Environment environment;
    const char* storageKey;
  };
  // No environment and PRODUCTION both leave the key bare, and LOCAL puts its name in front.
  // WORKSPACE_SETTINGS and SYMBOLS stay bare even for LOCAL, so their records are shared between
  // the two environments.
  const Case cases[] = {
      {"ABC", std::nullopt, "ABC"},
      {"ABC", ENVIRONMENT::PRODUCTION, "ABC"},
      {"ABC", ENVIRONMENT::LOCAL, "LOCAL_ABC"},
      {"WORKSPACE_SETTINGS", ENVIRONMENT::LOCAL, "WORKSPACE_SETTINGS"},
      {"SYMBOLS", ENVIRONMENT::LOCAL, "SYMBOLS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(DataCache::GetCacheKey(c.key, c.environment), c.storageKey);
  }

  // The remove list is prefixed as well, but the name inside it stays bare. The prefix must be put
  // back when the list is used to remove records.
  DataCache::CacheValue("ABC", JsonNode(1), -1, TIME_UNIT::Milliseconds, false, ENVIRONMENT::LOCAL);
  EXPECT_TRUE(Preferences::HasKey("LOCAL_ABC"));
  EXPECT_EQ(Stored("LOCAL_key_for_keys"), R"(["ABC"])");
  EXPECT_FALSE(Preferences::HasKey("ABC"));
  EXPECT_TRUE(DataCache::HasDataKey("ABC", ENVIRONMENT::LOCAL));
  EXPECT_FALSE(DataCache::HasDataKey("ABC"));
}

TEST_F(DataCacheRecordsTest, WriteFromAnotherThreadIsStoredByTheFrameLoopNotByThatThread) {
  // The worker is the first to touch the cache: it still is not the main thread.
  OnWorker([] { DataCache::CacheValue("early", JsonNode(1)); });
  // The store is left alone by the worker. The entry appears only after Step() has run the queued
  // write on the main thread.
  EXPECT_FALSE(Preferences::HasKey("early"));
  EXPECT_TRUE(DataCache::HasDataKey("early"));        // counted as stored already
  EXPECT_EQ(DataCache::GetValue("early").AsInt(), 1);  // from memory

  DataCache::CacheValue("main", JsonNode(2));  // the main thread writes at once
  EXPECT_TRUE(Preferences::HasKey("main"));

  Step();
  EXPECT_EQ(Stored("early"), R"({"data":[{"value":1}],"lifetime":-1,"date":1704067200000})");
  // "early" stands first although "main" reached the store before it: the list follows the order
  // of the calls and not the order of the store writes.
  EXPECT_EQ(Stored("key_for_keys"), R"(["early","main"])");
}

TEST_F(DataCacheRecordsTest, RecordRemovedBeforeItsQueuedWriteRanStaysRemoved) {
  struct Case {
    const char* name;
    bool storedBefore;
    bool removeOnWorker;
  };
  // Removal must beat a write that is still queued, whether or not an older record is stored and
  // whichever thread removes it.
  const Case cases[] = {
      {"new record, removed on the main thread", false, false},
      {"new record, removed on the worker", false, true},
      {"rewritten record, removed on the main thread", true, false},
      {"rewritten record, removed on the worker", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Restart() empties only the memory. The entries of the case before have to be deleted here
    // for each case to start from nothing.
    Preferences::DeleteAll();
    DataCache::GetValue("warm-up");  // the executor exists before the worker queues
    if (c.storedBefore) DataCache::CacheValue("token", JsonNode("old"));
    OnWorker([&] {
      DataCache::CacheValue("token", JsonNode("new"));
      if (c.removeOnWorker) DataCache::RemoveOne("token");
    });
    if (!c.removeOnWorker) DataCache::RemoveOne("token");
    // No frame has run yet, so the removal must already hide the queued write from HasDataKey and
    // GetValue.
    EXPECT_FALSE(DataCache::HasDataKey("token"));
    EXPECT_TRUE(DataCache::GetValue("token").IsAbsent());

    // The first frame runs what is queued. The second would show a write that had been put off
    // once more.
    StepFrames(2);
    EXPECT_FALSE(Preferences::HasKey("token"));
    EXPECT_TRUE(DataCache::GetValue("token").IsAbsent());
    EXPECT_EQ(Stored("key_for_keys"), "[]");
    // Reading with empty memory shows that the record is gone from the store too and not just
    // hidden.
    Restart();
    EXPECT_TRUE(DataCache::GetValue("token").IsAbsent());
  }
}

TEST_F(DataCacheRecordsTest, QueuedWriteStoresTheRecordItWasQueuedWithAndOnlyWhenNothingLaterReplacedIt) {
  DataCache::GetValue("warm-up");
  // Both writes are queued before a frame runs. The step of the first finds its record replaced
  // and stores nothing, so only value 2 is written and the log holds one store line.
  OnWorker([] {
    DataCache::CacheValue("level", JsonNode(1));
    DataCache::CacheValue("level", JsonNode(2));
  });
  Step();
  EXPECT_EQ(Stored("level"), R"({"data":[{"value":2}],"lifetime":-1,"date":1704067200000})");
  EXPECT_EQ(capture.Count(LogLevel::Info, "Store Key : level "), 1);

  // A later write on the main thread wins over a write still queued.
  OnWorker([] { DataCache::CacheValue("level", JsonNode(3)); });
  // The main thread stores 4 at once while the write of 3 still waits. When that write runs in
  // Step() it must give way, or the older value would end up in the store.
  DataCache::CacheValue("level", JsonNode(4));
  Step();
  EXPECT_EQ(DataCache::GetValue("level").AsInt(), 4);
  EXPECT_EQ(JsonNode::Parse(Stored("level"))["data"].ToString(), R"([{"value":4}])");
}

TEST_F(DataCacheRecordsTest, QueuedRecordIsReadBackAfterTheMemoryIsCleared) {
  DataCache::GetValue("warm-up");
  OnWorker([] { DataCache::CacheValue("level", JsonNode(7)); });
  DataCache::ClearLists();
  // No frame has run, so the store does not have the record yet, and the memory has just been
  // cleared. The 7 can only come from the write that is still queued.
  EXPECT_EQ(DataCache::GetValue("level").AsInt(), 7);
  Step();
  EXPECT_EQ(DataCache::GetValue("level").AsInt(), 7);
}

TEST_F(DataCacheRecordsTest, ClearedMemoryReadsTheStoredRecordsAgain) {
  DataCache::CacheValue("level", JsonNode(7));
  DataCache::ClearLists();
  std::shared_ptr<CachedData> record;
  EXPECT_EQ(DataCache::GetValue("level").AsInt(), 7);
  // The read above rebuilt the record from its stored text, and FromCache still says so when the
  // record is fetched a second time.
  DataCache::GetJSONArray("level", record);
  EXPECT_TRUE(record->FromCache());
}

TEST_F(DataCacheRecordsTest, LogLinesNameTheKeyAndTheSizeNeverTheValue) {
  DataCache::CacheValue("token", JsonNode("secret-abc"));
  const std::string text = Stored("token");
  // The logged size is that of the whole stored text, with lifetime and date, and not that of the
  // value alone.
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: Store Key : token - Size : " + std::to_string(text.size())));
  Restart();
  EXPECT_EQ(DataCache::GetValue("token").Value(), "secret-abc");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: Retrieved Key : token - Size : " + std::to_string(text.size())));
  DataCache::RemoveOne("token");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: Delete Key : token"));
  // Goes over each captured line of any level, so a leak in a line not named above would be found
  // too.
  for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
}

TEST_F(DataCacheRecordsTest, RemovingAnUnknownKeyDoesNothing) {
  DataCache::RemoveOne("never");
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "Delete Key"));
  // Removing a key that was not there must not create the remove list as a side effect.
  EXPECT_FALSE(Preferences::HasKey("key_for_keys"));
}

TEST_F(DataCacheRecordsTest, RemoveListIsLoadedOnTheFirstRecordOperation) {
  // Entries left by an earlier run are imitated by writing them past the cache, which leaves it
  // uninitialised until the first record call.
  Preferences::SetString("key_for_keys", R"(["a","b"])");
  Preferences::SetString("a", R"({"data":[1],"lifetime":-1,"date":0})");
  EXPECT_FALSE(DataCache::IsInitiliazed());
  DataCache::CacheValue("c", JsonNode(1));
  EXPECT_TRUE(DataCache::IsInitiliazed());
  // The stored names are loaded before "c" is added behind them. Starting from an empty list would
  // overwrite it with "c" alone, and "a" would then survive a logout.
  EXPECT_EQ(Stored("key_for_keys"), R"(["a","b","c"])");
  DataCache::RemoveAll();
  EXPECT_FALSE(Preferences::HasKey("a"));
  EXPECT_FALSE(Preferences::HasKey("c"));
  // "b" has no stored record: removing it does nothing, so it stays listed.
  EXPECT_EQ(Stored("key_for_keys"), R"(["b"])");
}

// Steps of two environments queued together each list their key under their own environment's
// remove list, and removing all of one environment leaves the other's records alone.
TEST_F(DataCacheRecordsTest, EachEnvironmentListsItsOwnRecordsForLogout) {
  DataCache::GetValue("warm-up");
  OnWorker([] {
    DataCache::CacheValue("token", JsonNode(1), -1, TIME_UNIT::Milliseconds, false, ENVIRONMENT::LOCAL);
    DataCache::CacheValue("level", JsonNode(2));
  });
  Step();
  EXPECT_EQ(Stored("LOCAL_key_for_keys"), R"(["token"])");
  EXPECT_EQ(Stored("key_for_keys"), R"(["level"])");

  Restart();
  // After the restart the names to remove can only come from the stored list of this environment.
  // Its bare "token" has to be turned into LOCAL_token to find the entry.
  DataCache::RemoveAll(ENVIRONMENT::LOCAL);
  EXPECT_FALSE(Preferences::HasKey("LOCAL_token"));
  EXPECT_EQ(Stored("LOCAL_key_for_keys"), "[]");
  EXPECT_TRUE(Preferences::HasKey("level"));
  EXPECT_EQ(Stored("key_for_keys"), R"(["level"])");
  DataCache::RemoveAll();
  EXPECT_FALSE(Preferences::HasKey("level"));
  EXPECT_EQ(Stored("key_for_keys"), "[]");
}

// A record the store would refuse (over its limit, a key that is not valid UTF-8) is refused at
// the call, from any thread: false, and memory, store and remove list keep what they held.
TEST_F(DataCacheRecordsTest, RefusedRecordReturnsFalseAndLeavesMemoryStoreAndRemoveListAgreeing) {
  // The value alone is as long as the limit, so the quotes and the JSON around it push the stored
  // text over it.
  const JsonNode huge(std::string(Preferences::MaxEntryBytes, 'x'));
  // The byte 0xFF occurs in no valid UTF-8 text.
  const std::string badKey = "token\xFF";
  DataCache::GetValue("warm-up");
  ASSERT_TRUE(DataCache::CacheValue("profile", JsonNode("old")));
  struct Case {
    const char* name;
    bool onWorker;
    std::function<bool()> write;
  };
  const Case cases[] = {
      {"value over the limit", false, [&] { return DataCache::CacheValue("profile", huge); }},
      {"value over the limit, from a worker", true, [&] { return DataCache::CacheValue("profile", huge); }},
      {"object under a bad key", false, [&] { return DataCache::CacheJSONObject(badKey, JsonNode::Object()); }},
      {"value under a bad key, from a worker", true, [&] { return DataCache::CacheValue(badKey, JsonNode(1)); }},
      {"records under a bad key", false,
       [&] { return DataCache::CacheOne(badKey, std::make_shared<Score>("a", 1)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    capture.Clear();
    // Starts as true so that a write that did not run at all would fail the check below.
    bool stored = true;
    if (c.onWorker)
      OnWorker([&] { stored = c.write(); });
    else
      stored = c.write();
    EXPECT_FALSE(stored);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "DataCache"));
  }
  // Run once with the memory in place and once after a restart. Both must give the same answers,
  // which shows that memory and store agree.
  const auto check = [&] {
    EXPECT_EQ(DataCache::GetValue("profile").Value(), "old");
    EXPECT_TRUE(DataCache::GetValue(badKey).IsAbsent());
    EXPECT_FALSE(DataCache::HasDataKey(badKey));
    EXPECT_EQ(Stored("key_for_keys"), R"(["profile"])");
  };
  // Gives a refused write from the worker its chance to run, in case it had been queued in spite
  // of the false it returned.
  Step();
  check();
  Restart();
  check();
}

TEST_F(DataCacheRecordsTest, HugeLifetimeSaturatesInsteadOfWrappingIntoTheNeverExpiring) {
  // Half the int64 range counted in months is far past the range in milliseconds. A wrapped
  // product could turn negative, even into the -1 that means forever, so the lifetime has to stop
  // at the maximum.
  DataCache::CacheValue("long", JsonNode(1), std::numeric_limits<std::int64_t>::max() / 2, TIME_UNIT::Months);
  std::shared_ptr<CachedData> record;
  DataCache::GetJSONArray("long", record);
  EXPECT_EQ(record->_lifetime, std::numeric_limits<std::int64_t>::max());
  // Adding the write date to this lifetime would overflow in its turn, and the record must still
  // count as valid.
  EXPECT_TRUE(record->IsValid());
}

}  // namespace
