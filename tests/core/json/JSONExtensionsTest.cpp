/*
 * Covers the conversions between JSON nodes and typed records, the merging of JSON trees and the
 * storing of textures as JSON. Two families run side by side: the ConvertInto functions build new
 * records from plain objects, while the SetInto functions only pick out what is already of the
 * wanted type. Item counts its Init calls, so a blank record stands out from one that was read.
 * The texture tests go through ConvertToJSON and back, then feed ConvertToTexture2D bad sizes and
 * data, which must give no texture and a matching warning.
 */
#include "core/json/JSONExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json/JSONObjectClass.h"
#include "core/json/internal/Base64.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "tests/support/TestImages.h"

namespace {

using Platform::JsonNode;
using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Libs::JSON::JSONBasedClass;
using Selvik::Libs::JSON::JSONObjectClass;
using Selvik::Tools::Extensions::JSONExtensions;
using Selvik::Tools::Extensions::RecordList;

// Remembers the id it was read with; Init is counted, so a blank record is told from a read one.
struct Item : JSONBasedClass {
  std::string name;
  std::string id;
  int inits = 0;

  void Init(const JsonNode& json) override {
    ++inits;
    name = json["name"].Value();
  }
  // Runs the plain Init first, so inits rises by one whichever overload is used; only this one
  // sets the id.
  void Init(const JsonNode& json, const std::string& givenId) override {
    Init(json);
    id = givenId;
  }
  // The id is not written, so a record read back from this text has lost it.
  JsonNode ToJSON() const override {
    JsonNode json = JsonNode::Object();
    json.Add("name", name);
    return json;
  }
};

// A record type that is not an Item, for checking that lists are filtered by type.
struct Other : JSONObjectClass {};

// Init is not called, so the item has inits 0 and an empty id.
std::shared_ptr<Item> MakeItem(std::string name) {
  auto item = std::make_shared<Item>();
  item->name = std::move(name);
  return item;
}

TEST(JSONExtensions, ConvertIntoReadsPresentObjectsWithTheirIdAndLeavesOthersBlank) {
  auto read = JSONExtensions::ConvertInto<Item>(JsonNode::Parse(R"({"name":"cap"})"), "k1");
  EXPECT_EQ(read->name, "cap");
  EXPECT_EQ(read->id, "k1");
  for (JsonNode json : {JsonNode(), JsonNode::Null(), JsonNode("cap"), JsonNode::Array()}) {
    SCOPED_TRACE(json.ToString());
    // A record is returned even when there is nothing to read; it is blank because Init was never
    // run on it.
    EXPECT_EQ(JSONExtensions::ConvertInto<Item>(json, "k")->inits, 0);
  }
}

TEST(JSONExtensions, ConvertIntoListOfNoArrayIsNothing) {
  // The last one is a string node whose text happens to be "[]"; it is not parsed, so it is no
  // array.
  for (JsonNode json : {JsonNode(), JsonNode::Null(), JsonNode::Object(), JsonNode("[]")}) {
    SCOPED_TRACE(json.ToString());
    EXPECT_FALSE(JSONExtensions::ConvertIntoList<Item>(json).has_value());
  }
}

TEST(JSONExtensions, ConvertIntoListPutsTheLiveRecordsInPlaceOfTheObjects) {
  JsonNode array = JsonNode::Parse(R"([{"name":"a"},{"name":"b"}])");
  auto list = JSONExtensions::ConvertIntoList<Item>(array);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1]->name, "b");
  EXPECT_EQ(array[0].AsRecord<Item>(), (*list)[0]);  // the same instance in both
  EXPECT_EQ(array.ToString(), R"([{"name":"a"},{"name":"b"}])");
  (*list)[0]->name = "changed";
  EXPECT_EQ(array.ToString(), R"([{"name":"changed"},{"name":"b"}])");
}

TEST(JSONExtensions, ConvertIntoListLeavesElementsThatAreNoObjectsAsTheyAre) {
  const std::string text = R"(["text",3,true,null,{"name":"x"}])";
  JsonNode array = JsonNode::Parse(text);
  auto list = JSONExtensions::ConvertIntoList<Item>(array);
  // The list has one entry per element, so list[i] always belongs to array[i], even where the
  // element is no object.
  ASSERT_EQ(list->size(), 5u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*list)[i]->inits, 0);  // a blank record for each
    EXPECT_FALSE(array[i].IsRecord());
  }
  EXPECT_EQ(array[0].Value(), "text");
  EXPECT_EQ(array[1].AsInt(), 3);
  EXPECT_TRUE(array[2].AsBool());
  EXPECT_TRUE(array[3].IsNull());
  EXPECT_TRUE(array[4].IsRecord());
  EXPECT_EQ(array.ToString(), text);
}

TEST(JSONExtensions, SetIntoListTakesOnlyRecordsOfTheType) {
  auto item = MakeItem("a");
  JsonNode array = JsonNode::Array();
  array.Add(JsonNode(item));
  array.Add(JsonNode(std::make_shared<Other>()));
  // A plain object of the right shape is still no record. SetIntoList does not convert it, so one
  // of the three elements is taken.
  array.Add(JsonNode::Parse(R"({"name":"plain"})"));
  RecordList<Item> list = JSONExtensions::SetIntoList<Item>(array);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], item);
}

TEST(JSONExtensions, ConvertIntoJsonArrayWritesObjectsAndSkipsMissingRecords) {
  RecordList<Item> items = {MakeItem("a"), nullptr, MakeItem("b")};
  JsonNode array = JSONExtensions::ConvertIntoJSONArray(items);
  // The missing record leaves no gap: items[2] ends up as array[1], so indexes of the list and the
  // array may differ.
  EXPECT_EQ(array.ToString(), R"([{"name":"a"},{"name":"b"}])");
  EXPECT_FALSE(array[0].IsRecord());  // plain objects, not the records
  // A null list gives an empty array here, while SetIntoJSONArray answers a null list with an
  // absent node.
  EXPECT_EQ(JSONExtensions::ConvertIntoJSONArray(static_cast<const RecordList<Item>*>(nullptr)).ToString(), "[]");
}

TEST(JSONExtensions, SetIntoJsonArrayKeepsRecordsAndDropsAbsentNodes) {
  RecordList<Item> items = {MakeItem("a")};
  JsonNode array = JSONExtensions::SetIntoJSONArray(items);
  EXPECT_EQ(array[0].AsRecord<Item>(), items[0]);
  std::vector<JsonNode> nodes = {JsonNode(1), JsonNode(), JsonNode::Null(), JsonNode("x")};
  // The absent node and the JSON null are both dropped, so two of the four nodes remain.
  EXPECT_EQ(JSONExtensions::SetIntoJSONArray(nodes).ToString(), R"([1,"x"])");
  EXPECT_TRUE(JSONExtensions::SetIntoJSONArray(static_cast<const std::vector<JsonNode>*>(nullptr)).IsAbsent());
}

TEST(JSONExtensions, ToJsonSecureOfNoRecordIsAnEmptyObject) {
  // The pointer is null but typed, which is what lets the template choose Item.
  EXPECT_EQ(JSONExtensions::ToJSONSecure(std::shared_ptr<Item>()).ToString(), "{}");
  EXPECT_EQ(JSONExtensions::ToJSONSecure(MakeItem("a")).ToString(), R"({"name":"a"})");
}

TEST(JSONExtensions, ConvertIntoDictionaryReadsEachMemberWithItsKeyAsId) {
  auto dictionary = JSONExtensions::ConvertIntoDictionary<Item>(
      JsonNode::Parse(R"({"z":{"name":"last"},"a":{"name":"first"},"n":5})"));
  // Keys keep the order of the JSON text and are not sorted.
  EXPECT_EQ(dictionary.Keys(), (std::vector<std::string>{"z", "a", "n"}));
  EXPECT_EQ(dictionary.at("z")->id, "z");
  EXPECT_EQ(dictionary.at("a")->name, "first");
  EXPECT_EQ(dictionary.at("n")->inits, 0);  // not an object: a blank record
}

TEST(JSONExtensions, SetIntoDictionaryKeepsMembersOfTheType) {
  auto item = MakeItem("a");
  JsonNode object = JsonNode::Parse(R"({"n":1,"gone":null,"o":{}})");
  object.Set("item", JsonNode(item));
  auto nodes = JSONExtensions::SetIntoDictionary<JsonNode>(object);
  // "gone" is null and is left out; "item" comes last because it was set after the parse.
  EXPECT_EQ(nodes.Keys(), (std::vector<std::string>{"n", "o", "item"}));
  auto records = JSONExtensions::SetIntoDictionary<Item>(object);
  // Asked for Item, only the live record qualifies: "o" is an object, but it is not turned into a
  // record.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.at("item"), item);
}

TEST(JSONExtensions, ListedDictionariesTakeArraysWithEntriesOnly) {
  JsonNode object = JsonNode::Parse(R"({"two":[{"name":"a"},{"name":"b"}],"none":[],"scalar":3,"nulls":[null]})");
  auto converted = JSONExtensions::ConvertIntoListedDictionary<Item>(object);
  // [null] has an entry, so its key is kept with a blank record for it. The empty array and the
  // scalar give no key at all.
  EXPECT_EQ(converted.Keys(), (std::vector<std::string>{"two", "nulls"}));
  EXPECT_EQ(converted.at("two")[1]->name, "b");
  EXPECT_FALSE(object["two"][0].IsRecord());  // the arrays are not changed

  auto set = JSONExtensions::SetIntoListedDictionary<JsonNode>(object);
  EXPECT_EQ(set.Keys(), (std::vector<std::string>{"two"}));  // [null] has no node to keep
  EXPECT_EQ(set.at("two").size(), 2u);
}

TEST(JSONExtensions, FuseLetsLaterObjectsWinByTheAddRules) {
  JsonNode fused = JSONExtensions::Fuse({JsonNode::Parse(R"({"a":1,"b":"keep"})"), JsonNode::Parse(R"({"a":2,"b":""})")});
  // "a" takes the later 2, but the later "b" is an empty string, which the add rules skip, so
  // "keep" survives.
  EXPECT_EQ(fused.ToString(), R"({"a":2,"b":"keep"})");
}

TEST(JSONExtensions, MergeFollowsTheObjectAndArrayRules) {
  struct Case {
    const char* base;
    const char* newer;
    // Decides between two values that are both present and cannot be merged as objects.
    bool replace;
    const char* expected;
  };
  // Objects are merged member by member with either setting. Arrays are matched by index: for
  // [{"x":1},7] and [{"y":2},8,9] the objects at index 0 merge, then 8 is appended after 7 without
  // replace or takes its place with it, and 9 is appended in both cases. A null in the base is
  // filled even without replace, a null in the newer tree never overwrites, and an array merged
  // into an object changes nothing.
  const Case cases[] = {
      {R"({"a":{"x":1}})", R"({"a":{"y":2}})", false, R"({"a":{"x":1,"y":2}})"},
      {R"({"a":{"x":1}})", R"({"a":{"y":2}})", true, R"({"a":{"x":1,"y":2}})"},
      {R"({"l":[1]})", R"({"l":[2]})", false, R"({"l":[1,2]})"},
      {R"({"l":[1]})", R"({"l":[2]})", true, R"({"l":[2]})"},
      {R"({"a":1})", R"({"a":2,"b":3})", false, R"({"a":1,"b":3})"},
      {R"({"a":1})", R"({"a":2,"b":3})", true, R"({"a":2,"b":3})"},
      {R"({"a":null})", R"({"a":5})", false, R"({"a":5})"},
      {R"({"a":1})", R"({"a":null})", true, R"({"a":1})"},
      {R"([{"x":1},7])", R"([{"y":2},8,9])", false, R"([{"x":1,"y":2},7,8,9])"},
      {R"([{"x":1},7])", R"([{"y":2},8,9])", true, R"([{"x":1,"y":2},8,9])"},
      {R"({"a":1})", R"([1])", true, R"({"a":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.newer + (c.replace ? " replace" : " keep"));
    JsonNode base = JsonNode::Parse(c.base);
    JsonNode merged = JSONExtensions::Merge(base, JsonNode::Parse(c.newer), c.replace);
    // The merge works in place: the result is the base node itself, so a caller who needs the old
    // tree must copy it first.
    EXPECT_TRUE(merged.IsSameNode(base));
    EXPECT_EQ(base.ToString(), c.expected);
  }
}

TEST(JSONExtensions, MergingAnArrayIntoItselfEnds) {
  JsonNode array = JsonNode::Parse("[1,2]");
  // The array grows while it is also the source. A loop up to its current count would never
  // finish, so each of the two original elements must be appended just once.
  JSONExtensions::Merge(array, array, false);
  EXPECT_EQ(array.ToString(), "[1,2,1,2]");
}

TEST(JSONExtensions, TextureRoundTripsThroughJson) {
  Platform::Texture2D texture(2, 1);
  // The alpha of 40 and the uneven channel values would show a lost alpha channel or a lossy
  // encoding, since the pixels are compared exactly.
  texture.SetPixel32(0, 0, {10, 20, 30, 40});
  texture.SetPixel32(1, 0, {250, 0, 5, 255});
  JsonNode json = JSONExtensions::ConvertToJSON(texture);
  EXPECT_EQ(json["width"].AsInt(), 2);
  EXPECT_EQ(json["height"].AsInt(), 1);
  // Going through the text shows that the texture survives being stored, not only being handed
  // over as a node.
  auto copy = JSONExtensions::ConvertToTexture2D(JsonNode::Parse(json.ToString()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPixels32(), texture.GetPixels32());
}

TEST(JSONExtensions, TextureTakesTheImageSizeOverTheClaimedOne) {
  JsonNode json = JSONExtensions::ConvertToJSON(Platform::Texture2D(3, 3));
  // 64 x 64 is within the allowed range, so the claim passes the size check; the texture still
  // gets the 3 pixels of the image.
  json["width"] = 64;
  json["height"] = 64;
  auto texture = JSONExtensions::ConvertToTexture2D(json);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 3);
}

TEST(JSONExtensions, BadTextureDataGivesNoTextureAndAWarning) {
  // A valid image of one pixel, so that in the size cases only the claimed width and height can be
  // the reason for the refusal.
  const std::string png = JSONExtensions::ConvertToJSON(Platform::Texture2D(1, 1))["texture"].Value();
  using Selvik::Tools::Extensions::internal::EncodeBase64;
  const std::string huge = EncodeBase64(TestImages::kHugePngHeader);
  struct Case {
    const char* name;
    std::string texture;
    int width, height;
    const char* warning;
  };
  // The claimed size and the image's own size are both checked. A claim of 8192 x 8192 has allowed
  // sides but makes 67108864 pixels, over the cap of 16777216. The 100000 x 1 image is the
  // reverse: few pixels, but a side above 8192. In the cases with a claim of 1 x 1 and an
  // oversized image, the warning names the size found in the image.
  const Case cases[] = {
      {"not base64", "@@@@", 1, 1, "is not Base64"},
      {"empty", "", 1, 1, "is not Base64"},
      {"not an image", "AAECAwQF", 1, 1, "not a PNG or JPEG file"},
      {"zero size", png, 0, 1, "outside 1..8192 a side"},
      {"absurd size", png, 1, 2000000000, "outside 1..8192 a side"},
      {"negative size", png, -5, 1, "outside 1..8192 a side"},
      {"over the pixel cap", png, 8192, 8192, "or over 16777216 pixels"},
      {"image of 100000 x 1 pixels", huge, 1, 1, "100000x1 pixels, over the cap"},
      {"PNG of 168 bytes claiming 8192 x 8192", EncodeBase64(TestImages::PngClaiming(8192, 8192)), 1, 1,
       "8192x8192 pixels, over the cap"},
      {"JPEG with a Huffman table of 1785 symbols", EncodeBase64(TestImages::JpegWithOversizedHuffmanTable()), 8, 8,
       "JPEG: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so a warning logged by an earlier one cannot satisfy the check
    // below.
    LogCapture capture;
    JsonNode json = JsonNode::Object();
    json.Set("width", c.width);
    json.Set("height", c.height);
    json.Set("texture", c.texture);
    EXPECT_EQ(JSONExtensions::ConvertToTexture2D(json), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, c.warning));
  }
}

}  // namespace
