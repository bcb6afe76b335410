/*
 * Checks how the game decides whether a device counts as being in the target location, and how
 * long that answer is kept. A start first uses a cached answer; without one, the time zone and the
 * language decide, and just a UTC+8 device with another language asks the IP lookup, played here
 * by a loopback server. A test sets the device and scripts the answer before Start(), because the
 * component decides or sends its request as it wakes. PumpUntilDecided() then runs frames until
 * the check ends, and Restart() imitates a new launch over the same store.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/persistence/DataCache.h"
#include "game/glue/LocationChangerFakeConsoleCommand.h"
#include "game/glue/LocationManager.h"
#include "platform/Console.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/TimeZone.h"
#include "platform/WebRequests.h"
#include "tests/game/glue/GameServicesTest.h"
#include "tests/support/LoopbackServer.h"

namespace {

using Parvenza::LocationManager;
using Platform::SystemLanguage;
using TestSupport::ScriptedAnswer;

constexpr int kHour = 3600;

class LocationTest : public GameServicesTest {
 protected:
  // The time zone and the console are static, so they are reset before and after each test. The
  // lookup address is set here because Start() hands the settings to the component.
  void SetUp() override {
    GameServicesTest::SetUp();
    Platform::TimeZone::ResetForTests();
    Platform::Console::ResetForTests();
    settings.geolocationUrl = server.BaseUrl();
  }
  void TearDown() override {
    GameServicesTest::TearDown();
    Platform::TimeZone::ResetForTests();
    Platform::Console::ResetForTests();
  }

  // A device at that offset from UTC with that system language.
  void Device(int utcOffsetSeconds, SystemLanguage language) {
    // Call this before Start(): a check that needs no lookup has read both values and decided by
    // the time Start() returns.
    Platform::TimeZone::SetUtcOffsetForTests(utcOffsetSeconds);
    Platform::Device::Settings().systemLanguage = language;
  }

  // The check of one start of the game: the component wakes and decides.
  LocationManager& Start() {
    auto* location = Platform::SceneObject::Create("Location")->AddComponent<LocationManager>(settings);
    // Added only after AddComponent has returned, thus after the component woke. The count is
    // therefore read just in the test whose lookup ends in a later frame.
    location->onInitialized.Add([this] { ++initializedEvents; });
    current = location;
    return *location;
  }

  // Steps frames, waiting for the loopback answers between them, until the check finished.
  bool PumpUntilDecided(double maxSeconds = 20) {
    // The limit is in real time, because the loopback answers arrive in real time, while Step()
    // moves game time. Each pass waits up to 0.05 s for network activity and then runs one frame
    // to let the component handle it. With no live component the loop runs until the limit and
    // returns false.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!(current && current->Init())) {
      if (std::chrono::steady_clock::now() >= giveUp) return false;
      Platform::WebRequests::WaitForActivity(0.05);
      Step();
    }
    return true;
  }

  // A later start over the same store: the scene and every memory are gone.
  void Restart() {
    // The step completes the destruction before the cache's memory is dropped. The stored
    // preferences stay, so the next start reads what was really written. A test that wants no
    // cached answer must also remove kCacheKey, and initializedEvents keeps its count.
    if (current) Platform::Destroy(current->Owner());
    Step();
    current = nullptr;
    Selvik::Shell::DataCache::ResetForTests();
  }

  // The cached answer as the next start would read it (absent once expired).
  Platform::JsonNode Cached() { return Selvik::Shell::DataCache::GetValue(LocationManager::kCacheKey); }

  std::size_t Lookups() const { return server.RequestsTo(LocationManager::kLookupPath).size(); }

  TestSupport::LoopbackServer server;
  Parvenza::LocationSettings settings;
  Platform::Handle<LocationManager> current;
  int initializedEvents = 0;
};

// One second is added before the division, and the result is rounded down, not towards zero. So
// 3599 s becomes 3600 and gives 1, and -1 s becomes 0 and gives 0. For -3:30, -12600 + 1 = -12599
// s is about -3.5 hours and gives -4. For -3:00, -10799 s is just above -3 hours and still gives
// -3, where cutting off the fraction would give -2.
TEST(LocationTimeZone, WholeHoursAreFlooredAfterTheGuardSecond) {
  struct Case {
    int offsetSeconds;
    int hours;
  };
  for (const Case& c : {Case{8 * kHour, 8}, Case{5 * kHour + 1800, 5}, Case{-3 * kHour, -3},
                        Case{-3 * kHour - 1800, -4}, Case{0, 0}, Case{kHour - 1, 1}, Case{-1, 0},
                        Case{-12 * kHour, -12}, Case{14 * kHour, 14}}) {
    SCOPED_TRACE(c.offsetSeconds);
    EXPECT_EQ(LocationManager::TimeZoneHours(c.offsetSeconds), c.hours);
  }
  Platform::TimeZone::SetUtcOffsetForTests(-3 * kHour);
  EXPECT_EQ(LocationManager::GetTimeZone(), -3);
  // This test runs without the fixture, so it has to remove its own time zone override or later
  // tests would inherit it.
  Platform::TimeZone::ResetForTests();
}

TEST_F(LocationTest, TimeZoneAndLanguageDecideWithoutAnyRequest) {
  struct Case {
    const char* device;
    int offsetSeconds;
    SystemLanguage language;
    bool match;
  };
  // Outside UTC+8 the answer is no, even for a Chinese system language. At UTC+8 each of the three
  // Chinese languages gives a match at once.
  for (const Case& c : {Case{"UTC+1, French", 1 * kHour, SystemLanguage::French, false},
                        Case{"UTC+1, Chinese", 1 * kHour, SystemLanguage::ChineseSimplified, false},
                        Case{"UTC-3, English", -3 * kHour, SystemLanguage::English, false},
                        Case{"UTC+8, Chinese Simplified", 8 * kHour, SystemLanguage::ChineseSimplified, true},
                        Case{"UTC+8, Chinese Traditional", 8 * kHour, SystemLanguage::ChineseTraditional, true},
                        Case{"UTC+8, Chinese", 8 * kHour, SystemLanguage::Chinese, true}}) {
    SCOPED_TRACE(c.device);
    Device(c.offsetSeconds, c.language);
    LocationManager& location = Start();
    ASSERT_TRUE(location.Init()) << "decided when it woke";
    EXPECT_EQ(location.IsMatching(), c.match);
    EXPECT_TRUE(Cached().IsBool());
    EXPECT_EQ(Cached().AsBool(), c.match);
    Restart();
    // Restart() keeps the stored answer on purpose, so without this removal the next case would
    // read the result of the case before it.
    Selvik::Shell::DataCache::RemoveOne(LocationManager::kCacheKey);
  }
  EXPECT_EQ(Lookups(), 0u);
}

TEST_F(LocationTest, ATargetZoneWithAnotherLanguageAsksTheIpLookupAndCachesItsAnswer) {
  struct Case {
    const char* countryCode;
    bool match;
  };
  for (const Case& c : {Case{"CN", true}, Case{"FR", false}}) {
    SCOPED_TRACE(c.countryCode);
    // The answer carries the address and the city, as real services send them.
    server.Script(LocationManager::kLookupPath,
                  ScriptedAnswer::Json(std::string(R"({"status":"success","country":"Somewhere","countryCode":")") +
                                       c.countryCode + R"(","city":"Lyon","query":"203.0.113.7"})"));
    Device(8 * kHour, SystemLanguage::English);
    Start();
    ASSERT_TRUE(PumpUntilDecided());
    EXPECT_EQ(current->IsMatching(), c.match);
    ASSERT_TRUE(Cached().IsBool()) << "a decided lookup is cached";
    EXPECT_EQ(Cached().AsBool(), c.match);
    EXPECT_EQ(initializedEvents, 1);
    // The country code is logged, but the address and the city from the same answer must not
    // appear in any info line, which the loop below checks line by line.
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info, std::string("countryCode ") + c.countryCode));
    for (const std::string& line : capture.Texts(Platform::LogLevel::Info)) {
      EXPECT_EQ(line.find("203.0.113.7"), std::string::npos) << line;
      EXPECT_EQ(line.find("Lyon"), std::string::npos) << line;
    }
    Restart();
    Selvik::Shell::DataCache::RemoveOne(LocationManager::kCacheKey);
    // The counter belongs to the fixture and survives Restart(), so it is set back for the next
    // case to expect exactly 1 again.
    initializedEvents = 0;
  }
  EXPECT_EQ(Lookups(), 2u);
}

TEST_F(LocationTest, AnUnusableAnswerLeavesTheCheckUndecided) {
  struct Case {
    const char* what;
    ScriptedAnswer answer;
    std::size_t requests;
  };
  // An answer that is JSON but gives no usable country code ends the check after one request, and
  // so does an error status, even with a valid "CN" in its body. Only text that is not JSON is
  // asked for again.
  const std::vector<Case> cases = {
      {"no countryCode", ScriptedAnswer::Json(R"({"status":"success","country":"China"})"), 1},
      {"countryCode not a text", ScriptedAnswer::Json(R"({"countryCode":86})"), 1},
      {"error status in the answer", ScriptedAnswer::Json(R"({"status":"fail","message":"reserved range"})"), 1},
      {"error HTTP status", ScriptedAnswer::Json(R"({"countryCode":"CN"})", 503), 1},
      {"an array", ScriptedAnswer::Json(R"(["CN"])"), 1},
      {"a text", ScriptedAnswer::Json(R"("CN")"), 1},
      // Not JSON: asked again at once, 1 + maxNetworkTries requests in all.
      {"never JSON", ScriptedAnswer::Text("<html>busy</html>"), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lookups() counts all recorded requests, so the records are cleared to compare each case with
    // its own number.
    server.ClearRecords();
    server.Script(LocationManager::kLookupPath, c.answer);
    Device(8 * kHour, SystemLanguage::English);
    Start();
    ASSERT_TRUE(PumpUntilDecided());
    EXPECT_TRUE(current->IsMatching()) << "undecided counts as a match";
    EXPECT_TRUE(Cached().IsAbsent()) << "and is not cached, so the next start asks again";
    EXPECT_EQ(Lookups(), c.requests);
    // No key needs removing here, unlike in the tests with decided answers: an undecided check
    // leaves nothing in the cache.
    Restart();
  }
}

TEST_F(LocationTest, AnAnswerAfterNonJsonOnesDecides) {
  server.ScriptSequence(LocationManager::kLookupPath,
                        {ScriptedAnswer::Text(""), ScriptedAnswer::Text("oops"), ScriptedAnswer::Json(R"({"countryCode":"FR"})")});
  Device(8 * kHour, SystemLanguage::English);
  Start();
  ASSERT_TRUE(PumpUntilDecided());
  EXPECT_FALSE(current->IsMatching());
  // Two unreadable answers and the usable one make three requests, so the retries stop as soon as
  // an answer decides.
  EXPECT_EQ(Lookups(), 3u);
  EXPECT_TRUE(Cached().IsBool());
}

TEST_F(LocationTest, WithoutNetworkTheCheckEndsAsAnUncachedMatch) {
  // The .invalid domain is reserved and never resolves, so the request fails on any machine, with
  // or without a network.
  settings.geolocationUrl = "https://geolocation.invalid";
  Device(8 * kHour, SystemLanguage::English);
  Start();
  ASSERT_TRUE(PumpUntilDecided());
  EXPECT_TRUE(current->IsMatching());
  EXPECT_TRUE(Cached().IsAbsent());
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info, "Location error: "));
}

TEST_F(LocationTest, ALookupThatNeverAnswersEndsAfterTheTimeOutOfGameTime) {
  // The delayed answer says "FR", which would mean no match. A match at the end therefore comes
  // from the time limit and not from a late answer.
  server.Script(LocationManager::kLookupPath, ScriptedAnswer::Delayed(600, ScriptedAnswer::Json(R"({"countryCode":"FR"})")));
  Device(8 * kHour, SystemLanguage::English);
  LocationManager& location = Start();
  // 4.9 s is just under the limit of 5 s, and 0.2 s more brings the total to 5.1 s, just over it.
  Step(4.9);
  EXPECT_FALSE(location.Init());
  Step(0.2);
  ASSERT_TRUE(location.Init()) << "5 s of game time bound the lookup";
  EXPECT_TRUE(location.IsMatching());
  EXPECT_TRUE(Cached().IsAbsent());
  server.Stop();
}

TEST_F(LocationTest, ACachedAnswerIsUsedUntilItExpires) {
  server.Script(LocationManager::kLookupPath, ScriptedAnswer::Json(R"({"countryCode":"CN"})"));
  Device(8 * kHour, SystemLanguage::English);
  Start();
  ASSERT_TRUE(PumpUntilDecided());
  ASSERT_EQ(Lookups(), 1u);

  // The next start within the week: the cached answer, no request.
  Restart();
  Step(167.0 * kHour);  // a frame takes the jump, so the next start begins at its own time
  // The server now says "FR", so the match expected below can only come from the cached "CN".
  server.Script(LocationManager::kLookupPath, ScriptedAnswer::Json(R"({"countryCode":"FR"})"));
  LocationManager& second = Start();
  EXPECT_TRUE(second.Init());
  EXPECT_TRUE(second.IsMatching());
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Info, "[Location] Using existing cache..."));
  EXPECT_EQ(Lookups(), 1u);

  // Past 168 hours the record counts as absent: the check runs again.
  Restart();
  // 167 + 2 = 169 hours since the answer was cached, one more than the 168 it is kept. The new
  // lookup then returns the "FR" scripted above.
  Step(2.0 * kHour);
  Start();
  ASSERT_TRUE(PumpUntilDecided());
  EXPECT_FALSE(current->IsMatching());
  EXPECT_EQ(Lookups(), 2u);
}

TEST_F(LocationTest, FakeMatchAnswersMatchWithoutChecking) {
  settings.fakeMatch = true;
  // This device would be "no match" by its time zone alone, so the match shows that the setting
  // goes ahead of the check.
  Device(1 * kHour, SystemLanguage::French);
  LocationManager& location = Start();
  EXPECT_TRUE(location.Init());
  EXPECT_TRUE(location.IsMatching());
  EXPECT_EQ(Lookups(), 0u);
}

TEST_F(LocationTest, ConsoleCommandsExistOnStaffDevicesOnly) {
  LocationManager::RegisterConsoleCommands();
  EXPECT_TRUE(Platform::Console::Paths().empty()) << "a player's device is no staff device";

  LocationManager::RegisterConsoleCommands([] { return false; });
  EXPECT_TRUE(Platform::Console::Paths().empty());

  // The two calls before must leave the console empty, so both paths seen here come from this call
  // alone.
  LocationManager::RegisterConsoleCommands([] { return true; });
  EXPECT_EQ(Platform::Console::Paths(), (std::vector<std::string>{"Location/Reset", "Location/Set"}));
}

TEST_F(LocationTest, ConsoleCommandsForceOrForgetTheAnswerOfTheNextStart) {
  LocationManager::RegisterConsoleCommands([] { return true; });
  server.Script(LocationManager::kLookupPath, ScriptedAnswer::Json(R"({"countryCode":"CN"})"));
  Device(8 * kHour, SystemLanguage::English);

  // "Set" with its field cleared: the next start reads "no match" from the cache, for good.
  auto set = std::dynamic_pointer_cast<Parvenza::LocationChangerFakeConsoleCommand>(
      Platform::Console::Find(LocationManager::kSetCommandPath));
  ASSERT_NE(set, nullptr);
  // The device and the scripted "CN" would lead to a match, so a "no match" at the next start can
  // only come from the forced answer.
  set->SetInSelectedCountry = false;
  ASSERT_TRUE(Platform::Console::Run(LocationManager::kSetCommandPath));
  // 1000 hours is far beyond the 168 a looked-up answer is kept, which shows that a forced answer
  // does not expire with it.
  Step(1000.0 * kHour);
  Start();
  EXPECT_TRUE(current->Init());
  EXPECT_FALSE(current->IsMatching());
  EXPECT_EQ(Lookups(), 0u);

  // "Reset": the next start checks again.
  ASSERT_TRUE(Platform::Console::Run(LocationManager::kResetCommandPath));
  // Reset ran while the earlier component was still alive. The restart drops it together with the
  // cache's memory, so the new lookup shows that the stored answer is gone too.
  Restart();
  Start();
  ASSERT_TRUE(PumpUntilDecided());
  EXPECT_TRUE(current->IsMatching());
  EXPECT_EQ(Lookups(), 1u);
}

TEST_F(LocationTest, TheSingletonAccessorCreatesAndStartsTheCheck) {
  // Instance() takes no settings, so the loopback address does not reach this component. A device
  // outside the target zone keeps the check from needing a lookup at all.
  Device(1 * kHour, SystemLanguage::English);
  LocationManager* location = LocationManager::Instance();
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->Owner()->Name(), "~LocationManager");
  EXPECT_TRUE(location->Init());
  EXPECT_FALSE(location->IsMatching());
  EXPECT_EQ(LocationManager::Instance(), location);
}

}  // namespace
