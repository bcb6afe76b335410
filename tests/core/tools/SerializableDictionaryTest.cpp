/*
 * Tests dictionaries that are stored as two parallel arrays, "keys" and "values", and the typed
 * events used beside them. Read replaces the content from a JSON node, pairing entries by index
 * and dropping pairs that do not fit; Write gives the arrays back in the order they were read.
 * However many pairs are dropped, a Read logs one warning, which LogCapture counts. Only the test
 * with engine objects as keys and values needs the scene fixture.
 */
#include "core/tools/SerializableDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tools/SerializableEvent.h"
#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::Color;
using Platform::JsonNode;
using Platform::LogCapture;
using Platform::LogLevel;
using namespace Shell::Tools::SerializableDictionary;
using namespace Shell::Tools::Extensions;

TEST(SerializableDictionary, NewDictionariesAndEventsAreEmpty) {
  EXPECT_TRUE(ColorBoolDictionary().empty());
  EXPECT_TRUE(SceneObjectVector4Dictionary().empty());
  EXPECT_TRUE(IntJSONDictionary().empty());
  EXPECT_TRUE(StringStringDictionary().empty());
  EXPECT_TRUE(NodeNodeDictionary().empty());
  EXPECT_EQ(StringEvent().Count(), 0u);
  EXPECT_EQ(ListBehaviourEvent().Count(), 0u);
}

TEST(SerializableDictionary, ReadsAndWritesTheParallelArraysInOrder) {
  // The keys are deliberately out of alphabetical order: a sorted map would write a before b and
  // fail the comparison with this text.
  const std::string text = R"({"keys":["b","a"],"values":["2","1"]})";
  StringStringDictionary data;
  data.Read(JsonNode::Parse(text));
  EXPECT_EQ(data.Keys(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(data.at("a"), "1");
  EXPECT_EQ(data.Write().ToString(), text);
}

TEST(SerializableDictionary, ValueKindsRoundTripThroughJson) {
  IntVector3Dictionary points;
  points.insert_or_assign(3, Platform::Vector3{1, 2.5f, -3});
  IntVector3Dictionary pointsBack;
  pointsBack.Read(JsonNode::Parse(points.Write().ToString()));
  EXPECT_EQ(pointsBack, points);

  ColorColorDictionary palette;
  // 0.5, 0.25 and 0.75 are exact in binary floating point, so the equality below needs no
  // tolerance.
  palette.insert_or_assign(Color::Red(), Color{0.5f, 0.25f, 0, 0.75f});
  ColorColorDictionary paletteBack;
  paletteBack.Read(JsonNode::Parse(palette.Write().ToString()));
  EXPECT_EQ(paletteBack, palette);

  StringJSONDictionary modules;
  modules.Read(JsonNode::Parse(R"({"keys":["ads","none"],"values":[{"on":true},null]})"));
  EXPECT_EQ(modules.at("ads")["on"].AsBool(), true);
  // A null value is kept as a pair and reads as absent, instead of being dropped as unreadable.
  EXPECT_TRUE(modules.at("none").IsAbsent());
}

TEST(SerializableDictionary, ColourKeysMatchByValue) {
  ColorFloatDictionary weights;
  // 0.0 and -0.0 compare equal but differ in their bits, so a lookup that worked on the raw bits
  // would miss this key.
  weights.insert_or_assign(Color{0.0f, 1, 0, 1}, 2.0f);
  EXPECT_EQ(weights.at(Color{-0.0f, 1, 0, 1}), 2.0f);
}

TEST(SerializableDictionary, PairsThatDoNotReadAreDroppedWithOneWarning) {
  LogCapture capture;
  StringIntDictionary counts;
  counts.insert_or_assign("stale", 9);
  // Pair by pair: a=1 is kept, b="two" has a value of the wrong kind, the second a is a duplicate
  // and loses to the first, and key 4 is no string. The fifth key has no value beside it and
  // appears in neither count.
  counts.Read(JsonNode::Parse(R"({"keys":["a","b","a",4,"c"],"values":[1,"two",3,4]})"));
  EXPECT_EQ(counts, (StringIntDictionary{{"a", 1}}));
  EXPECT_EQ(capture.Count(LogLevel::Warning, "[SerializableDictionary]"), 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "kept 1 pairs, dropped 2 of the wrong kind and 1 with a duplicate key"));

  capture.Clear();
  counts.Read(JsonNode::Parse(R"("not an object")"));
  EXPECT_TRUE(counts.empty());
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0);  // nothing to read is not a broken asset
}

// An int key of 1.5 or 3e9 is no int: cut or clamped, it would take the place of a real key.
TEST(SerializableDictionary, NumbersThatAreNotOfTheKindAreRefusedWithAWarning) {
  struct Case {
    const char* name;
    const char* text;
    // Expected text after a Read and a Write. In the second row 2.0 comes back as 2 and -0.0 as 0,
    // because the keys are held as ints.
    const char* kept;
    int dropped;
  } cases[] = {
      {"fraction and huge int keys", R"({"keys":[1.5,1,3e9,-3e9],"values":["cut","one","big","low"]})",
       R"({"keys":[1],"values":["one"]})", 3},
      {"whole doubles are ints", R"({"keys":[2.0,-0.0],"values":["two","zero"]})",
       R"({"keys":[2,0],"values":["two","zero"]})", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    IntStringDictionary names;
    names.Read(JsonNode::Parse(c.text));
    EXPECT_EQ(names.Write().ToString(), c.kept);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "[SerializableDictionary]"), c.dropped > 0 ? 1 : 0);
    if (c.dropped > 0) {
      EXPECT_TRUE(capture.Contains(LogLevel::Warning, "dropped " + std::to_string(c.dropped) + " of the wrong kind"));
    }
  }

  LogCapture capture;
  StringIntDictionary counts;
  counts.Read(JsonNode::Parse(R"({"keys":["a","b","c"],"values":[2.5,1e10,3]})"));
  EXPECT_EQ(counts, (StringIntDictionary{{"c", 3}}));
  StringFloatDictionary weights;
  // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so the pair is
  // dropped instead of turning into infinity.
  weights.Read(JsonNode::Parse(R"({"keys":["far","near"],"values":[1e300,0.5]})"));
  EXPECT_EQ(weights, (StringFloatDictionary{{"near", 0.5f}}));
  StringVector2Dictionary points;
  points.Read(JsonNode::Parse(R"({"keys":["far"],"values":[{"x":1e300,"y":0}]})"));
  EXPECT_TRUE(points.empty());
  // One warning from each of the three reads: counts, weights and points.
  EXPECT_EQ(capture.Count(LogLevel::Warning, "[SerializableDictionary]"), 3);
}

TEST(SerializableEvent, TypedEventsCallTheirListenersWithTheValue) {
  ListIntEvent changed;
  std::vector<int> seen;
  auto token = changed.Add([&](std::vector<int> values) { seen = std::move(values); });
  changed.Invoke({1, 2});
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  changed.Remove(token);
  EXPECT_EQ(changed.Count(), 0u);
}

class SerializableDictionaryScene : public EngineTest {};

TEST_F(SerializableDictionaryScene, SceneObjectValuesReadNullOnceDestroyed) {
  auto* ball = Platform::SceneObject::Create("Ball");
  StringSceneObjectDictionary objects;
  objects.insert_or_assign("ball", ball);
  SceneObjectIntDictionary scores;
  scores.insert_or_assign(ball, 3);
  EXPECT_EQ(objects.at("ball").Get(), ball);
  Platform::Destroy(ball);
  Step();
  // The entry itself is still there, since at finds it; only the handle stored in it reads null
  // after the destroy.
  EXPECT_FALSE(objects.at("ball"));
  EXPECT_EQ(scores.size(), 1u);  // an identity key stays until removed
}

}  // namespace
