// Record writes, reads and removals from four threads against the frame loop. Bounded (a few
// thousand operations) and meant to run under ThreadSanitizer too: scripts/test runs the tests
// whose name holds "Concurrency" in the tsan build.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/persistence/DataCache.h"
#include "platform/JsonNode.h"
#include "platform/Preferences.h"
#include "tests/core/persistence/DataCacheFixture.h"

namespace {

using Platform::JsonNode;
using Platform::Preferences;
using Selvik::Shell::CachedData;
using Selvik::Shell::DataCache;
using Selvik::Shell::TIME_UNIT;

constexpr int kWorkers = 4;
constexpr int kOperationsPerWorker = 600;
constexpr int kKeys = 12;

std::string Key(int i) { return "record_" + std::to_string(i); }

// The data the store holds for the key, as text ("" when there is no record).
std::string StoredData(const std::string& key) {
  if (!Preferences::HasKey(key)) return "";
  return JsonNode::Parse(Preferences::GetString(key))["data"].ToString();
}

using DataCacheConcurrencyTest = DataCacheTest;

TEST_F(DataCacheConcurrencyTest, FourThreadsAndTheFrameLoopLeaveMemoryAndStoreAgreeing) {
  tags->EnableTag(Selvik::Shell::LogSource::Shell, false);  // thousands of store lines otherwise
  const auto file = TestFolder("FourThreads") / "preferences.db";
  ASSERT_TRUE(Preferences::Open(file));
  DataCache::GetValue("warm-up");  // the executor exists before the workers queue

  std::atomic<bool> go{false};  // every thread starts at once, with the frame loop
  std::atomic<int> running{kWorkers};
  std::atomic<int> badReads{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([w, &go, &running, &badReads] {
      while (!go.load()) std::this_thread::yield();
      std::mt19937 random(1000 + w);
      for (int op = 0; op < kOperationsPerWorker; ++op) {
        const std::string key = Key(static_cast<int>(random() % kKeys));
        switch (random() % 10) {
          case 0: case 1: case 2: case 3: {
            const bool keep = random() % 2 == 0;
            DataCache::CacheValue(key, JsonNode(w * 100000 + op), -1, TIME_UNIT::Milliseconds, keep);
            break;
          }
          case 4: {
            JsonNode array = JsonNode::Array();
            array.Add(w);
            array.Add(op);
            DataCache::CacheJSONArray(key, array, 1, TIME_UNIT::Days);
            break;
          }
          case 5: case 6: {
            // Whatever a read finds is a whole record: an array of one value or of two numbers.
            JsonNode array = DataCache::GetJSONArray(key);
            if (!array.IsAbsent() && array.Count() != 1 && array.Count() != 2) ++badReads;
            break;
          }
          case 7: {
            JsonNode value = DataCache::GetValue(key);
            if (!value.IsAbsent() && !value.IsNumber()) ++badReads;
            break;
          }
          case 8:
            DataCache::RemoveOne(key);
            break;
          default:
            DataCache::HasDataKey(key);
            break;
        }
      }
      --running;
    });
  }

  // The main loop: frames (which run the queued store steps and commit the store) and writes,
  // reads and removals of its own, which go to the store at once.
  std::mt19937 random(7);
  go = true;
  while (running.load() > 0) {
    const std::string key = Key(static_cast<int>(random() % kKeys));
    switch (random() % 3) {
      case 0: DataCache::CacheValue(key, JsonNode(-1)); break;
      case 1: DataCache::GetValue(key); break;
      default: DataCache::RemoveOne(key); break;
    }
    Step();
  }
  for (auto& worker : workers) worker.join();
  StepFrames(2);  // the steps queued last

  EXPECT_EQ(badReads.load(), 0);
  std::vector<std::string> inMemory;
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = Key(i);
    SCOPED_TRACE(key);
    const JsonNode array = DataCache::GetJSONArray(key);
    EXPECT_EQ(array.IsAbsent() ? "" : array.ToString(), StoredData(key));
    EXPECT_EQ(DataCache::HasDataKey(key), Preferences::HasKey(key));
    inMemory.push_back(array.ToString());
  }

  // The remove list names each key at most once, and only keys of this test.
  const JsonNode listed = JsonNode::Parse(Preferences::GetString("key_for_keys"));
  std::set<std::string> seen;
  for (JsonNode key : listed.Children()) {
    EXPECT_TRUE(seen.insert(key.Value()).second) << key.Value();
    EXPECT_EQ(key.Value().rfind("record_", 0), 0u) << key.Value();
  }

  // The next run finds what this one left.
  Restart();
  Preferences::Close();
  ASSERT_TRUE(Preferences::Open(file));
  for (int i = 0; i < kKeys; ++i) {
    SCOPED_TRACE(Key(i));
    EXPECT_EQ(DataCache::GetJSONArray(Key(i)).ToString(), inMemory[static_cast<std::size_t>(i)]);
  }
}

}  // namespace
