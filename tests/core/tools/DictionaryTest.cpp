/*
 * Checks a map that iterates in insertion order while still finding entries by key. Replacing a
 * value keeps the key's place, whereas erasing a key and adding it again moves it to the end.
 * Copies and moves must carry both the order and the lookup along.
 */
#include "core/tools/Dictionary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Selvik::Tools::Dictionary;

TEST(Dictionary, IteratesInInsertionOrderAndReplacesInPlace) {
  Dictionary<std::string, int> map;
  map.insert_or_assign("b", 2);
  map.insert_or_assign("a", 1);
  map["c"] = 3;
  map.insert_or_assign("b", 20);  // keeps its place
  // try_emplace never overwrites: it reports false and "a" keeps its 1.
  EXPECT_FALSE(map.try_emplace("a", 100).second);
  EXPECT_EQ(map.Keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(map.at("b"), 20);
  EXPECT_EQ(map.at("a"), 1);
}

TEST(Dictionary, ErasedKeyAddedAgainGoesLast) {
  Dictionary<int, int> map = {{1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(map.erase(1), 1u);
  EXPECT_EQ(map.erase(9), 0u);
  map[1] = 10;
  EXPECT_EQ(map.Keys(), (std::vector<int>{2, 3, 1}));
  EXPECT_FALSE(map.contains(9));
  EXPECT_THROW(map.at(9), std::out_of_range);
}

TEST(Dictionary, CopiesAndMovesKeepEntriesFindable) {
  Dictionary<std::string, int> original = {{"x", 1}, {"y", 2}};
  Dictionary<std::string, int> copy = original;
  // Erasing from the original after the copy shows that the two share no entries.
  original.erase("x");
  EXPECT_EQ(copy.at("x"), 1);
  Dictionary<std::string, int> moved = std::move(copy);
  EXPECT_EQ(moved.at("y"), 2);
  moved.insert_or_assign("z", 3);
  EXPECT_EQ(moved.Keys(), (std::vector<std::string>{"x", "y", "z"}));
  // copy was moved from above; assigning to it makes it usable again.
  copy = moved;
  EXPECT_EQ(copy, moved);
  copy.clear();
  EXPECT_TRUE(copy.empty());
  EXPECT_FALSE(copy.contains("x"));
}

}  // namespace
