/*
 * Follows cached records as they are converted into typed values under the same key. Most tests
 * write a record through the cache, call one of the Convert functions, and then look at the raw
 * store text or at what a typed getter returns. A conversion that cannot represent the value
 * returns false, logs a warning with the reason and leaves the record alone. The remaining tests
 * cover which types are supported, at compile time and by name, and the round trip of a class that
 * writes and reads its own JSON.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json/JSONBasedClass.h"
#include "core/persistence/DataCache.h"
#include "platform/JsonNode.h"
#include "platform/Math.h"
#include "platform/Preferences.h"
#include "platform/SceneObject.h"
#include "platform/Serializer.h"
#include "tests/core/persistence/DataCacheFixture.h"

namespace data_cache_conversion_test {

struct Skin {
  std::string name;
  int level = 0;
  bool operator==(const Skin&) const = default;
};
// The field names listed here become the member names in the stored JSON, so renaming a field
// changes the text that the tests below compare with.
PLATFORM_SERIALIZABLE(Skin, name, level)

struct Badge : Selvik::Libs::JSON::JSONBasedClass {
  std::string name;
  int level = 0;
  // Must read the same member names that ToJSON writes, or the round trip at the end loses values.
  // The using declaration below keeps any other Init overloads of the base callable, since this
  // override would otherwise hide them.
  void Init(const Platform::JsonNode& json) override {
    name = json["name"].Value();
    level = json["level"].AsInt();
  }
  using JSONBasedClass::Init;
  Platform::JsonNode ToJSON() const override {
    Platform::JsonNode json = Platform::JsonNode::Object();
    json.Add("name", name);
    json.Add("level", level);
    return json;
  }
};

// Serves the type checks alone, both directly and as the element of nested vectors.
enum class Tier : std::uint8_t { Bronze, Silver };

// Has no PLATFORM_SERIALIZABLE line, unlike Skin, and so stands for a type that the cache must
// report as unsupported.
struct Unknown {};

}  // namespace data_cache_conversion_test

namespace {

using data_cache_conversion_test::Badge;
using data_cache_conversion_test::Skin;
using data_cache_conversion_test::Tier;
using Platform::JsonNode;
using Platform::LogLevel;
using Platform::Preferences;
using Selvik::Shell::DataCache;

class DataCacheConversionTest : public DataCacheTest {};

TEST_F(DataCacheConversionTest, PlainValuesMoveFromTheirRecordToTheTypedFormUnderTheSameKey) {
  DataCache::CacheValue("level", JsonNode(12));
  DataCache::CacheValue("volume", JsonNode(0.5));
  // This is 2^53 + 1, the smallest positive whole number that a double cannot hold. A detour
  // through a double would give 9007199254740992 and fail the check below.
  DataCache::CacheValue("coins", JsonNode(std::int64_t{9007199254740993}));
  DataCache::CacheValue("name", JsonNode("Ada"));
  DataCache::CacheValue("haptics", JsonNode(true));
  DataCache::CacheValue("lives", JsonNode(" +3 "));  // a number kept as text

  EXPECT_TRUE(DataCache::ConvertIntKey("level"));
  EXPECT_TRUE(DataCache::ConvertFloatKey("volume"));
  EXPECT_TRUE(DataCache::ConvertLongKey("coins"));
  EXPECT_TRUE(DataCache::ConvertStringKey("name"));
  EXPECT_TRUE(DataCache::ConvertBoolKey("haptics"));
  // Spaces around the number and a single leading plus are accepted, so this text becomes 3. The
  // next test shows that a doubled sign is refused.
  EXPECT_TRUE(DataCache::ConvertIntKey("lives"));

  // Starts the next run, so the getters below have to find the values in the store instead of in
  // this run's memory.
  Restart();
  EXPECT_EQ(Preferences::GetInt("level"), 12);
  EXPECT_EQ(DataCache::GetFloat("volume"), 0.5f);
  EXPECT_EQ(DataCache::GetLong("coins"), 9007199254740993);  // exact, not through a double
  EXPECT_EQ(DataCache::GetString("name"), "Ada");
  // A bool is stored as an int. The default of -1 keeps a missing key apart from a stored false.
  EXPECT_EQ(Preferences::GetInt("haptics", -1), 1);
  EXPECT_EQ(DataCache::GetInt("lives"), 3);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0);
}

// A value that is not of the type is not cut, clamped or guessed: the record stays as it was.
TEST_F(DataCacheConversionTest, ValueThatIsNotOfTheTypeIsRefusedWithAWarningAndTheRecordStays) {
  struct Case {
    const char* name;
    JsonNode value;
    // The conversions share one signature, so a plain function pointer lets a single loop run them
    // all.
    bool (*convert)(std::string_view);
    // A fragment of the expected warning. The limits behind the number cases: 3e9 is above the
    // int32 maximum of 2147483647, and 9223372036854775808 is one more than the int64 maximum.
    const char* reason;
  } cases[] = {
      {"fraction for an int", JsonNode(1.5), &DataCache::ConvertIntKey, "does not fit a int32"},
      {"huge number for an int", JsonNode(3e9), &DataCache::ConvertIntKey, "does not fit a int32"},
      {"doubled sign for an int", JsonNode("+-5"), &DataCache::ConvertIntKey, "text that is no int32"},
      {"bool for an int", JsonNode(true), &DataCache::ConvertIntKey, "must be read from a number"},
      {"beyond a float", JsonNode(1e300), &DataCache::ConvertFloatKey, "does not fit a float"},
      {"fraction for a long", JsonNode(2.5), &DataCache::ConvertLongKey, "does not fit a int64"},
      {"text beyond a long", JsonNode("9223372036854775808"), &DataCache::ConvertLongKey, "outside the range of int64"},
      {"word for a bool", JsonNode("yes"), &DataCache::ConvertBoolKey, "not a bool"},
      {"number 2 for a bool", JsonNode(2), &DataCache::ConvertBoolKey, "not a bool"},
      {"object for a string", JsonNode::Parse(R"({"a":1})"), &DataCache::ConvertStringKey, "not a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one capture and one key, so without this the exact count of one warning
    // would also include those of earlier cases.
    capture.Clear();
    DataCache::CacheValue("odd", c.value);
    // Taken after the write and before the conversion, so the comparison shows that the refused
    // record is unchanged to the last character.
    const std::string record = Preferences::GetString("odd");
    EXPECT_FALSE(c.convert("odd"));
    EXPECT_EQ(Preferences::GetString("odd"), record);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "the record under key odd was not converted"), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, c.reason));
  }

  capture.Clear();
  EXPECT_FALSE(DataCache::ConvertIntKey("missing"));
  // A refused conversion must not create the key as a side effect either.
  EXPECT_FALSE(Preferences::HasKey("missing"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no valid record"));
  // This key does have a record, but one that carries a bare object instead of a value, hence a
  // different reason than for the missing key.
  DataCache::CacheJSONObject("bare", JsonNode::Object());
  EXPECT_FALSE(DataCache::ConvertStringKey("bare"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "holds no value"));
}

TEST_F(DataCacheConversionTest, ListsArraysAndSerialisableTypesAreStoredAsTheirValueText) {
  DataCache::CacheValue("tags", JsonNode::Parse(R"(["a", "b"])"));
  DataCache::CacheValue("grid", JsonNode::Parse("[1, 2]"));
  DataCache::CacheValue("skin", JsonNode::Parse(R"({"name": "fox", "level": 2})"));

  EXPECT_TRUE(DataCache::ConvertListKey<std::string>("tags"));
  EXPECT_TRUE(DataCache::ConvertArrayKey<int>("grid"));
  EXPECT_TRUE(DataCache::ConvertSerializableTypeKey<Skin>("skin"));

  // The typed form wraps the value in an object with a single value member, and the spaces of the
  // parsed input are gone.
  EXPECT_EQ(Preferences::GetString("tags"), R"({"value":["a","b"]})");
  EXPECT_EQ(Preferences::GetString("grid"), R"({"value":[1,2]})");
  EXPECT_EQ(Preferences::GetString("skin"), R"({"value":{"name":"fox","level":2}})");
  EXPECT_EQ(DataCache::GetObject<std::vector<std::string>>("tags"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(DataCache::GetObject<std::vector<int>>("grid"), (std::vector<int>{1, 2}));
  EXPECT_EQ(DataCache::GetObject<Skin>("skin"), (Skin{"fox", 2}));

  // A value that does not read as the type stays a record.
  DataCache::CacheValue("names", JsonNode::Parse(R"(["a"])"));
  EXPECT_FALSE(DataCache::ConvertListKey<int>("names"));
  // The text still starts with the data member of a record. A converted entry would start with
  // value, as above.
  EXPECT_EQ(Preferences::GetString("names").rfind(R"({"data":)", 0), 0u);
}

TEST_F(DataCacheConversionTest, ConvertedObjectReplacesTheOneThisRunKeptInMemory) {
  // Leaves an older object in memory under the key. If the conversion changed the store alone, the
  // typed read at the end could still return "old".
  DataCache::SetObject("tags", std::vector<std::string>{"old"});
  DataCache::CacheValue("tags", JsonNode::Parse(R"(["new"])"));
  ASSERT_TRUE(DataCache::ConvertListKey<std::string>("tags"));
  EXPECT_EQ(DataCache::GetObject<std::vector<std::string>>("tags"), std::vector<std::string>{"new"});
}

TEST_F(DataCacheConversionTest, DictionaryIsTheRecordsObjectOrItsValueAsParallelArrays) {
  // The two records differ in shape: here the object itself is the record's data, while the next
  // line caches an object as the record's value. The conversion accepts both.
  DataCache::CacheJSONObject("scores", JsonNode::Parse(R"({"race": 3, "cup": 5})"));
  DataCache::CacheValue("names", JsonNode::Parse(R"({"a": "x", "b": null})"));

  using Scores = std::map<std::string, int>;
  using Names = std::map<std::string, std::optional<std::string>>;
  EXPECT_TRUE(DataCache::ConvertDictionaryKey<Scores>("scores"));
  EXPECT_TRUE(DataCache::ConvertDictionaryKey<Names>("names"));

  // Pairs keep the order of the record: race stays before cup, although a std::map would sort cup
  // first. Position i in keys belongs to position i in values.
  EXPECT_EQ(Preferences::GetString("scores"), R"({"keys":["race","cup"],"values":[3,5]})");
  // A null keeps its place in the values array, so the two arrays stay the same length, and it
  // reads back as nullopt.
  EXPECT_EQ(Preferences::GetString("names"), R"({"keys":["a","b"],"values":["x",null]})");
  EXPECT_EQ(DataCache::GetDictionary<Scores>("scores"), (Scores{{"race", 3}, {"cup", 5}}));
  EXPECT_EQ(DataCache::GetDictionary<Names>("names"), (Names{{"a", "x"}, {"b", std::nullopt}}));

  // One value that does not fit refuses the whole dictionary; 1.5 is not cut to 1.
  DataCache::CacheJSONObject("laps", JsonNode::Parse(R"({"race": 1.5})"));
  EXPECT_FALSE(DataCache::ConvertDictionaryKey<Scores>("laps"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "does not fit a int32"));
  DataCache::CacheValue("flat", JsonNode(4));
  EXPECT_FALSE(DataCache::ConvertDictionaryKey<Scores>("flat"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "not an object"));
}

TEST(DataCacheSupportedTypes, TheTypesTheSerialiserReadsAndWritesAreSupported) {
  // These checks run in the compiler, so a type that changes sides breaks the build instead of
  // failing a test. Containers follow their contents: a vector of Skin is supported, while a
  // vector or a map key of Vector2 is not.
  static_assert(DataCache::isSupportedType<int>());
  static_assert(DataCache::isSupportedType<bool>());
  static_assert(DataCache::isSupportedType<std::uint8_t>());
  static_assert(DataCache::isSupportedType<float>());
  static_assert(DataCache::isSupportedType<std::string>());
  static_assert(DataCache::isSupportedType<Tier>());
  static_assert(DataCache::isSupportedType<Skin>());
  static_assert(DataCache::isSupportedType<std::shared_ptr<Badge>>());
  static_assert(DataCache::isSupportedType<JsonNode>());
  static_assert(DataCache::isSupportedType<std::vector<std::vector<Tier>>>());
  static_assert(DataCache::isSupportedType<std::array<std::string, 3>>());
  static_assert(DataCache::isSupportedType<std::vector<Skin>>());
  static_assert(DataCache::isSupportedType<std::optional<int>>());
  static_assert(DataCache::isSupportedType<std::map<std::string, std::vector<int>>>());
  static_assert(DataCache::isSupportedType<std::map<int, Skin>>());

  static_assert(!DataCache::isSupportedType<Platform::Vector3>());
  static_assert(!DataCache::isSupportedType<std::vector<Platform::Vector2>>());
  static_assert(!DataCache::isSupportedType<Platform::SceneObject*>());
  static_assert(!DataCache::isSupportedType<data_cache_conversion_test::Unknown>());
  static_assert(!DataCache::isSupportedType<std::map<Platform::Vector2, int>>());

  // The overload taking text decides at run time. Malformed names such as "List<" and the empty
  // name must give false.
  struct Name {
    const char* typeName;
    bool supported;
  } names[] = {
      {"int", true},           {"uint", true},          {"long", true},          {"float", true},
      {"double", true},        {"bool", true},          {"string", true},        {"List<string>", true},
      {"List<List<int>>", true}, {"Vector3", false},    {"List<Vector2>", false}, {"List<", false},
      {"", false},             {"Tests.Introspection.Settings", false},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.typeName);
    EXPECT_EQ(DataCache::isSupportedType(n.typeName), n.supported);
  }
}

TEST_F(DataCacheConversionTest, RecordsAreStoredAsTheirJsonAndReadBackThroughInit) {
  auto badge = std::make_shared<Badge>();
  badge->name = "gold";
  badge->level = 3;
  DataCache::SetObject("badge", badge);
  EXPECT_EQ(Preferences::GetString("badge"), R"({"value":{"name":"gold","level":3}})");
  Restart();
  // Two layers can be empty here: the optional when the read fails, and the pointer inside it.
  // Both are asserted before the dereferences below, which would otherwise be undefined.
  std::optional<std::shared_ptr<Badge>> back = DataCache::GetObject<std::shared_ptr<Badge>>("badge");
  ASSERT_TRUE(back && *back);
  EXPECT_EQ((*back)->name, "gold");
  EXPECT_EQ((*back)->level, 3);

  // Written to the store directly, past the cache, to plant a value that is an array. The read
  // must notice it despite the good badge read just before, and give nullopt instead of a
  // half-filled Badge.
  Preferences::SetString("badge", R"({"value":[1]})");
  EXPECT_EQ(DataCache::GetObject<std::shared_ptr<Badge>>("badge"), std::nullopt);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "must be read from a JSON object"));
}

}  // namespace
