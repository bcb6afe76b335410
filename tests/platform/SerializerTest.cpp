/*
 * Pins down the JSON text that C++ values turn into and how that text is read back. Records list
 * their fields through a macro; the serializer writes them in that order, and on reading fills a
 * default-made value, so absent fields keep their defaults. Failures come back as an empty
 * optional plus a reason, not as an exception, and much of the code feeds bad text through
 * FromJson to check that reason. Two further routes are covered: hooks that reshape a record
 * around writing and reading, and JsonNode trees as source, target or field.
 */
#include "platform/Serializer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"

namespace serializer_test {

// Stored as its number, so Green appears in the text as 1.
enum class Colour { Red = 0, Green = 1 };

// The defaulted comparison lets round trips be checked field by field with one EXPECT_EQ.
struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};
PLATFORM_SERIALIZABLE(Point, x, y)

struct Profile {
  // Several defaults here differ from zero or empty, so a field that kept its default can be told
  // from one that was merely cleared.
  std::string name = "anonymous";
  int level = 1;
  std::int64_t coins = 0;
  float speed = 1.5f;
  double ratio = 0.0;
  bool premium = false;
  Colour colour = Colour::Red;
  std::vector<std::string> tags;
  std::map<std::string, int> scores;
  std::map<int, std::string> byLevel;
  std::optional<int> best;
  Point home;
  std::vector<Point> path;
  bool operator==(const Profile&) const = default;
};
// The order of this list is the order in the text. A field left off it would be neither written
// nor read.
PLATFORM_SERIALIZABLE(Profile, name, level, coins, speed, ratio, premium, colour, tags, scores, byLevel, best,
                      home, path)

// A record with hooks: the map is stored as two parallel arrays, rebuilt after loading.
struct Dictionary {
  std::vector<std::string> keys;
  std::vector<std::string> values;
  std::map<std::string, std::string> map;
  int afterReads = 0;

  // A loaded Dictionary still holds its two arrays, so without clearing them a second write would
  // append every pair again.
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [key, value] : map) {
      keys.push_back(key);
      values.push_back(value);
    }
  }
  // Stops at the shorter array, so a key without a value is dropped, and for a repeated key the
  // later value wins.
  void OnAfterDeserialize() {
    map.clear();
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) map[keys[i]] = values[i];
    ++afterReads;
  }
};
// The map and the counter are left out on purpose of the stored form: the map travels as keys and
// values, and afterReads only counts hook calls.
PLATFORM_SERIALIZABLE(Dictionary, keys, values)

struct WithNode {
  std::string id;
  Platform::JsonNode data;
};
PLATFORM_SERIALIZABLE(WithNode, id, data)

}  // namespace serializer_test

namespace {

using Platform::JsonNode;
using Platform::Serializer;
using serializer_test::Colour;
using serializer_test::Point;
using serializer_test::Profile;

TEST(Serializer, PlainValuesRoundTripThroughCompactText) {
  EXPECT_EQ(Serializer::ToJson(42), "42");
  // This is 2^53 + 1, the first whole number a double cannot hold; passing through one would end
  // in 992 instead of 993.
  EXPECT_EQ(Serializer::ToJson(std::int64_t{9007199254740993}), "9007199254740993");
  EXPECT_EQ(Serializer::ToJson(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  // Widened to double first, 0.1f would print as 0.10000000149011612.
  EXPECT_EQ(Serializer::ToJson(0.1f), "0.1");  // a float's own shortest text
  EXPECT_EQ(Serializer::ToJson(0.1), "0.1");
  EXPECT_EQ(Serializer::ToJson(true), "true");
  EXPECT_EQ(Serializer::ToJson(std::string("a\"b")), R"("a\"b")");
  EXPECT_EQ(Serializer::ToJson(std::vector<int>{1, 2}), "[1,2]");
  EXPECT_EQ(Serializer::ToJson(std::map<std::string, int>{{"b", 2}, {"a", 1}}), R"({"a":1,"b":2})");
  // JSON object keys must be strings, so a map with int keys becomes a list of [key, value] pairs.
  EXPECT_EQ(Serializer::ToJson(std::map<int, bool>{{2, true}}), "[[2,true]]");

  EXPECT_EQ(Serializer::FromJson<int>("42"), 42);
  EXPECT_EQ(Serializer::FromJson<std::int64_t>("9007199254740993"), 9007199254740993);
  EXPECT_EQ(Serializer::FromJson<float>("0.1"), 0.1f);
  EXPECT_EQ(Serializer::FromJson<float>(Serializer::ToJson(1.0f / 3.0f)), 1.0f / 3.0f);
  EXPECT_EQ(Serializer::FromJson<double>("1e300"), 1e300);
  EXPECT_EQ(Serializer::FromJson<bool>("false"), false);
  // The escape stands for one character, which becomes the two UTF-8 bytes C3 A9.
  EXPECT_EQ(Serializer::FromJson<std::string>(R"("caf\u00e9")"), "caf\xC3\xA9");
  EXPECT_EQ(Serializer::FromJson<std::vector<int>>("[1,2]"), (std::vector<int>{1, 2}));
  EXPECT_EQ((Serializer::FromJson<std::map<int, bool>>("[[2,true]]")), (std::map<int, bool>{{2, true}}));
  EXPECT_EQ((Serializer::FromJson<std::unordered_map<std::string, int>>(R"({"a":1})")),
            (std::unordered_map<std::string, int>{{"a", 1}}));
}

TEST(Serializer, RecordWritesFieldsInDeclarationOrderAndReadsBackEqual) {
  Profile profile;
  profile.name = "Ada";
  profile.level = 7;
  // 2^60 is 1152921504606846976, far beyond 32 bits, and must appear in full without an exponent.
  profile.coins = std::int64_t{1} << 60;
  profile.speed = 0.3f;
  profile.ratio = 1.0 / 3.0;
  profile.premium = true;
  profile.colour = Colour::Green;
  profile.tags = {"a", "b"};
  profile.scores = {{"race", 3}};
  profile.byLevel = {{2, "two"}};
  profile.best = 12;
  profile.home = {1, 2};
  profile.path = {{3, 4}};
  const std::string text = Serializer::ToJson(profile);
  EXPECT_EQ(text,
            R"({"name":"Ada","level":7,"coins":1152921504606846976,"speed":0.3,"ratio":0.3333333333333333,)"
            R"("premium":true,"colour":1,"tags":["a","b"],"scores":{"race":3},"byLevel":[[2,"two"]],"best":12,)"
            R"("home":{"x":1,"y":2},"path":[{"x":3,"y":4}]})");
  EXPECT_EQ(Serializer::FromJson<Profile>(text), profile);
}

TEST(Serializer, MissingAndNullFieldsKeepTheirDefaults) {
  // One field is given, one is null, one is unknown to the record and ignored; the remaining
  // fields are missing.
  std::optional<Profile> profile = Serializer::FromJson<Profile>(R"({"level":3,"name":null,"unknown":[1]})");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->level, 3);
  EXPECT_EQ(profile->name, "anonymous");
  EXPECT_EQ(profile->speed, 1.5f);
  EXPECT_FALSE(profile->best.has_value());
  // An empty optional is still written, as null, and reading that null leaves it empty again.
  EXPECT_EQ(Serializer::ToJson(Profile{}).find(R"("best":null)") != std::string::npos, true);
}

TEST(Serializer, BadTextOrWrongShapeGivesNulloptWithAReasonAndNeverThrows) {
  // The reason is a fragment to look for in the error; nullptr means that some message is enough.
  struct Case {
    const char* name;
    const char* text;
    const char* reason;
  } cases[] = {
      {"empty", "", "unexpected end of input"},
      {"not JSON", "{level:3}", "parse error"},
      {"trailing garbage", "{} x", "parse error"},
      {"array for a record", "[1]", "Profile must be read from a JSON object, not array"},
      {"text for an int field", R"({"level":"3"})", "int32 must be read from a number, not string"},
      {"bool for an int field", R"({"level":true})", "int32 must be read from a number, not boolean"},
      {"int field out of range", R"({"level":3000000000})", "does not fit a int32"},
      {"fraction out of range", R"({"level":1e20})", "does not fit a int32"},
      {"float out of range", R"({"speed":1e300})", "does not fit a float"},
      {"number for a string", R"({"name":3})", "type must be string"},
      {"object for a list", R"({"tags":{}})", "type must be array"},
      {"wrong element", R"({"path":[{"x":"1"}]})", "must be read from a number"},
      {"not UTF-8", "{\"name\":\"\xC3\"}", "invalid string"},
      {"too deep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", nullptr},
  };
  // Error and profile are made anew for each case, so neither can carry over from the one before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::optional<Profile> profile;
    EXPECT_NO_THROW(profile = Serializer::FromJson<Profile>(c.text, &error));
    EXPECT_FALSE(profile.has_value());
    if (c.reason) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(error.empty());
  }
  // Null leaves a record's field alone, but at the top level there is no default to keep, so it is
  // refused.
  EXPECT_EQ(Serializer::FromJson<int>("null"), std::nullopt);
  EXPECT_EQ(Serializer::FromJson<std::uint32_t>("-1"), std::nullopt);
  // One more than the largest int64, while the line below is exactly the largest uint64 and still
  // fits.
  EXPECT_EQ(Serializer::FromJson<std::int64_t>("9223372036854775808"), std::nullopt);
  EXPECT_EQ(Serializer::FromJson<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  // The view spans four characters: 1, NUL, space and 2. Reading it as a C string would see just
  // "1" and wrongly accept it.
  EXPECT_EQ(Serializer::FromJson<int>(std::string_view("1\0 2", 4)), std::nullopt);  // a NUL does not end the text
}

// Hides the target type behind one plain signature, so a table can hold readers for many types as
// function pointers. It also checks that nothing was thrown and no value came back, and returns
// the message for the caller to compare.
template <class T>
std::string RefusalOf(std::string_view text) {
  std::string error;
  std::optional<T> value;
  EXPECT_NO_THROW(value = Serializer::FromJson<T>(text, &error));
  EXPECT_FALSE(value.has_value());
  return error;
}

// A number that does not fit its target is refused wherever it sits: the conversion itself
// would be undefined for a float beyond an integer's range.
TEST(Serializer, NumbersInsideContainersAndOptionalsMustFitTheirTypeToo) {
  // Each row pairs a text with the instantiation of RefusalOf that reads it. The limits are those
  // of the target: 256 is one above a uint8, -1e19 lies below the int64 minimum of about -9.22e18,
  // and 3.5e38 exceeds the largest float, about 3.4e38.
  struct Case {
    const char* name;
    std::string (*read)(std::string_view);
    const char* text;
    const char* reason;
  } cases[] = {
      {"huge number in a list of int", &RefusalOf<std::vector<int>>, "[1,1e30]", "the number 1e+30 does not fit a int32"},
      {"fraction in a list of int", &RefusalOf<std::vector<int>>, "[1.5]", "does not fit a int32"},
      {"fraction for an int", &RefusalOf<int>, "2.5", "does not fit a int32"},
      {"map key beyond int", &RefusalOf<std::map<int, std::string>>, R"([[5.4e9,"x"]])", "does not fit a int32"},
      {"record's map key beyond int", &RefusalOf<Profile>, R"({"byLevel":[[1e30,"x"]]})", "does not fit a int32"},
      {"int64 below its minimum", &RefusalOf<std::vector<std::int64_t>>, "[-1e19]", "does not fit a int64"},
      {"negative for an unsigned map value", &RefusalOf<std::map<std::string, std::uint32_t>>, R"({"a":-1})",
       "does not fit a uint32"},
      {"huge number in an optional field", &RefusalOf<Profile>, R"({"best":1e30})", "does not fit a int32"},
      {"huge number for an enum", &RefusalOf<Profile>, R"({"colour":1e30})", "does not fit a int32"},
      {"float beyond its range in a list", &RefusalOf<std::vector<float>>, "[1e300]", "does not fit a float"},
      {"just beyond the largest float", &RefusalOf<float>, "-3.5e38", "does not fit a float"},
      {"bool in a list of int", &RefusalOf<std::vector<int>>, "[true]", "int32 must be read from a number, not boolean"},
      {"nested list", &RefusalOf<std::vector<std::vector<std::uint8_t>>>, "[[1],[256]]", "does not fit a uint8"},
      {"fixed array of the wrong length", &RefusalOf<std::array<int, 2>>, "[1]", "an array of 2 elements"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = c.read(c.text);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }

  // Whole numbers written as doubles fit, and containers of fitting numbers read as before.
  EXPECT_EQ(Serializer::FromJson<std::vector<int>>("[2.0,-0.0,2147483647]"), (std::vector<int>{2, 0, 2147483647}));
  EXPECT_EQ((Serializer::FromJson<std::array<int, 2>>("[1,2]")), (std::array<int, 2>{1, 2}));
  EXPECT_EQ((Serializer::FromJson<std::map<int, std::vector<int>>>("[[1,[2,3]]]")),
            (std::map<int, std::vector<int>>{{1, {2, 3}}}));
  // The null keeps its place as an empty element, so the 4 stays at index 1.
  EXPECT_EQ((Serializer::FromJson<std::vector<std::optional<int>>>("[null,4]")),
            (std::vector<std::optional<int>>{std::nullopt, 4}));
  EXPECT_EQ(Serializer::FromJson<std::vector<std::int64_t>>("[-9223372036854775808]"),
            std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::min()});
  EXPECT_EQ(Serializer::FromJson<Profile>(R"({"colour":1})")->colour, Colour::Green);
  // The largest float is written as its shortest text, a little above it as a double.
  for (float extreme : {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()})
    EXPECT_EQ(Serializer::FromJson<float>(Serializer::ToJson(extreme)), extreme);
}

TEST(Serializer, NestingDeeperThanTheLimitIsRefusedBeforeParsing) {
  std::string error;
  // The brackets are balanced, so this is valid JSON and only the depth can be the reason for
  // refusal. The check has to come before parsing, as recursion through 100000 levels could
  // exhaust the stack.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  EXPECT_FALSE(Serializer::FromJson<JsonNode>(deep, &error));
  EXPECT_NE(error.find("nesting deeper than 512 levels"), std::string::npos) << error;
  // Brackets inside strings are text, not nesting.
  const std::string inText = "\"" + std::string(1000, '[') + "\\\"\"";
  // The text also holds an escaped quote, which must not be taken for the end of the string when
  // brackets are counted; it comes back as a plain quote.
  EXPECT_EQ(Serializer::FromJson<std::string>(inText), std::string(1000, '[') + "\"");
}

TEST(Serializer, NaNAndInfinityAreWrittenAsNullWhichDoesNotReadBackAsANumber) {
  EXPECT_EQ(Serializer::ToJson(std::nan("")), "null");
  // A whole double keeps its ".0" in the text, unlike an int.
  EXPECT_EQ(Serializer::ToJson(std::vector<double>{1.0, INFINITY}), "[1.0,null]");
  // The trip is one way: a NaN written as null is lost, since a plain double does not accept null.
  EXPECT_EQ(Serializer::FromJson<double>("null"), std::nullopt);
}

TEST(Serializer, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  // C3 opens a two-byte sequence that z cannot complete, so that byte alone becomes EF BF BD, the
  // replacement character, and the z survives.
  EXPECT_EQ(Serializer::ToJson(std::string("a\xC3z")), "\"a\xEF\xBF\xBDz\"");
}

TEST(Serializer, HooksRunOnACopyBeforeWritingAndAfterReading) {
  serializer_test::Dictionary dictionary;
  dictionary.map = {{"a", "1"}, {"b", "2"}};
  const std::string text = Serializer::ToJson(dictionary);
  EXPECT_EQ(text, R"({"keys":["a","b"],"values":["1","2"]})");
  // The hook filled the arrays of a copy, so the original's are still empty.
  EXPECT_TRUE(dictionary.keys.empty());  // the value passed in is not changed
  auto back = Serializer::FromJson<serializer_test::Dictionary>(text);
  ASSERT_TRUE(back);
  // The map is not in the text, so it can only have come from the hook that rebuilds it after
  // reading.
  EXPECT_EQ(back->map, dictionary.map);
  EXPECT_EQ(back->afterReads, 1);
}

TEST(Serializer, ValuesConvertToAndFromJsonNodeTrees) {
  Profile profile;
  profile.name = "Ada";
  // Given as z before a, but a std::map sorts its keys; the checks below therefore look entries up
  // by key.
  profile.scores = {{"z", 1}, {"a", 2}};
  JsonNode node = Serializer::ToNode(profile);
  EXPECT_EQ(node["name"].Value(), "Ada");
  EXPECT_EQ(node.Keys().front(), "name");  // declaration order kept
  EXPECT_EQ(node["scores"]["z"].AsInt(), 1);
  // Changing the tree and then reading it back shows that FromNode uses the node's present
  // content.
  node["level"] = 9;
  std::optional<Profile> back = Serializer::FromNode<Profile>(node);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->level, 9);
  EXPECT_EQ(back->scores, profile.scores);

  std::string error;
  EXPECT_FALSE(Serializer::FromNode<Profile>(JsonNode::Parse("[1]"), &error));
  EXPECT_NE(error.find("must be read from a JSON object"), std::string::npos);
  EXPECT_FALSE(Serializer::FromNode<int>(JsonNode()));  // absent reads as null
}

TEST(Serializer, JsonNodeFieldsKeepTheirTreeAndRecordsAreWrittenThroughToJson) {
  serializer_test::WithNode value;
  value.id = "x";
  // The key b stands before a, so a tree that sorted its keys would fail the comparison below.
  value.data = JsonNode::Parse(R"({"b":[1,2.5,"s",null,true],"a":{}})");
  const std::string text = Serializer::ToJson(value);
  EXPECT_EQ(text, R"({"id":"x","data":{"b":[1,2.5,"s",null,true],"a":{}}})");
  auto back = Serializer::FromJson<serializer_test::WithNode>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->data.ToString(), value.data.ToString());

  // A record that makes its own JSON. The array holds it by shared pointer, and ToJSON supplies
  // its text when the array is written.
  struct Tag : Platform::JsonRecord {
    JsonNode ToJSON() const override {
      JsonNode json = JsonNode::Object();
      json["tag"] = "t";
      return json;
    }
  };
  JsonNode array = JsonNode::Array();
  array.Add(std::make_shared<Tag>());
  // Above the int64 range, so it must be kept as an unsigned number and not wrap to -1.
  array.Add(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(Serializer::ToJson(array), R"([{"tag":"t"},18446744073709551615])");
  // The same two extremes on the way in: the large one stays unsigned and the negative one signed.
  EXPECT_EQ(Serializer::FromJson<JsonNode>(R"({"u":18446744073709551615,"i":-1})")->ToString(),
            R"({"u":18446744073709551615,"i":-1})");
}

}  // namespace
