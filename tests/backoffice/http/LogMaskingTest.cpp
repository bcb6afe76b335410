#include "backoffice/http/LogMasking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/JsonNode.h"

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
  JsonNode masked = LogMasking::MaskSecrets(json);

  EXPECT_EQ(masked.ToString(),
            R"({"mail":"a@b.c","password":"***","data":{"token":"***","profile":{"name":"Ana","api_secret":"***"}},)"
            R"("sessions":[{"Token":"***","id":1},{"id":2}],"tokens":"***","refresh_token":"***"})");
  EXPECT_EQ(json.ToString(), JsonNode::Parse(text).ToString());
  EXPECT_EQ(LogMasking::MaskedText(json), masked.ToString());
}

TEST(LogMasking, NodesWithoutMembersComeBackAsTheyAre) {
  EXPECT_EQ(LogMasking::MaskedText(JsonNode("token")), R"("token")");
  EXPECT_EQ(LogMasking::MaskedText(JsonNode(5)), "5");
  EXPECT_TRUE(LogMasking::MaskSecrets(JsonNode()).IsAbsent());
  EXPECT_EQ(LogMasking::MaskedText(JsonNode::Parse(R"([{"password":"p"}])")), R"([{"password":"***"}])");
}

TEST(LogMasking, BodyTextIsMaskedWhenItIsJsonAndShownAsItIsOtherwise) {
  EXPECT_EQ(LogMasking::MaskedBodyText(R"({ "token" : "abc", "ok" : true })"), R"({"token":"***","ok":true})");
  EXPECT_EQ(LogMasking::MaskedBodyText("<html>token=abc</html>"), "<html>token=abc</html>");
  EXPECT_EQ(LogMasking::MaskedBodyText(""), "");
}

}  // namespace
