/*
 * Checks that secret values are replaced by "***" before JSON or body text reaches the log, while
 * the JSON handed in stays as it was. A key counts as secret by its name alone, so the tests take
 * the key rule first, then the walk through nested objects and lists, then text that may or may
 * not be JSON. The last test joins masking to ShellLog, where the console tag of a source decides
 * whether a line is written, and with it whether the masked text is built.
 */
#include "backoffice/http/LogMasking.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/logging/ShellLog.h"
#include "platform/JsonNode.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"

namespace {

using Platform::JsonNode;
using Selvik::Tools::NET::LogMasking;

TEST(LogMasking, SecretKeysContainPasswordTokenOrSecretInAnyCase) {
  struct Case {
    std::string key;
    bool secret;
  };
  const std::vector<Case> cases = {
      {"password", true}, {"Password", true},     {"new_PASSWORD", true}, {"token", true},
      {"access_token", true}, {"refreshToken", true}, {"client_secret", true}, {"Secret", true},
      {"user", false},   {"device", false},       {"pass", false},        {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(LogMasking::IsSecretKey(c.key), c.secret);
  }
}

TEST(LogMasking, SecretsAreMaskedAtEveryDepthAndTheOriginalIsUnchanged) {
  const std::string text =
      R"({"mail":"a@b.c","password":"hunter2","data":{"token":"t-1","profile":{"name":"Ana","api_secret":42}},)"
      R"("sessions":[{"Token":"t-2","id":1},{"id":2}],"tokens":["x","y"],"refresh_token":null})";
  JsonNode json = JsonNode::Parse(text);
  // The whole value under a secret key is replaced whatever its type, so the number 42, the list
  // under "tokens" and the null under "refresh_token" each become the text "***".
  JsonNode masked = LogMasking::MaskSecrets(json);

  EXPECT_EQ(masked.ToString(),
            R"({"mail":"a@b.c","password":"***","data":{"token":"***","profile":{"name":"Ana","api_secret":"***"}},)"
            R"("sessions":[{"Token":"***","id":1},{"id":2}],"tokens":"***","refresh_token":"***"})");
  // Compared with a fresh parse of the same text, because masking in place would have changed json
  // itself.
  EXPECT_EQ(json.ToString(), JsonNode::Parse(text).ToString());
  EXPECT_EQ(LogMasking::MaskedText(json), masked.ToString());
}

TEST(LogMasking, NodesWithoutMembersComeBackAsTheyAre) {
  // Here "token" is a value and not a key, so it stays.
  EXPECT_EQ(LogMasking::MaskedText(JsonNode("token")), R"("token")");
  EXPECT_EQ(LogMasking::MaskedText(JsonNode(5)), "5");
  EXPECT_TRUE(LogMasking::MaskSecrets(JsonNode()).IsAbsent());
  EXPECT_EQ(LogMasking::MaskedText(JsonNode::Parse(R"([{"password":"p"}])")), R"([{"password":"***"}])");
}

TEST(LogMasking, BodyTextIsMaskedWhenItIsJsonAndShownAsItIsOtherwise) {
  // JSON text is parsed and written again, which is why the blanks of the input are gone from the
  // result.
  EXPECT_EQ(LogMasking::MaskedBodyText(R"({ "token" : "abc", "ok" : true })"), R"({"token":"***","ok":true})");
  EXPECT_EQ(LogMasking::MaskedBodyText("<html>token=abc</html>"), "<html>token=abc</html>");
  EXPECT_EQ(LogMasking::MaskedBodyText(""), "");
}

// Counts how often its JSON is built, which masking does for every record in the tree.
struct CountedRecord : Platform::JsonRecord {
  // Mutable because ToJSON is const and still has to count its calls.
  mutable int written = 0;
  JsonNode ToJSON() const override {
    ++written;
    return JsonNode::Parse(R"({"password":"p"})");
  }
};

// The masked forms as log arguments are built only when ShellLog writes the line.
TEST(LogMasking, MaskedArgumentsAreBuiltOnlyForLinesThatAreWritten) {
  using Selvik::Shell::LogSource;
  using Selvik::Shell::ShellLog;
  auto tags = std::make_shared<Selvik::Shell::ConsoleTagEnablerObject>();
  tags->CreateDictionary();
  ShellLog::SetConsoleTagEnablerObject(tags);
  for (bool webOn : {false, true}) {
    SCOPED_TRACE(webOn);
    tags->EnableTag(LogSource::Web, webOn);
    // A new capture and a new record in each round keep the lines and the count of one round out
    // of the other.
    Platform::LogCapture capture;
    auto record = std::make_shared<CountedRecord>();
    JsonNode json = JsonNode::Object();
    json.Set("user", record);
    ShellLog::Log(LogSource::Web, "[sent]", LogMasking::Masked(json));
    ShellLog::Log(LogSource::Web, "Content :", LogMasking::MaskedBody(R"({"token":"abc"})"));
    // With the tag on, exactly one build is expected: masking and writing the line must share it.
    EXPECT_EQ(record->written, webOn ? 1 : 0);
    EXPECT_EQ(capture.Contains(Platform::LogLevel::Info, R"([web]: [sent] {"user":{"password":"***"}})"), webOn);
    EXPECT_EQ(capture.Contains(Platform::LogLevel::Info, R"([web]: Content : {"token":"***"})"), webOn);
  }
  // The enabler is set through a static call and would otherwise outlast this test.
  ShellLog::SetConsoleTagEnablerObject(nullptr);
}

}  // namespace
