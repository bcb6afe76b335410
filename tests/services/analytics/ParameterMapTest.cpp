/*
 * Checks the value and map types that carry analytics parameters. The first test builds a
 * ParameterValue from several C++ types and looks at both the alternative it holds and its text.
 * The others treat ParameterMap as a handle: copying shares one map, Clone separates, a null
 * handle reads as empty, and keys keep the order in which they were inserted. That order is
 * compared through Keys(), so a change of position fails even when the values are right.
 */
#include "services/analytics/ParameterMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json/DictionnaryExtensions.h"

namespace {

using Selvik::Services::ExternalServices::Analytics::ParameterMap;
using Selvik::Services::ExternalServices::Analytics::ParameterObject;
using Selvik::Services::ExternalServices::Analytics::ParameterValue;
using Strings = std::vector<std::string>;

// Gives the object case a text of its own, so the expected "hole 7" can only come through this
// override.
struct Hole : ParameterObject {
  std::string ToString() const override { return "hole 7"; }
};

TEST(ParameterValue, TakesTheAlternativeOfItsCppTypeAndShowsItsText) {
  // The pointer is typed, so the constructor is chosen as for real text; a bare nullptr could
  // select another overload.
  const char* none = nullptr;
  struct Case {
    const char* name;
    ParameterValue value;
    bool (*holds)(const ParameterValue&);
    const char* text;
  };
  const std::vector<Case> cases = {
      {"null", ParameterValue(), [](const ParameterValue& v) { return v.IsNull(); }, ""},
      {"null text pointer", ParameterValue(none), [](const ParameterValue& v) { return v.IsNull(); }, ""},
      {"text", ParameterValue("shop"), [](const ParameterValue& v) { return v.Is<std::string>(); }, "shop"},
      {"int", ParameterValue(-3), [](const ParameterValue& v) { return v.Is<int>(); }, "-3"},
      {"short is int", ParameterValue(short{7}), [](const ParameterValue& v) { return v.Is<int>(); }, "7"},
      {"long", ParameterValue(std::int64_t{1} << 40), [](const ParameterValue& v) { return v.Is<std::int64_t>(); },
       "1099511627776"},
      {"unsigned is long", ParameterValue(4000000000u), [](const ParameterValue& v) { return v.Is<std::int64_t>(); },
       "4000000000"},
      {"float", ParameterValue(0.1f), [](const ParameterValue& v) { return v.Is<float>(); }, "0.1"},
      {"double", ParameterValue(2.5), [](const ParameterValue& v) { return v.Is<double>(); }, "2.5"},
      {"bool", ParameterValue(true), [](const ParameterValue& v) { return v.Is<bool>(); }, "True"},
      {"object", ParameterValue(std::make_shared<Hole>()),
       [](const ParameterValue& v) { return v.Is<ParameterValue::Object>(); }, "hole 7"},
  };
  // The name in the trace tells which row failed, since the expectations are the same for each
  // row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.holds(c.value));
    EXPECT_EQ(c.value.ToString(), c.text);
  }
}

TEST(ParameterMap, CopiesShareTheMapAndCloneMakesAnIndependentOne) {
  ParameterMap caller = {{"a", 1}};
  ParameterMap shared = caller;
  ParameterMap own = caller.Clone();
  // Written through the copy on purpose: caller must then show "b", while the clone taken earlier
  // must not.
  shared.insert_or_assign("b", 2);

  EXPECT_TRUE(caller.SameMap(shared));
  EXPECT_EQ(caller.Keys(), (Strings{"a", "b"}));
  EXPECT_EQ(own.Keys(), Strings{"a"});
}

TEST(ParameterMap, KeepsInsertionOrderThroughReplacementsAndErasures) {
  // "a" appears twice: the later value 3 wins, but the key keeps its first position, giving a, b,
  // c.
  ParameterMap map = {{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}};
  EXPECT_EQ(map.Keys(), (Strings{"a", "b", "c"}));
  EXPECT_EQ(map.at("a"), ParameterValue(3));

  // Erasing gives up the position, so "a" comes back at the end, while "b" is replaced in place:
  // b, c, a.
  map.erase("a");
  map.insert_or_assign("b", 5);
  map.insert_or_assign("a", 6);
  EXPECT_EQ(map.Keys(), (Strings{"b", "c", "a"}));
  EXPECT_FALSE(map.try_emplace("b", 9).second);
  EXPECT_EQ(map.at("b"), ParameterValue(5));
  EXPECT_THROW(map.at("z"), std::out_of_range);
}

TEST(ParameterMap, ANullHandleReadsEmptyAndGetsAMapOfItsOwnWhenWritten) {
  ParameterMap none;
  // Copied while there is no map to share, so the later write through none must leave this handle
  // null.
  ParameterMap other = none;
  EXPECT_TRUE(none.IsNull());
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.Get("a"), nullptr);
  EXPECT_EQ(none.erase("a"), 0u);

  none.insert_or_assign("a", 1);
  EXPECT_FALSE(none.IsNull());
  EXPECT_TRUE(other.IsNull());
}

TEST(ParameterMap, JoinsWithTheFrameworksDictionaryHelpers) {
  ParameterMap map = {{"score", 3}};
  // With false as the last argument a key already present is kept: "score" stays 3 rather than
  // becoming 9, and only "hole" is added.
  Selvik::Tools::Extensions::DictionnaryExtensions::Add(map, ParameterMap{{"score", 9}, {"hole", 2}}, false);
  EXPECT_EQ(map, (ParameterMap{{"score", 3}, {"hole", 2}}));
}

}  // namespace
