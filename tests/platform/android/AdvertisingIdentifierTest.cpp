/*
 * Checks asynchronous requests for an advertising identifier: when an answer arrives, what it
 * holds and what decides it. Request() passes a callback that turns an answer into one string in
 * answers, and the tests compare that list around Step(), which ends a frame. Script() sets the
 * reply; without it the settings file decides.
 */
#include "platform/AdvertisingIdentifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedResourceRoot.h"

namespace {

using Platform::AdvertisingIdAnswer;
using Platform::AdvertisingIdentifier;
using Platform::ScriptedReply;

class AdvertisingIdentifierTest : public EngineTest {
 protected:
  void Request() {
    AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(
        [this](const std::string& id, bool trackingEnabled, const std::string& error) {
          // Joining the values with bars lets one comparison cover them: an empty id, no tracking
          // and the error "not supported" become "|no tracking|not supported".
          answers.push_back(id + "|" + (trackingEnabled ? "tracking" : "no tracking") + "|" + error);
        });
  }
  std::vector<std::string> answers;
};

TEST_F(AdvertisingIdentifierTest, AnswersAtOnceOnTheMainThreadAtTheEndOfTheFrame) {
  AdvertisingIdentifier::Script(ScriptedReply::AtOnce, {"38400000-8cf0-11bd-b23e-10b96e40000d", true, ""});
  Request();
  EXPECT_TRUE(answers.empty());
  Step();
  EXPECT_EQ(answers, std::vector<std::string>{"38400000-8cf0-11bd-b23e-10b96e40000d|tracking|"});
  Step();
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(AdvertisingIdentifier::Requests(), 1);
}

TEST_F(AdvertisingIdentifierTest, AnswersLaterWhenTheTestSaysOldestFirst) {
  AdvertisingIdentifier::Script(ScriptedReply::Later, {});
  Request();
  Request();
  StepFrames(3);
  EXPECT_TRUE(answers.empty());
  // Requests are held until Answer() takes one, so passing frames deliver nothing; the single
  // Answer() below leaves one of the two.
  EXPECT_EQ(AdvertisingIdentifier::Waiting(), 2);
  EXPECT_TRUE(AdvertisingIdentifier::Answer({"", false, "Play services unavailable"}));
  Step();
  EXPECT_EQ(answers, std::vector<std::string>{"|no tracking|Play services unavailable"});
  EXPECT_EQ(AdvertisingIdentifier::Waiting(), 1);
}

TEST_F(AdvertisingIdentifierTest, NeverAnswersWhenScriptedSo) {
  AdvertisingIdentifier::Script(ScriptedReply::Never, {"id", true, ""});
  Request();
  StepFrames(10);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(AdvertisingIdentifier::Waiting(), 0);
  // A request scripted this way is counted but not queued, so Answer() has nothing to take and
  // returns false.
  EXPECT_FALSE(AdvertisingIdentifier::Answer({}));
  EXPECT_EQ(AdvertisingIdentifier::Requests(), 1);
}

TEST_F(AdvertisingIdentifierTest, WithoutAScriptAnswersAsTheSettingsSay) {
  struct Case {
    const char* settings;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"", {"|no tracking|"}},  // no file: a desktop has no identifier and does not track
      {R"({"advertisingId": "desk-1", "advertisingTrackingEnabled": true})", {"desk-1|tracking|"}},
      {R"({"advertisingIdError": "not supported"})", {"|no tracking|not supported"}},
      {R"({"advertisingIdReply": "Never"})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    ScopedResourceRoot resources;
    if (*c.settings) resources.Write("Android/AndroidSettings.json", c.settings);
    // Must come after the write and before the request, so that the case is answered from its own
    // settings and not from the previous state.
    AdvertisingIdentifier::ResetForTests();
    answers.clear();
    Request();
    Step();
    EXPECT_EQ(answers, c.expected);
  }
}

TEST_F(AdvertisingIdentifierTest, ANullCallbackIsIgnored) {
  AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(nullptr);
  Step();
  EXPECT_EQ(AdvertisingIdentifier::Requests(), 0);
}

}  // namespace
