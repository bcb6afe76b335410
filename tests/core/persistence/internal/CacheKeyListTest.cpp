#include "core/persistence/internal/CacheKeyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Selvik::Shell::internal::CacheKeyList;

// Keys of every length the lookup treats apart (empty, 1-3, 4-7, 8, 9-16 bytes compared in the
// slot, longer ones against the listed string), each next to keys of its length that differ in
// a single byte, at every position: a lookup that compared only part of a key would take one for
// another.
std::vector<std::string> NearKeys() {
  std::vector<std::string> keys = {""};
  for (std::size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 40}) {
    const std::string base(length, 'k');
    keys.push_back(base);
    for (std::size_t at = 0; at < length; ++at) {
      std::string near = base;
      near[at] = 'q';
      keys.push_back(near);
    }
  }
  keys.push_back(std::string("a\0b", 3));
  keys.push_back(std::string("a\0c", 3));
  return keys;
}

TEST(CacheKeyList, ListsEveryKeyOnceInTheOrderFirstAddedAndTellsNearKeysApart) {
  const std::vector<std::string> keys = NearKeys();
  CacheKeyList list;
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(list.Contains(key));
    EXPECT_TRUE(list.Add(key));
    EXPECT_TRUE(list.Contains(key));
  }
  for (const auto& key : keys) EXPECT_FALSE(list.Add(key)) << key;
  EXPECT_EQ(list.Keys(), keys);
}

TEST(CacheKeyList, RemovedKeyIsGoneAndTheOthersKeepTheirOrder) {
  std::vector<std::string> keys = NearKeys();
  CacheKeyList list;
  for (const auto& key : keys) list.Add(key);
  const std::string removed = keys[5];
  EXPECT_TRUE(list.Remove(removed));
  EXPECT_FALSE(list.Remove(removed));
  EXPECT_FALSE(list.Contains(removed));
  keys.erase(keys.begin() + 5);
  EXPECT_EQ(list.Keys(), keys);
  for (const auto& key : keys) EXPECT_TRUE(list.Contains(key)) << key;
  EXPECT_TRUE(list.Add(removed));
  EXPECT_EQ(list.Keys().back(), removed);
  list.Clear();
  EXPECT_FALSE(list.Contains(keys[0]));
  EXPECT_TRUE(list.Keys().empty());
}

}  // namespace
