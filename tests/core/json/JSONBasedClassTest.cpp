/*
 * Shows how records and JSON nodes share data. A node made from a record holds the record itself
 * and asks its ToJSON whenever text or an object view is needed, so later changes to the record
 * appear in every array that holds it. JSONObjectClass goes further and keeps the very object
 * given to Init, so caller and record write to the same node. The remaining tests fix what the
 * base class answers when a type overrides only Init and ToJSON.
 */
#include "core/json/JSONBasedClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/json/JSONObjectClass.h"
#include "platform/JsonNode.h"

namespace {

using Platform::JsonNode;
using Selvik::Libs::JSON::JSONBasedClass;
using Selvik::Libs::JSON::JSONObjectClass;
using Selvik::Libs::JSON::NotImplementedException;

// A record with a member that is often empty: ToJSON adds it, so an empty one is left out.
struct Player : JSONBasedClass {
  std::string name;
  std::string nickname;  // often empty
  int level = 0;
  // Counts the calls, so that a test can tell whether the overload with an id reaches this Init
  // exactly once.
  int inits = 0;

  void Init(const JsonNode& json) override {
    ++inits;
    name = json["name"].Value();
    nickname = json["nickname"].Value();
    level = json["level"].AsInt();
  }
  using JSONBasedClass::Init;
  JsonNode ToJSON() const override {
    // A new object is built on each call, so the text follows the members as they are now; the
    // order of the Add calls is the order in the text.
    JsonNode json = JsonNode::Object();
    json.Add("name", name);
    json.Add("nickname", nickname);
    json.Add("level", level);
    return json;
  }
};

// The nickname stays empty, which is why the expected texts below hold only the name and the
// level. Init is not called, so inits stays 0.
std::shared_ptr<Player> MakePlayer(std::string name, int level) {
  auto player = std::make_shared<Player>();
  player->name = std::move(name);
  player->level = level;
  return player;
}

TEST(JSONBasedClass, NodeHoldingARecordAnswersAsAnObjectWithoutChildren) {
  JsonNode node(MakePlayer("ana", 3));
  EXPECT_TRUE(node.IsObject());
  EXPECT_FALSE(node.IsArray());
  EXPECT_FALSE(node.IsAbsent());
  // The node says it is an object but has no children of its own; code that walks members has to
  // go through AsObject.
  EXPECT_EQ(node.Count(), 0);
  EXPECT_TRUE(node["name"].IsAbsent());  // keys are read through the object view
  EXPECT_EQ(node.AsObject()["name"].Value(), "ana");
  EXPECT_EQ(node.AsObject()["level"].AsInt(), 3);
  EXPECT_EQ(node.AsInt(), 0);
  EXPECT_FALSE(node.AsBool());
  EXPECT_TRUE(node.AsArray().IsAbsent());
  EXPECT_EQ(node.Value(), R"({"name":"ana","level":3})");
  EXPECT_EQ(node.ToString(), node.Value());
}

TEST(JSONBasedClass, EmptyStringMemberIsLeftOutOfTheText) {
  auto player = MakePlayer("ana", 1);
  player->nickname = "";
  EXPECT_FALSE(player->ToJSON().HasKey("nickname"));
  EXPECT_EQ(player->ToString(), R"({"name":"ana","level":1})");
}

TEST(JSONBasedClass, ArrayOfRecordsWritesTheirObjectsAndKeepsTheLiveRecords) {
  auto first = MakePlayer("ana", 1);
  JsonNode array = JsonNode::Array();
  array.Add(JsonNode(first));
  array.Add(JsonNode(MakePlayer("bo", 2)));
  first->level = 5;  // the array holds the record itself, so it writes the change
  EXPECT_EQ(array.ToString(), R"([{"name":"ana","level":5},{"name":"bo","level":2}])");
  EXPECT_EQ(array.ToString(2), "[\n  {\n    \"name\": \"ana\",\n    \"level\": 5\n  },\n  {\n    \"name\": \"bo\",\n"
                               "    \"level\": 2\n  }\n]");
  // The same shared pointer comes back, not a copy, which is why the change of level above showed
  // in the text.
  EXPECT_EQ(array[0].AsRecord<Player>(), first);
}

TEST(JSONBasedClass, InitWithAnIdBehavesAsInitWithout) {
  Player plain, withId;
  JsonNode json = JsonNode::Parse(R"({"name":"ana","level":4})");
  plain.Init(json);
  withId.Init(json, "any-id");
  EXPECT_EQ(withId.inits, 1);
  EXPECT_EQ(withId.ToString(), plain.ToString());
}

TEST(JSONBasedClass, BaseOperationsAnswerTheirDefaults) {
  Player a, b;
  EXPECT_THROW(a.GetPageIndex("page"), NotImplementedException);
  // Both players are still blank and equal here, so the base answer is false whatever the members
  // hold.
  EXPECT_FALSE(a.IsSame(b));
  b.level = 9;
  // The base Update reports true but copies nothing: b has level 9 and a stays at 0. A type that
  // needs the values must override it.
  EXPECT_TRUE(a.Update(b));
  EXPECT_EQ(a.level, 0);
}

TEST(JSONObjectClass, BlankRecordIsAnEmptyObjectSoArraysHoldingItWriteWhole) {
  auto blank = std::make_shared<JSONObjectClass>();
  EXPECT_EQ(blank->ToString(), "{}");
  JsonNode array = JsonNode::Array();
  array.Add(JsonNode(blank));
  EXPECT_EQ(array.ToString(), "[{}]");
}

TEST(JSONObjectClass, InitWithNoObjectGivesAnEmptyObject) {
  // None of these five is an object: absent, null, a string, a number and an array.
  for (JsonNode json : {JsonNode(), JsonNode::Null(), JsonNode("text"), JsonNode(4), JsonNode::Array()}) {
    SCOPED_TRACE(json.ToString());
    JSONObjectClass record;
    // A leftover member shows that Init replaces the old data instead of merging into it.
    record.Data["stale"] = 1;
    record.Init(json);
    EXPECT_EQ(record.ToString(), "{}");
  }
}

TEST(JSONObjectClass, ToJsonIsTheVeryObjectGivenToInit) {
  JsonNode json = JsonNode::Parse(R"({"level":"info"})");
  JSONObjectClass record;
  record.Init(json);
  json["line"] = 12;  // a change to the caller's object is part of the record
  // ToJSON returns a handle to the record's own node, so writing through the temporary changes the
  // record.
  record.ToJSON()["file"] = "main.cpp";
  EXPECT_TRUE(record.ToJSON().IsSameNode(json));
  EXPECT_EQ(record.ToString(), R"({"level":"info","line":12,"file":"main.cpp"})");
  // The argument plays no part: this class answers with its whole text, where the base class
  // throws.
  EXPECT_EQ(record.GetPageIndex("ignored"), record.ToString());
}

}  // namespace
