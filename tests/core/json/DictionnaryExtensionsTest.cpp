/*
 * Pins down how the dictionary helpers combine, clear, print and convert dictionaries to JSON. The
 * expected texts depend on pairs keeping their insertion order. Most cases concern what is left
 * out: empty strings, empty keys and missing records add no JSON member, while 0, false and empty
 * lists do. A null dictionary pointer is accepted and gives no text or an absent node.
 */
#include "core/json/DictionnaryExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json/JSONObjectClass.h"
#include "core/tools/Dictionary.h"
#include "platform/JsonNode.h"

namespace {

using Platform::JsonNode;
using Selvik::Libs::JSON::JSONObjectClass;
using Selvik::Tools::Dictionary;
using Selvik::Tools::Extensions::DictionnaryExtensions;

using Counts = Dictionary<std::string, int>;

// The text must be a JSON object, since Init makes an empty record of anything else.
std::shared_ptr<JSONObjectClass> Record(const char* text) {
  auto record = std::make_shared<JSONObjectClass>();
  record->Init(JsonNode::Parse(text));
  return record;
}

TEST(DictionnaryExtensions, AddFillsGapsAndReplacesOnlyWhenAsked) {
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    Counts dict = {{"a", 1}, {"b", 2}};
    DictionnaryExtensions::Add(dict, Counts{{"b", 20}, {"c", 30}}, replace);
    // Only "b" is in both dictionaries: it stays 2 without replace and becomes 20 with it. "c" is
    // added either way.
    EXPECT_EQ(dict, (Counts{{"a", 1}, {"b", replace ? 20 : 2}, {"c", 30}}));
  }
}

TEST(DictionnaryExtensions, FuseKeepsTheFirstValueOfAKey) {
  // The first dictionary wins here, so "a" stays 1; JSONExtensions::Fuse works the other way round
  // and lets later objects win.
  Counts fused = DictionnaryExtensions::Fuse(std::vector<Counts>{{{"a", 1}}, {{"a", 2}, {"b", 3}}});
  EXPECT_EQ(fused, (Counts{{"a", 1}, {"b", 3}}));
}

TEST(DictionnaryExtensions, DeepClearEmptiesTheListsAndKeepsTheKeys) {
  Dictionary<int, std::vector<std::string>> lists = {{1, {"x", "y"}}, {2, {}}};
  DictionnaryExtensions::DeepClear(lists);
  // Still two entries, so the lists were emptied in place and not erased with their keys.
  EXPECT_EQ(lists.size(), 2u);
  EXPECT_TRUE(lists.at(1).empty());
}

TEST(DictionnaryExtensions, GetStringListsEachPairAfterTheTypeHeader) {
  // Each pair brings its own leading line break, so an empty dictionary gives the header with
  // nothing after it.
  EXPECT_EQ(DictionnaryExtensions::GetString(Counts{}), "Directory<string, int> :");
  EXPECT_EQ(DictionnaryExtensions::GetString(Counts{{"a", 1}, {"b", -2}}),
            "Directory<string, int> :\nKey : a - Value : 1\nKey : b - Value : -2");
  Dictionary<int, bool> flags = {{7, true}};
  EXPECT_EQ(DictionnaryExtensions::GetString(flags), "Directory<int, bool> :\nKey : 7 - Value : True");
  Dictionary<std::string, std::shared_ptr<JSONObjectClass>> records = {{"none", nullptr}, {"r", Record(R"({"x":1})")}};
  // Only the end of the text is compared, which leaves the type name in the header of a record
  // dictionary open.
  EXPECT_TRUE(DictionnaryExtensions::GetString(records).ends_with(
      "\nKey : none - Value : \nKey : r - Value : {\"x\":1}"));  // no record adds no text
  EXPECT_FALSE(DictionnaryExtensions::GetString(static_cast<const Counts*>(nullptr)).has_value());
}

TEST(DictionnaryExtensions, ConvertToJsonAddsValuesByTheAddRules) {
  // An empty string adds no member, whereas the 0 and the false below are values and are kept.
  EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(Dictionary<std::string, std::string>{{"name", ""}}).ToString(), "{}");
  EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(Counts{{"n", 0}}).ToString(), R"({"n":0})");
  EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(Dictionary<std::string, bool>{{"on", false}, {"", true}}).ToString(),
            R"({"on":false})");
  // The missing record leaves out its whole member, key included, instead of writing null.
  Dictionary<std::string, std::shared_ptr<JSONObjectClass>> records = {{"r", Record(R"({"x":1})")}, {"none", nullptr}};
  JsonNode json = DictionnaryExtensions::ConvertToJSON(records);
  EXPECT_EQ(json.ToString(), R"({"r":{"x":1}})");
  EXPECT_TRUE(DictionnaryExtensions::ConvertToJSON(static_cast<const Counts*>(nullptr)).IsAbsent());
}

TEST(DictionnaryExtensions, ConvertToJsonOfListsWritesAnArrayPerKey) {
  Dictionary<std::string, std::vector<std::shared_ptr<JSONObjectClass>>> lists = {
      {"two", {Record(R"({"a":1})"), Record(R"({"b":2})")}}, {"empty", {}}};
  // A key with an empty list is still written, as [].
  EXPECT_EQ(DictionnaryExtensions::ConvertToJSON(lists).ToString(), R"({"two":[{"a":1},{"b":2}],"empty":[]})");
}

}  // namespace
