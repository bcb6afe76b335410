/*
 * Pins down the behaviour of the JSON tree: how nodes are read, stored, shared, copied, parsed and
 * written. A JsonNode is a handle, so copies refer to the same node, while indexing gives a slot
 * that can write into its container. Reading what is not there gives a neutral value instead of an
 * error, and parsing reports failure through its result. Many tests are tables of named rows, with
 * the row's name added to the failure message. Live records, which produce their JSON on demand,
 * are covered near the end.
 */
#include "platform/JsonNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace {

using Platform::JsonKind;
using Platform::JsonNode;

// The shortest program: parse, read, change, write.
TEST(JsonNode, ParseReadChangeAndWrite) {
  JsonNode json = JsonNode::Parse(R"({"name": "ball", "size": 2, "tags": ["red", "fast"]})");
  EXPECT_EQ(json["name"].Value(), "ball");
  EXPECT_EQ(json["size"].AsInt(), 2);
  EXPECT_EQ(json["tags"][1].Value(), "fast");
  json["speed"] = 1.5;
  // The indexed handle shares the array with json, so the added element shows up in the whole. A
  // new key goes to the end, which puts "speed" after "tags".
  json["tags"].Add("new");
  EXPECT_EQ(json.ToString(), R"({"name":"ball","size":2,"tags":["red","fast","new"],"speed":1.5})");
}

TEST(JsonNode, AbsentCoversNoNodeJsonNullAndMissingKeyOrPosition) {
  JsonNode object = JsonNode::Parse(R"({"n":null,"list":[1]})");
  struct Case {
    const char* name;
    JsonNode node;
    JsonKind kind;
  } cases[] = {
      {"default handle", JsonNode(), JsonKind::Absent},
      {"nullptr", JsonNode(nullptr), JsonKind::Absent},
      {"null const char*", JsonNode(static_cast<const char*>(nullptr)), JsonKind::Absent},
      {"JSON null built", JsonNode::Null(), JsonKind::Null},
      {"JSON null parsed", object["n"], JsonKind::Null},
      {"missing key", object["missing"], JsonKind::Absent},
      {"missing position", object["list"][3], JsonKind::Absent},
      {"negative position", object["list"][-1], JsonKind::Absent},
      {"key of a number", object["list"][0]["x"], JsonKind::Absent},
      {"failed parse", JsonNode::Parse("{"), JsonKind::Absent},
  };
  // IsAbsent is true for a JSON null as well as for no node at all, and only Kind tells them
  // apart. Either way the reads give 0, false, an empty text and a count of 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.node.IsAbsent());
    EXPECT_EQ(c.node.Kind(), c.kind);
    EXPECT_EQ(c.node.AsInt(), 0);
    EXPECT_FALSE(c.node.AsBool());
    EXPECT_EQ(c.node.Value(), "");
    EXPECT_EQ(c.node.Count(), 0);
  }
  EXPECT_TRUE(object.HasKey("n"));  // a parsed null is kept as a member
  // Zero, false and an empty text are real values, although they read the same as an absent node
  // through the getters.
  EXPECT_FALSE(JsonNode(0).IsAbsent());
  EXPECT_FALSE(JsonNode(false).IsAbsent());
  EXPECT_FALSE(JsonNode("").IsAbsent());
}

TEST(JsonNode, AddToObjectFollowsTheStoringRules) {
  struct Case {
    const char* name;
    std::string key;
    JsonNode value;
    const char* expected;
  } cases[] = {
      {"number", "a", JsonNode(1), R"({"k":0,"a":1})"},
      {"zero is stored", "a", JsonNode(0), R"({"k":0,"a":0})"},
      {"false is stored", "a", JsonNode(false), R"({"k":0,"a":false})"},
      {"text", "a", JsonNode("x"), R"({"k":0,"a":"x"})"},
      {"empty text is not stored", "a", JsonNode(""), R"({"k":0})"},
      {"empty object is stored", "a", JsonNode::Object(), R"({"k":0,"a":{}})"},
      {"empty array is stored", "a", JsonNode::Array(), R"({"k":0,"a":[]})"},
      {"absent is not stored", "a", JsonNode(), R"({"k":0})"},
      {"JSON null is not stored", "a", JsonNode::Null(), R"({"k":0})"},
      {"placeholder is not stored", "a", JsonNode::Object()["missing"], R"({"k":0})"},
      {"empty key is not stored", "", JsonNode(1), R"({"k":0})"},
      {"existing key is replaced in place", "k", JsonNode(9), R"({"k":9})"},
      {"existing key keeps its value on absent", "k", JsonNode(), R"({"k":0})"},
      {"existing key keeps its value on empty text", "k", JsonNode(""), R"({"k":0})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from {"k":0}, so the expected text shows both whether the new pair was
    // stored and whether the existing member was left alone.
    JsonNode object = JsonNode::Object();
    object.Add("k", 0);
    object.Add(c.key, c.value);
    EXPECT_EQ(object.ToString(), c.expected);
  }
}

TEST(JsonNode, SetAndAssignmentStoreAnythingButAbsent) {
  // Set and assignment are looser than Add: they keep an empty text and an empty key. Both the
  // absent node and the JSON null count as absent, so "gone" and "null" leave no member behind.
  JsonNode object = JsonNode::Object();
  object["empty"] = "";
  object.Set("", 1);
  object["gone"] = JsonNode();
  object["null"] = JsonNode::Null();
  EXPECT_EQ(object.ToString(), R"({"empty":"","":1})");
}

TEST(JsonNode, ReplacedKeyKeepsItsPositionAndKeysKeepInsertionOrder) {
  JsonNode object = JsonNode::Object();
  for (const char* key : {"z", "a", "m", "b"}) object[key] = key;
  // Writing to an existing key changes the value where it stands, so "a" stays second instead of
  // moving behind "b".
  object["a"] = 2;
  EXPECT_EQ(object.Keys(), (std::vector<std::string>{"z", "a", "m", "b"}));
  EXPECT_EQ(object.ToString(), R"({"z":"z","a":2,"m":"m","b":"b"})");
  std::vector<std::string> seen;
  for (auto [key, value] : object.Members()) seen.push_back(key + "=" + value.Value());
  EXPECT_EQ(seen, (std::vector<std::string>{"z=z", "a=2", "m=m", "b=b"}));
}

TEST(JsonNode, ArrayAddsAppendAndPositionsOutsideTheRangeAppend) {
  // After the four Adds the array is [1,""]. Position 0 becomes 10, then 3 and 4 are appended as
  // elements 2 and 3 without padding up to position 7, and Set makes the first element 11.
  JsonNode array = JsonNode::Array();
  array.Add(1);
  array.Add(JsonNode());        // absent: nothing
  array.Add(JsonNode::Null());  // a JSON null is absent too
  array.Add("");                // an empty text is an element like any other
  array[0] = 10;                // in range: replaced
  array[7] = 3;                 // past the end: appended
  array[-1] = 4;                // negative: appended
  array[1] = JsonNode();        // absent: unchanged
  array.Set(0, 11);
  EXPECT_EQ(array.ToString(), R"([11,"",3,4])");
  std::vector<int> values;
  for (JsonNode element : array.Children()) values.push_back(element.AsInt());
  EXPECT_EQ(values, (std::vector<int>{11, 0, 3, 4}));
}

TEST(JsonNode, MissingKeyIsCreatedWhenAssignedAndStaysAbsentWhenRead) {
  JsonNode object = JsonNode::Object();
  EXPECT_TRUE(object["read"].IsAbsent());
  EXPECT_FALSE(object.HasKey("read"));  // reading created nothing
  object["a"] = 5;
  object["deep"]["er"]["est"] = true;  // placeholders of placeholders create every level
  object["list"].Add(1);               // Add on a placeholder makes an array
  object["list"].Add(2);               // and finds it again the next time
  // With a key and a value, Add turns the placeholder into an object, where the one-argument form
  // above makes an array.
  object["map"].Add("k", "v");
  EXPECT_EQ(object.ToString(),
            R"({"a":5,"deep":{"er":{"est":true}},"list":[1,2],"map":{"k":"v"}})");
}

TEST(JsonNode, PlaceholderKeptInAHandleCreatesOnceAndThenRefersToTheNewNode) {
  JsonNode object = JsonNode::Object();
  JsonNode list = object["list"];  // a plain handle on the placeholder
  // The first Add creates the array and stores it in object. The handle must then refer to that
  // array, or the second Add would start another one and lose the 1.
  list.Add(1);
  list.Add(2);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.IsSameNode(object["list"]));
  auto nested = object["a"]["b"];  // a slot of a placeholder
  nested = 1;
  // "a" was created by the nested slot just before, so "c" joins that object instead of replacing
  // it.
  object["a"]["c"] = 2;
  EXPECT_EQ(object.ToString(), R"({"list":[1,2],"a":{"b":1,"c":2}})");
}

TEST(JsonNode, AssigningANamedHandleRebindsItWhileASlotWritesThrough) {
  JsonNode object = JsonNode::Parse(R"({"a":1})");
  // The declared type matters: JsonNode turns the slot into an ordinary handle, and assigning to
  // that handle leaves the object alone.
  JsonNode plain = object["a"];
  plain = 2;  // rebinds the handle only
  EXPECT_EQ(object.ToString(), R"({"a":1})");
  auto slot = object["a"];  // Attention: `auto` keeps the slot, so assigning it writes into object.
  slot = 3;
  EXPECT_EQ(object.ToString(), R"({"a":3})");
  object["b"] = object["a"];  // slot to slot copies the value, not the slot
  EXPECT_EQ(object.ToString(), R"({"a":3,"b":3})");
}

TEST(JsonNode, AssignmentIntoANodeThatDoesNotExistIsLoggedAndChangesNothing) {
  Platform::LogCapture capture;
  JsonNode nothing;
  // The handle has neither a node nor a container in which to create one, so the store is refused
  // with an error. A placeholder obtained from a real object would have known where to go.
  nothing["a"] = 1;
  EXPECT_TRUE(nothing.IsAbsent());
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "Cannot store key \"a\" in a node that does not exist"));
  nothing.Add("a", 1);  // Add on the handle itself makes it the object
  EXPECT_EQ(nothing.ToString(), R"({"a":1})");
}

TEST(JsonNode, StoringIntoScalarsAndRecordsDoesNothingButJsonNullBecomesTheContainer) {
  JsonNode json = JsonNode::Parse(R"({"n":null,"s":"text","i":1})");
  // The null is turned into an object at its own position, so "n" stays first. The text and the
  // number below keep their values, and the stores into them are dropped.
  json["n"]["x"] = 1;
  json["s"]["x"] = 1;
  json["i"].Add(2);
  EXPECT_EQ(json.ToString(), R"({"n":{"x":1},"s":"text","i":1})");
}

TEST(JsonNode, CopiesShareTheNodeAndCloneCopiesDeep) {
  JsonNode original = JsonNode::Parse(R"({"list":[1,{"a":2}]})");
  JsonNode shared = original;
  // The clone has to be taken before the changes below, since it is compared with the tree as it
  // was at this point.
  JsonNode clone = original.Clone();
  shared["list"][1]["a"] = 3;
  shared["added"] = true;
  EXPECT_EQ(original.ToString(), R"({"list":[1,{"a":3}],"added":true})");
  EXPECT_EQ(clone.ToString(), R"({"list":[1,{"a":2}]})");
  EXPECT_TRUE(shared.IsSameNode(original));
  EXPECT_FALSE(clone.IsSameNode(original));
}

TEST(JsonNode, RemoveByKeyPositionAndNodeReturnsWhatWasRemoved) {
  JsonNode object = JsonNode::Parse(R"({"a":1,"b":2,"c":3})");
  EXPECT_EQ(object.Remove("b").AsInt(), 2);
  EXPECT_TRUE(object.Remove("missing").IsAbsent());
  // Removing "b" moved "c" from position 2 to position 1, so a position read before a removal may
  // name another member after it.
  EXPECT_EQ(object.Remove(1).AsInt(), 3);  // the member at position 1, now "c"
  EXPECT_EQ(object.ToString(), R"({"a":1})");

  JsonNode array = JsonNode::Parse("[1,2,3]");
  JsonNode second = array[1];
  // RemoveNode looks for the very node the handle refers to. That leaves [1,3], from which
  // Remove(0) takes the 1.
  EXPECT_EQ(array.RemoveNode(second).AsInt(), 2);
  EXPECT_TRUE(array.RemoveNode(JsonNode(3)).IsAbsent());  // an equal value is not the same node
  EXPECT_TRUE(array.Remove(5).IsAbsent());
  EXPECT_EQ(array.Remove(0).AsInt(), 1);
  EXPECT_EQ(array.ToString(), "[3]");
  array.Clear();
  EXPECT_EQ(array.ToString(), "[]");
}

TEST(JsonNode, BigObjectsKeepOrderAndFindKeysAfterRemovals) {
  JsonNode object = JsonNode::Object();
  for (int i = 0; i < 100; ++i) object[std::to_string(i)] = i;
  // Members behind the removed one move up by one, so key "51" ends at position 50 while lookup by
  // key must still find its value. Replacing "7" does not change the count of 99.
  object.Remove("50");
  object["7"] = -7;
  EXPECT_EQ(object.Count(), 99);
  EXPECT_EQ(object["51"].AsInt(), 51);
  EXPECT_EQ(object["7"].AsInt(), -7);
  EXPECT_FALSE(object.HasKey("50"));
  EXPECT_EQ(object.Keys()[50], "51");
}

TEST(JsonNode, ValuesOfOtherKindsConvertByDocumentedRules) {
  struct Case {
    const char* name;
    JsonNode node;
    int asInt;
    // Integers in text are read exactly and not by way of a double: 9007199254740993 survives
    // here, while its AsDouble is rounded to 9007199254740992 and its AsInt stops at the int
    // maximum.
    std::int64_t asLong;
    double asDouble;
    // Text is true when it reads as a number other than zero or as "true" in any case tried here.
    // Garbage such as "12abc" is false, as are NaN, objects and arrays.
    bool asBool;
    const char* value;
  } cases[] = {
      {"integer", JsonNode(12), 12, 12, 12.0, true, "12"},
      {"zero", JsonNode(0), 0, 0, 0.0, false, "0"},
      {"fraction cut toward zero", JsonNode(-3.7), -3, -3, -3.7, true, "-3.7"},
      {"text of an integer", JsonNode("12"), 12, 12, 12.0, true, "12"},
      {"text with blanks and plus", JsonNode(" +1.5 "), 1, 1, 1.5, true, " +1.5 "},
      {"text of an exact big integer", JsonNode("9007199254740993"), std::numeric_limits<int>::max(),
       9007199254740993LL, 9007199254740992.0, true, "9007199254740993"},
      {"garbage text", JsonNode("12abc"), 0, 0, 0.0, false, "12abc"},
      {"doubled sign", JsonNode("+-5"), 0, 0, 0.0, false, "+-5"},
      {"text true", JsonNode("TRUE"), 0, 0, 0.0, true, "TRUE"},
      {"text zero", JsonNode("0"), 0, 0, 0.0, false, "0"},
      {"bool true", JsonNode(true), 1, 1, 1.0, true, "true"},
      {"bool false", JsonNode(false), 0, 0, 0.0, false, "false"},
      {"int saturates", JsonNode(std::int64_t{1} << 40), std::numeric_limits<int>::max(), std::int64_t{1} << 40,
       1099511627776.0, true, "1099511627776"},
      {"huge double saturates", JsonNode(1e300), std::numeric_limits<int>::max(),
       std::numeric_limits<std::int64_t>::max(), 1e300, true, "1e+300"},
      {"NaN reads 0", JsonNode(std::nan("")), 0, 0, std::nan(""), false, "NaN"},
      {"object", JsonNode::Parse(R"({"a":1})"), 0, 0, 0.0, false, R"({"a":1})"},
      {"array", JsonNode::Parse("[1]"), 0, 0, 0.0, false, "[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.node.AsInt(), c.asInt);
    EXPECT_EQ(c.node.AsLong(), c.asLong);
    // NaN is not equal to itself, so an equality check would fail even for the right answer.
    if (std::isnan(c.asDouble))
      EXPECT_TRUE(std::isnan(c.node.AsDouble()));
    else
      EXPECT_EQ(c.node.AsDouble(), c.asDouble);
    EXPECT_EQ(c.node.AsBool(), c.asBool);
    EXPECT_EQ(c.node.Value(), c.value);
  }
  // A float saturates as the integers do, rather than becoming infinite.
  EXPECT_EQ(JsonNode(1e300).AsFloat(), std::numeric_limits<float>::max());
  // -1e39 is beyond the float range of about 3.4e38, so it stops at the lowest float. An infinity
  // that was stored as one stays infinite, as the next line shows.
  EXPECT_EQ(JsonNode("-1e39").AsFloat(), std::numeric_limits<float>::lowest());
  EXPECT_EQ(JsonNode(std::numeric_limits<double>::infinity()).AsFloat(), std::numeric_limits<float>::infinity());
}

TEST(JsonNode, SettersChangeScalarsInPlaceAndCreateMissingNodes) {
  JsonNode json = JsonNode::Parse(R"({"n":1,"list":[]})");
  JsonNode n = json["n"];
  n.SetString("one");  // in place: every handle sees it
  EXPECT_EQ(json["n"].Value(), "one");
  // The setter works through the placeholder and adds "created" behind the existing members. 1 <<
  // 62 is 4611686018427387904, too large for a double to hold every neighbour, and is written
  // digit by digit.
  json["created"].SetLong(std::int64_t{1} << 62);
  json["list"].SetInt(3);  // containers keep what they hold
  JsonNode fresh;
  // A handle without a node gets one of its own from the setter.
  fresh.SetFloat(0.25f);
  EXPECT_EQ(json.ToString(), R"({"n":"one","list":[],"created":4611686018427387904})");
  EXPECT_EQ(fresh.AsFloat(), 0.25f);
}

TEST(JsonNode, NumbersRoundTripExactly) {
  struct Case {
    const char* name;
    JsonNode node;
    const char* text;
  } cases[] = {
      {"2^53 - 1", JsonNode(std::int64_t{9007199254740991}), "9007199254740991"},
      {"2^53 + 1", JsonNode(std::int64_t{9007199254740993}), "9007199254740993"},
      {"int64 max", JsonNode(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
      {"int64 min", JsonNode(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {"uint64 max", JsonNode(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {"0.1", JsonNode(0.1), "0.1"},
      {"1/3", JsonNode(1.0 / 3.0), "0.3333333333333333"},
      {"1e300", JsonNode(1e300), "1e+300"},
      {"smallest subnormal", JsonNode(4.9406564584124654e-324), "5e-324"},
      {"largest double", JsonNode(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
      {"negative zero", JsonNode(-0.0), "-0.0"},
      {"whole double", JsonNode(5.0), "5"},
      {"float 0.1", JsonNode(0.1f), "0.1"},
      {"float max", JsonNode(std::numeric_limits<float>::max()), "3.4028235e+38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.node.ToString(), c.text);
    // The text must survive a second trip unchanged, and the parsed number must agree with the
    // built one through each numeric getter.
    JsonNode back = JsonNode::Parse(c.text);
    EXPECT_EQ(back.ToString(), c.text);
    EXPECT_EQ(back.AsLong(), c.node.AsLong());
    // -0.0 and 0.0 compare equal, so the lost sign of a negative zero would only show here.
    EXPECT_EQ(std::signbit(back.AsDouble()), std::signbit(c.node.AsDouble()));
    // For the row built from the float 0.1, this asks for the double 0.1 that the text gives, not
    // the widened float 0.10000000149011612.
    EXPECT_EQ(back.AsDouble(), c.node.AsDouble());
    EXPECT_EQ(back.AsFloat(), c.node.AsFloat());
  }
}

TEST(JsonNode, NaNAndInfinityAreWrittenAsNullBecauseJsonHasNone) {
  JsonNode array = JsonNode::Array();
  array.Add(std::numeric_limits<double>::quiet_NaN());
  array.Add(std::numeric_limits<double>::infinity());
  array.Add(-std::numeric_limits<float>::infinity());
  EXPECT_EQ(array.ToString(), "[null,null,null]");
  // Only the written text turns into null. The node itself still holds the infinity, and Value
  // names it.
  EXPECT_EQ(array[1].Value(), "Infinity");
  EXPECT_TRUE(JsonNode::Parse(array.ToString())[0].IsAbsent());
}

TEST(JsonNode, StringsAreEscapedAndUtf8PassesThrough) {
  struct Case {
    const char* name;
    // A std::string because one row contains a NUL byte, at which a C string would end.
    std::string text;
    const char* json;
  } cases[] = {
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"named controls", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other controls", std::string("\x01\x1f", 2) + std::string(1, '\0'), R"("\u0001\u001f\u0000")"},
      {"slash and DEL pass", "a/b\x7f", "\"a/b\x7f\""},
      {"UTF-8 passes", "caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x8F\x8C", "\"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x8F\x8C\""},
      {"stray continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
      {"truncated sequence", "a\xE2\x86", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JsonNode node(c.text);
    // In the broken UTF-8 rows each bad byte becomes one replacement character, EF BF BD. The
    // truncated sequence E2 86 therefore gives two of them, and the three surrogate bytes give
    // three.
    EXPECT_EQ(node.ToString(), c.json);
    std::string error;
    JsonNode back = JsonNode::Parse(node.ToString(), error);
    EXPECT_EQ(error, "");  // always valid JSON, even from bytes that are not UTF-8
  }
  EXPECT_EQ(JsonNode::Parse(R"("\u00e9\ud83c\udfcc\n")").Value(), "\xC3\xA9\xF0\x9F\x8F\x8C\n");
  JsonNode keyed = JsonNode::Object();
  keyed["k\"ey"] = 1;
  EXPECT_EQ(keyed.ToString(), R"({"k\"ey":1})");
}

TEST(JsonNode, BadTextNeverThrowsAndExplainsTheFailure) {
  const char* cases[] = {
      "",         "   ",        "{",          "}",         "[1,]",      "{\"a\":}",     "{\"a\" 1}",
      "{a:1}",    "'text'",     "tru",        "nul",       "01",        "1.",           "-",
      "1 2",      "[1] x",      "\"open",     "\"\\x\"",   "\"\\ud800\"", "\"\x01\"",   "\xC3(",
      "NaN",      "Infinity",   "// c\n1",    "[1,2",      "{\"a\":1,}", "\"\xC3\"",
  };
  // The rows are strict JSON's refusals: trailing commas, comments, bare words, leading zeros, two
  // values in one text, raw control bytes, broken UTF-8. Each must give an error text and no node,
  // without an exception.
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Platform::JsonParseResult result;
    EXPECT_NO_THROW(result = JsonNode::TryParse(text));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(result.node.IsAbsent());
    // Kind has to be Absent and not Null, so that a failed parse cannot be taken for the valid
    // text null.
    EXPECT_EQ(result.node.Kind(), JsonKind::Absent);
  }
  // The whole text must be JSON: a NUL byte does not end it early.
  using namespace std::string_view_literals;
  // The sv literals carry their length, so the NUL bytes reach the parser. As plain C strings the
  // first three would be cut to valid JSON and pass.
  for (std::string_view text : {"{\"a\":1}\0garbage"sv, "[1]\0"sv, "1\0 2"sv, "\0"sv}) {
    // PrintToString escapes the NUL bytes, which would otherwise cut the trace short.
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    Platform::JsonParseResult result = JsonNode::TryParse(text);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.node.IsAbsent());
    EXPECT_FALSE(result.error.empty());
  }
  std::string error;
  EXPECT_TRUE(JsonNode::Parse("[1,", error).IsAbsent());
  EXPECT_NE(error.find("unexpected end of input"), std::string::npos) << error;
  // The message is meant to stand on its own, so the parser's exception tag must not show in it.
  EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
}

TEST(JsonNode, TextNullParsesToAJsonNullAndOtherScalarsParseToo) {
  auto null = JsonNode::TryParse(" null ");
  // The node of a parsed null is absent just like that of a failed parse, so ok is the plain way
  // to tell success.
  EXPECT_TRUE(null.ok);
  EXPECT_TRUE(null.node.IsNull());
  EXPECT_EQ(JsonNode::Parse("\"x\"").Value(), "x");
  EXPECT_EQ(JsonNode::Parse("-12").AsInt(), -12);
  EXPECT_TRUE(JsonNode::Parse("true").AsBool());
  // The bytes EF BB BF are the UTF-8 byte order mark, which is skipped at the start of a text.
  EXPECT_EQ(JsonNode::Parse("\xEF\xBB\xBF{\"bom\":1}")["bom"].AsInt(), 1);
}

TEST(JsonNode, RepeatedKeyInTextKeepsTheLastValueAtTheFirstPosition) {
  // The second "a" overwrites the value 1 with 3 but keeps the place in front of "b", the same
  // rule as for assignment.
  EXPECT_EQ(JsonNode::Parse(R"({"a":1,"b":2,"a":3})").ToString(), R"({"a":3,"b":2})");
}

TEST(JsonNode, NestingUpToTheLimitParsesAndDeeperIsRefused) {
  const int limit = JsonNode::kMaxDepth;
  // Nested exactly as deep as allowed, so this test fails if the limit is off by one in either
  // direction: one more bracket pair is refused below.
  std::string fits = std::string(limit, '[') + std::string(limit, ']');
  JsonNode deep = JsonNode::Parse(fits);
  EXPECT_TRUE(deep.IsArray());
  EXPECT_EQ(deep.ToString(), fits);

  std::string error;
  std::string tooDeep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
  EXPECT_TRUE(JsonNode::Parse(tooDeep, error).IsAbsent());
  // The message spells out the number, so a change of kMaxDepth has to be made in this text too.
  EXPECT_NE(error.find("nesting deeper than 512 levels"), std::string::npos) << error;

  // A million unclosed brackets: refused at the limit, no stack overflow.
  EXPECT_TRUE(JsonNode::Parse(std::string(1'000'000, '[')).IsAbsent());
  EXPECT_TRUE(JsonNode::Parse(std::string(1'000'000, '{')).IsAbsent());
}

TEST(JsonNode, DeepTreeBuiltInCodeIsWrittenUpToTheLimitAndFreedWithoutRecursion) {
  Platform::LogCapture capture;
  JsonNode root = JsonNode::Array();
  JsonNode tip = root;
  for (int i = 0; i < 100'000; ++i) {
    JsonNode next = JsonNode::Array();
    // Add stores the node itself and not a copy, so tip can move into the array just added and
    // keep growing the same tree under root.
    tip.Add(next);
    tip = next;
  }
  std::string text = root.ToString();
  EXPECT_EQ(text.substr(0, 3), "[[[");
  EXPECT_NE(text.find("[null]"), std::string::npos);  // cut at the limit
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "Nesting deeper than 512 levels"));
  EXPECT_TRUE(JsonNode::Parse(text).IsArray());  // what is written always parses back
  // The innermost handle goes first. Clearing root then drops the last handle on the tree, so the
  // whole chain is freed in one go.
  tip = JsonNode();
  root = JsonNode();  // frees 100000 levels; a recursive destructor would overflow the stack
}

TEST(JsonNode, NodeCannotBeStoredInsideItself) {
  Platform::LogCapture capture;
  JsonNode object = JsonNode::Object();
  // Assignment and Add on an object and Add on an array each have to refuse, which makes the three
  // logged errors. The containers stay empty.
  object["self"] = object;
  object.Add("self", object);
  JsonNode array = JsonNode::Array();
  array.Add(array);
  EXPECT_EQ(object.ToString(), "{}");
  EXPECT_EQ(array.ToString(), "[]");
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error, "cannot be stored inside itself"), 3);
}

TEST(JsonNode, IndentedTextPutsEachMemberOnItsOwnLine) {
  JsonNode json = JsonNode::Parse(R"({"a":1,"b":[true,{}],"c":{"d":"e"},"f":[]})");
  // Empty containers stay on one line as {} and [], while filled ones put each child on its own
  // line, one step deeper.
  EXPECT_EQ(json.ToString(2),
            "{\n"
            "  \"a\": 1,\n"
            "  \"b\": [\n"
            "    true,\n"
            "    {}\n"
            "  ],\n"
            "  \"c\": {\n"
            "    \"d\": \"e\"\n"
            "  },\n"
            "  \"f\": []\n"
            "}");
  EXPECT_EQ(JsonNode::Parse(json.ToString(4)).ToString(), json.ToString());
  // An indent of 0 means the compact form, not line breaks without indentation.
  EXPECT_EQ(json.ToString(0), json.ToString());
}

TEST(JsonNode, TextOfEachKind) {
  // A missing node writes no text at all, while a JSON null is written as null.
  EXPECT_EQ(JsonNode().ToString(), "");
  EXPECT_EQ(JsonNode::Object()["missing"].ToString(), "");
  EXPECT_EQ(JsonNode::Null().ToString(), "null");
  EXPECT_EQ(JsonNode("a").ToString(), "\"a\"");
  // Value gives the bare text and ToString the JSON form with quotes. For a container the two
  // agree.
  EXPECT_EQ(JsonNode("a").Value(), "a");
  EXPECT_EQ(JsonNode(true).ToString(), "true");
  EXPECT_EQ(JsonNode::Object().Value(), "{}");
}

// A record as the framework's records are: fields mapped by hand to a new object.
class Score : public Platform::JsonRecord {
 public:
  explicit Score(int value) : value(value) {}
  // Builds a new object on each call, so the result shows the fields as they are now and changing
  // it does not touch the record.
  JsonNode ToJSON() const override {
    JsonNode json = JsonNode::Object();
    json["value"] = value;
    json.Add("label", label);  // an empty label is not stored
    return json;
  }
  int value;
  std::string label;
};

// A record that cannot be written. It also serves as the wrong type when a Score is asked for.
class Broken : public Platform::JsonRecord {
 public:
  JsonNode ToJSON() const override { throw std::runtime_error("no fields"); }
};

TEST(JsonNode, RecordElementsAreWrittenThroughToJsonAndKeepTheirIdentity) {
  auto first = std::make_shared<Score>(1);
  auto second = std::make_shared<Score>(2);
  second->label = "best";
  JsonNode array = JsonNode::Array();
  array.Add(first);
  array.Add(second);
  JsonNode object = JsonNode::Object();
  // The same record is put in two places, directly and through the array, so one change to it has
  // to show in both.
  object["score"] = first;
  object["list"] = array;

  EXPECT_EQ(array.ToString(), R"([{"value":1},{"value":2,"label":"best"}])");
  first->value = 5;  // written afresh each time: the record is live
  EXPECT_EQ(object.ToString(), R"({"score":{"value":5},"list":[{"value":5},{"value":2,"label":"best"}]})");
  JsonNode wrapper = JsonNode::Object();
  wrapper["s"] = first;  // written in the container's indentation
  EXPECT_EQ(wrapper.ToString(2), "{\n  \"s\": {\n    \"value\": 5\n  }\n}");

  // The very pointer that was stored comes back, not a copy. A wrong record type, or a node that
  // is no record, gives nullptr.
  EXPECT_EQ(array[0].AsRecord<Score>(), first);
  EXPECT_EQ(object["score"].AsRecord<Score>(), first);
  EXPECT_EQ(array[0].AsRecord<Broken>(), nullptr);
  EXPECT_EQ(JsonNode(1).AsRecord<Score>(), nullptr);
  // A null record pointer makes an absent node, not a record that would fail on writing.
  EXPECT_EQ(JsonNode(std::shared_ptr<Score>()).Kind(), JsonKind::Absent);
}

TEST(JsonNode, RecordAnswersAsTheRecordSideExpects) {
  auto score = std::make_shared<Score>(3);
  JsonNode node(score);
  EXPECT_EQ(node.Kind(), JsonKind::Record);
  EXPECT_TRUE(node.IsRecord());
  // A record counts as an object, yet it has no members of its own: Count is 0 and indexing finds
  // nothing. AsObject gives the JSON in which the keys can be read.
  EXPECT_TRUE(node.IsObject());
  EXPECT_FALSE(node.IsAbsent());
  EXPECT_FALSE(node.IsNull());
  EXPECT_EQ(node.Count(), 0);
  EXPECT_TRUE(node["value"].IsAbsent());  // keys are read through AsObject
  EXPECT_EQ(node.AsObject()["value"].AsInt(), 3);
  EXPECT_EQ(node.Value(), R"({"value":3})");
  EXPECT_EQ(node.ToString(), R"({"value":3})");
  EXPECT_EQ(node.AsInt(), 0);
  EXPECT_FALSE(node.AsBool());
  node["value"] = 4;  // ignored
  node.Add("x", 1);   // ignored
  EXPECT_EQ(score->value, 3);
  JsonNode clone = JsonNode::Parse("[]");
  // The array holds the live record, and cloning the array replaces it with an ordinary object,
  // cut off from later changes to the record.
  clone.Add(node);
  EXPECT_TRUE(clone.Clone()[0].IsObject());
  EXPECT_FALSE(clone.Clone()[0].IsRecord());  // a clone holds a copy of the record's JSON
}

TEST(JsonNode, RecordWhoseToJsonThrowsIsWrittenAsNullWithAnError) {
  Platform::LogCapture capture;
  JsonNode array = JsonNode::Array();
  array.Add(std::make_shared<Broken>());
  // The failure stays with the one element, so the surrounding text is still valid JSON.
  EXPECT_EQ(array.ToString(), "[null]");
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "no fields"));
}

TEST(JsonNode, ReadingASharedTreeFromManyThreadsIsSafe) {
  JsonNode object = JsonNode::Object();
  for (int i = 0; i < 64; ++i) object[std::to_string(i)] = i;
  std::vector<std::thread> threads;
  std::atomic<int> sum{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      int local = 0;
      // Indexing from several threads relies on reads creating nothing in the tree. The key exists
      // for each i, so a thread adds 0 to 63, which is 2016.
      for (int i = 0; i < 64; ++i) local += object[std::to_string(i)].AsInt();
      local += static_cast<int>(object.ToString().size() > 0);
      // Each thread adds to the shared sum once, after its own loop. The sum is checked only when
      // all have been joined.
      sum += local;
    });
  for (auto& thread : threads) thread.join();
  // Per thread 2016 from the values and 1 for the written text, so 2017 times 4 threads is 8068.
  EXPECT_EQ(sum.load(), 4 * (63 * 64 / 2 + 1));
}

}  // namespace
