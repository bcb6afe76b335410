/*
 * Exercises a key-to-text store filled from a JSON asset that holds two parallel arrays, keys and
 * values. Load writes such an asset and then fetches the singleton, so it has to run before
 * anything else in a test calls Instance(), which keeps what it first fetched. Reads fall back to
 * the caller's default when the key is missing, empty or, for GetJSON, holds text that does not
 * parse.
 */
#include "core/runtime/ShellStaticData.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::JsonNode;
using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Shell::ShellStaticData;

class ShellStaticDataTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform::TestHooks::ResetAll(); }
  void TearDown() override { Platform::TestHooks::ResetAll(); }

  // Both arguments are raw JSON arrays pasted into the asset text. They pair up by position: the
  // first key gets the first value, so "greeting" reads "hello" in the test below.
  std::shared_ptr<ShellStaticData> Load(const std::string& keys, const std::string& values) {
    resources.Write("ShellData/ShellStaticData.json", R"({"data":{"keys":)" + keys + R"(,"values":)" + values + "}}");
    return ShellStaticData::Instance();
  }

  ScopedResourceRoot resources;
};

TEST_F(ShellStaticDataTest, WithoutAnAssetEveryReadGivesItsDefault) {
  auto data = ShellStaticData::Instance();
  EXPECT_TRUE(data->data.empty());
  EXPECT_FALSE(data->hasKey("medias/a.json"));
  EXPECT_EQ(data->Get("medias/a.json", "fallback"), "fallback");
  EXPECT_TRUE(data->GetJSON("medias/a.json").IsAbsent());
}

TEST_F(ShellStaticDataTest, ReadsTextsAndJsonFromTheShippedAsset) {
  auto data = Load(R"(["greeting","apps"])", R"(["hello","[{\"name\":\"golf\"}]"])");
  EXPECT_EQ(data->Get("greeting"), "hello");
  EXPECT_EQ(data->GetJSON("apps")[0]["name"].Value(), "golf");
}

TEST_F(ShellStaticDataTest, EmptyKeyAlwaysGivesTheDefault) {
  // The asset really holds an entry under the empty key: hasKey reports it, yet Get and GetJSON
  // pass it by and Set leaves it unchanged.
  auto data = Load(R"([""])", R"(["stored under nothing"])");
  EXPECT_TRUE(data->hasKey(""));
  EXPECT_EQ(data->Get("", "default"), "default");
  EXPECT_EQ(data->GetJSON("", JsonNode::Object()).ToString(), "{}");
  data->Set("", "ignored");
  EXPECT_EQ(data->data.at(""), "stored under nothing");
}

TEST_F(ShellStaticDataTest, TextThatIsNotJsonGivesTheDefaultAndNamesOnlyTheKey) {
  auto data = Load(R"(["broken"])", R"(["{\"secret\": tru"])");
  LogCapture capture;
  JsonNode fallback = JsonNode::Parse(R"({"fallback":true})");
  EXPECT_TRUE(data->GetJSON("broken", fallback).IsSameNode(fallback));
  ASSERT_EQ(capture.Count(LogLevel::Warning), 1);
  // The stored text {"secret": tru is 14 characters long; the warning gives that length in place
  // of the text.
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"broken\" (14 characters) is not JSON"));
  EXPECT_FALSE(capture.Contains(LogLevel::Warning, "secret"));
}

TEST_F(ShellStaticDataTest, SetAndRemoveChangeTheLoadedAssetOnly) {
  auto data = Load("[]", "[]");
  data->Set("medias/x.json", R"({"suffix":"png"})");
  EXPECT_EQ(ShellStaticData::Instance()->GetJSON("medias/x.json")["suffix"].Value(), "png");
  data->Remove("medias/x.json");
  // Removing a key that was never set must not throw.
  data->Remove("never there");
  EXPECT_FALSE(data->hasKey("medias/x.json"));
}

}  // namespace
