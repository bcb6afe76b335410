/*
 * Follows one store file from a first run of the game into a second. The first run writes typed
 * values, temporary values and records, one of them from a worker, then lets a frame pass and
 * loses focus so that everything reaches the store. Memory is then dropped and the file is closed
 * and opened again. The second run compares the raw entries first and then reads them through the
 * cache, before the clock moves on to let the limited ones expire.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/json/JSONBasedClass.h"
#include "core/persistence/DataCache.h"
#include "platform/JsonNode.h"
#include "platform/Preferences.h"
#include "platform/Serializer.h"
#include "tests/core/persistence/DataCacheFixture.h"

namespace {

using Platform::JsonNode;
using Platform::Preferences;
using Selvik::Shell::DataCache;
using Selvik::Shell::TIME_UNIT;

struct Outfit {
  std::string hat;
  int color = 0;
  bool operator==(const Outfit&) const = default;
};
// The stored text names hat before color, as they are listed here, and the test compares that text
// exactly.
PLATFORM_SERIALIZABLE(Outfit, hat, color)

struct Best : Selvik::Libs::JSON::JSONBasedClass {
  std::string name;
  int holes = 0;
  // Takes the member names ToJSON writes, so a record stored by one run can be rebuilt by the
  // next.
  void Init(const JsonNode& json) override {
    name = json["name"].Value();
    holes = json["holes"].AsInt();
  }
  using JSONBasedClass::Init;
  JsonNode ToJSON() const override {
    JsonNode json = JsonNode::Object();
    json.Add("name", name);
    json.Add("holes", holes);
    return json;
  }
};

using DataCacheRestartTest = DataCacheTest;

// Everything written in one run, from the main thread and from a worker, is found by the next run
// in exactly the stored forms, after the store file was closed and opened again.
TEST_F(DataCacheRestartTest, NextRunReadsEveryValueAndRecordBackInItsStoredForm) {
  // The folder is emptied first, so a file left by an earlier test run cannot make the checks
  // pass.
  const auto file = TestFolder("NextRun") / "preferences.db";
  ASSERT_TRUE(Preferences::Open(file));
  // Connects the cache to focus changes. Without it, the loss of focus below would not save the
  // key list.
  DataCache::OnGameStart();

  // The order of these writes matters: the saved key list is compared name by name in the order in
  // which the keys were first written.
  DataCache::SetInt("level", 4);
  DataCache::SetFloat("volume", 0.25f);
  DataCache::SetString("name", "Ada");
  DataCache::SetBool("haptics", true);
  DataCache::SetLong("coins", -5);
  DataCache::SetObject("outfit", Outfit{"cap", 3});
  DataCache::SetDictionary("prices", std::map<std::string, int>{{"ball", 5}, {"club", 12}});
  DataCache::SetInt("bonus", 7, 2, TIME_UNIT::Minutes);
  DataCache::SetString("offer", "half", 1, TIME_UNIT::Hours);

  DataCache::CacheValue("consent", JsonNode(1), 30, TIME_UNIT::Days);
  // The last argument keeps this record at logout, which is why "settings" is missing from the
  // remove list compared below.
  DataCache::CacheJSONArray("settings", JsonNode::Parse(R"([{"music":false}])"), -1, TIME_UNIT::Milliseconds, true);
  auto best = std::make_shared<Best>();
  best->name = "ada";
  best->holes = 9;
  DataCache::CacheOne("best", best);
  std::thread worker([] { DataCache::CacheValue("answer", JsonNode("from a worker")); });
  worker.join();
  Step();                                // the worker's record is stored by the frame loop
  Platform::Engine::RaiseFocus(false);   // the key list is saved when focus is lost

  // A new run: nothing in memory, the store read again from its file.
  DataCache::ResetForTests();
  // With the memory dropped and the file closed, the checks that follow can be met only by what
  // the file holds.
  Preferences::Close();
  ASSERT_TRUE(Preferences::Open(file));

  // The stored forms themselves.
  const std::string date = std::to_string(Platform::ManualClock::kDefaultUtcMilliseconds);
  // A temporary value stores the moment it ends and not its duration: 2 minutes are 120000 ms,
  // which gives 1704067320000.
  const std::int64_t bonusExpiry = Platform::ManualClock::kDefaultUtcMilliseconds + 2 * 60000;
  EXPECT_EQ(Preferences::GetInt("level"), 4);
  EXPECT_EQ(Preferences::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Preferences::GetString("name"), "Ada");
  EXPECT_EQ(Preferences::GetInt("haptics"), 1);
  EXPECT_EQ(Preferences::GetString("coins"), "-5");
  EXPECT_EQ(Preferences::GetString("outfit"), R"({"value":{"hat":"cap","color":3}})");
  EXPECT_EQ(Preferences::GetString("prices"), R"({"keys":["ball","club"],"values":[5,12]})");
  EXPECT_EQ(Preferences::GetInt("bonus"), 7);
  EXPECT_EQ(Preferences::GetString("bonus_date"), std::to_string(bonusExpiry));
  EXPECT_EQ(Preferences::GetString("offer"), "half");
  // Nine values and the two _date entries make eleven names. Records are not in this list, and
  // neither is the list's own key at its first save.
  EXPECT_EQ(Preferences::GetString("DataCache_Keys"),
            R"({"value":["level","volume","name","haptics","coins","outfit","prices","bonus","bonus_date","offer","offer_date"]})");
  // 30 days are 30 * 86400000 = 2592000000 ms, more than a signed 32-bit number can hold.
  EXPECT_EQ(Preferences::GetString("consent"), R"({"data":[{"value":1}],"lifetime":2592000000,"date":)" + date + "}");
  EXPECT_EQ(Preferences::GetString("settings"), R"({"data":[{"music":false}],"lifetime":-1,"date":)" + date + "}");
  EXPECT_EQ(Preferences::GetString("best"), R"({"data":[{"name":"ada","holes":9}],"lifetime":-1,"date":)" + date + "}");
  EXPECT_EQ(Preferences::GetString("answer"), R"({"data":[{"value":"from a worker"}],"lifetime":-1,"date":)" + date + "}");
  EXPECT_EQ(Preferences::GetString("key_for_keys"), R"(["consent","best","answer"])");

  // And read back through the cache.
  EXPECT_EQ(DataCache::GetInt("level"), 4);
  EXPECT_EQ(DataCache::GetFloat("volume"), 0.25f);
  EXPECT_EQ(DataCache::GetString("name"), "Ada");
  EXPECT_TRUE(DataCache::GetBool("haptics"));
  EXPECT_EQ(DataCache::GetLong("coins"), -5);
  EXPECT_EQ(DataCache::GetObject<Outfit>("outfit"), (Outfit{"cap", 3}));
  EXPECT_EQ((DataCache::GetDictionary<std::map<std::string, int>>("prices")),
            (std::map<std::string, int>{{"ball", 5}, {"club", 12}}));
  EXPECT_EQ(DataCache::GetTemporaryInt("bonus", -1), 7);
  EXPECT_EQ(DataCache::GetTemporaryString("offer"), "half");
  EXPECT_EQ(DataCache::GetSavedKeys().size(), 11u);
  EXPECT_EQ(DataCache::GetValue("consent").AsInt(), 1);
  EXPECT_EQ(DataCache::GetJSONObject("settings")["music"].AsBool(), false);
  EXPECT_TRUE(DataCache::HasDataKey("settings"));
  auto readBest = DataCache::GetOne<Best>("best");
  ASSERT_NE(readBest, nullptr);
  EXPECT_EQ(readBest->name, "ada");
  EXPECT_EQ(readBest->holes, 9);
  EXPECT_EQ(DataCache::GetValue("answer").Value(), "from a worker");

  // Time goes on in the new run: temporary values and records expire as stored.
  clock->Advance(3600);
  // One hour has passed. The two minutes of "bonus" are long over, and "offer" has just reached
  // the end of its hour, which already counts as expired.
  EXPECT_EQ(DataCache::GetTemporaryInt("bonus", -1), -1);
  EXPECT_EQ(DataCache::GetTemporaryString("offer", "gone"), "gone");
  clock->Advance(30.0 * 24 * 3600);
  // "consent" is now 30 days and one hour old and so past its lifetime, while "answer" with its -1
  // goes on.
  EXPECT_TRUE(DataCache::GetValue("consent").IsAbsent());
  EXPECT_EQ(DataCache::GetValue("answer").Value(), "from a worker");
}

}  // namespace
