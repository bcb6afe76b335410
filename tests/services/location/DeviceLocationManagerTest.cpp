/*
 * Runs DeviceLocationManager against a loopback HTTP server and checks what it reports, stores,
 * requests and logs. A lookup has two stages: the echo path gives the device's address, then the
 * geo path gives the place for that address, so a failed first stage leaves the geo path without a
 * request. Most tests script the answers, build a manager, start it through Init, a fetch or a
 * getter, and pump frames until a report or a future settles. Server, log capture and clock come
 * from the fixture and outlive the cases of a looped test, so loops clear the records they go on
 * to check.
 */
#include "services/location/DeviceLocationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "tests/services/location/LocationTest.h"
#include "tests/support/LoopbackServer.h"

namespace {

using Platform::JsonNode;
using Platform::LogLevel;
using Selvik::Services::IServiceAsync;
using Selvik::Services::ServiceStatus;
using Selvik::Services::ExternalServices::Location::DeviceLocationManager;
using TestSupport::ScriptedAnswer;

// Lies in a range reserved for documentation, so it belongs to no real device. The echo tests and
// kParisAnswer use the same text, which lets one log search find it whichever answer it came from.
constexpr const char* kAddress = "203.0.113.7";
// Sets all eight text fields that the geo answer can fill. The raw literal hands the backslash in
// the timezone to the JSON parser untouched, so reading it back tests the unescaping. The numeric
// status and rate are there to be passed over.
constexpr const char* kParisAnswer = R"({
  "geoplugin_request": "203.0.113.7",
  "geoplugin_status": 200,
  "geoplugin_city": "Paris",
  "geoplugin_region": "Île-de-France",
  "geoplugin_countryCode": "FR",
  "geoplugin_countryName": "France",
  "geoplugin_continentCode": "EU",
  "geoplugin_continentName": "Europe",
  "geoplugin_timezone": "Europe\/Paris",
  "geoplugin_currencyCode": "EUR",
  "geoplugin_currencyConverter": 0.92
})";

// The statuses a manager reported through OnInitialized, in order.
struct Reports {
  // The listener keeps this object's address, so a Reports must not be copied or moved and has to
  // live as long as reports can arrive. Create it before Init, or a report could be missed.
  explicit Reports(DeviceLocationManager& manager) {
    manager.OnInitialized.Add([this, &manager](IServiceAsync* sender, ServiceStatus status) {
      EXPECT_EQ(sender, &manager);
      statuses.push_back(status);
    });
  }
  // Kept as a list rather than a last value: comparing it with a one-element vector also fails
  // when the manager reports twice.
  std::vector<ServiceStatus> statuses;
};

// The two lookups of Init, and the error line the failure of each logs before its reason.
struct Lookup {
  const char* name;
  bool echo;  // the IP echo, else the geo IP service
  // Ends in " : " so that Error can append the reason directly: for the echo lookup, "Request
  // timeout" gives a line ending in "public ip : Request timeout".
  const char* errorLine;
  std::string Error(const char* reason) const { return std::string(errorLine) + reason; }
};
// The loops over this table break one lookup at a time and leave the other working, so the logged
// line proves which of the two failed.
constexpr Lookup kLookups[] = {
    {"IP echo", true, "[analytics]: LocationManager - Failed to fetch device public ip : "},
    {"geo IP", false, "[analytics]: LocationManager - Failed to fetch location data : "},
};

class DeviceLocationManagerTest : public LocationTest {
 protected:
  // A later call replaces the earlier answer, which the looped tests rely on. One script also
  // serves repeated requests: two getters started together both get their address from a single
  // call.
  void ScriptEcho(ScriptedAnswer answer) { server.Script(kEchoPath, std::move(answer)); }
  void ScriptGeo(ScriptedAnswer answer) { server.Script(kGeoPath, std::move(answer)); }
};

// The tutorial: the registry calls Init; the manager asks for the address, then for its
// location, and reports success once the fields are filled.
TEST_F(DeviceLocationManagerTest, InitFindsTheAddressThenTheLocationAndReportsSuccess) {
  // The line feed is there to be trimmed; left in place it would end up in the address and in the
  // query of the location URL.
  ScriptEcho(ScriptedAnswer::Text(std::string(kAddress) + "\n"));
  ScriptGeo(ScriptedAnswer::Json(kParisAnswer));
  DeviceLocationManager location(LoopbackSettings());
  Reports reports(location);

  // Init only starts the work. The caller gets IN_PROGRESS, and the result must come later through
  // OnInitialized, never from inside the call; the empty list on the next line checks that.
  EXPECT_EQ(location.Init(), ServiceStatus::IN_PROGRESS);
  EXPECT_TRUE(reports.statuses.empty());
  ASSERT_TRUE(PumpUntil([&] { return !reports.statuses.empty(); }));

  EXPECT_EQ(reports.statuses, std::vector<ServiceStatus>{ServiceStatus::SUCCESS});
  EXPECT_TRUE(location.IsDataAlreadyAvailable());
  EXPECT_EQ(location.Ip(), kAddress);  // trimmed of its line feed
  EXPECT_EQ(location.ApproxCity(), "Paris");
  EXPECT_EQ(location.Region(), "Île-de-France");
  EXPECT_EQ(location.CountryCode(), "FR");
  EXPECT_EQ(location.CountryName(), "France");
  EXPECT_EQ(location.ContinentCode(), "EU");
  EXPECT_EQ(location.ContinentName(), "Europe");
  EXPECT_EQ(location.Timezone(), "Europe/Paris");  // the JSON escape undone
  EXPECT_EQ(location.CurrencyCode(), "EUR");

  auto geo = server.RequestsTo(kGeoPath);
  // Asserted rather than expected, because the lines after it index element 0.
  ASSERT_EQ(geo.size(), 1u);
  EXPECT_EQ(geo[0].method, "GET");
  EXPECT_EQ(geo[0].target, std::string("/json.gp?ip=") + kAddress);
  EXPECT_EQ(server.RequestsTo(kEchoPath).size(), 1u);

  // Release lines say that the lookup worked, not where the player is.
  EXPECT_EQ(capture.Texts(LogLevel::Info),
            std::vector<std::string>{"[analytics]: LocationManager - Location data fetched"});
  EXPECT_FALSE(AnyLineContains(kAddress));
  EXPECT_FALSE(AnyLineContains("Paris"));
}

// Starts the lookup directly instead of through Init, so the future carries the result. Each of
// the three colons in the address must become %3A in the raw target, while Query decodes them
// again. The blanks and the CR LF around the echoed text test trimming on both sides.
TEST_F(DeviceLocationManagerTest, AnIpv6AddressGoesIntoTheLocationUrlPercentEncoded) {
  ScriptEcho(ScriptedAnswer::Text("  2001:db8::1\r\n"));
  ScriptGeo(ScriptedAnswer::Json(R"({"geoplugin_countryCode":"NO"})"));
  DeviceLocationManager location(LoopbackSettings());

  auto found = location.FetchLocationDataForCurrentDevice();
  ASSERT_TRUE(PumpUntilSettled(found));

  EXPECT_TRUE(found.Value());
  EXPECT_EQ(location.Ip(), "2001:db8::1");
  EXPECT_EQ(location.CountryCode(), "NO");
  auto geo = server.RequestsTo(kGeoPath);
  ASSERT_EQ(geo.size(), 1u);
  EXPECT_EQ(geo[0].target, "/json.gp?ip=2001%3Adb8%3A%3A1");
  EXPECT_EQ(geo[0].Query("ip"), "2001:db8::1");
}

// After trimming, the whole answer has to be one address. Anything else ends the lookup in its
// first stage, with a reason that depends on the kind of answer.
TEST_F(DeviceLocationManagerTest, AnEchoAnswerThatIsNoAddressFailsWithoutAskingForTheLocation) {
  struct Case {
    const char* name;
    ScriptedAnswer answer;
    // The text expected after the echo lookup's error prefix. For an HTTP error it is the status
    // line, otherwise a verdict on the body.
    const char* reason;
  };
  // The HTML, JSON and port cases contain a valid address, so searching the body for one would
  // wrongly accept them. Blanks count as empty because trimming comes before the address check. In
  // the error status case the body is a perfect address, so only the status 500 can make it fail.
  const std::vector<Case> cases = {
      {"plain text", ScriptedAnswer::Text("not an address"), "the answer is not an IP address"},
      {"HTML", ScriptedAnswer::Text("<html><body>203.0.113.7</body></html>", 200, "text/html"),
       "the answer is not an IP address"},
      {"empty", ScriptedAnswer::Text(""), "the answer is empty"},
      {"blanks", ScriptedAnswer::Text(" \r\n\t"), "the answer is empty"},
      {"five parts", ScriptedAnswer::Text("1.2.3.4.5"), "the answer is not an IP address"},
      {"part above 255", ScriptedAnswer::Text("256.1.1.1"), "the answer is not an IP address"},
      {"with a port", ScriptedAnswer::Text("203.0.113.7:8080"), "the answer is not an IP address"},
      {"query injection", ScriptedAnswer::Text("1.2.3.4&key=x"), "the answer is not an IP address"},
      {"two addresses", ScriptedAnswer::Text("1.2.3.4 5.6.7.8"), "the answer is not an IP address"},
      {"JSON", ScriptedAnswer::Json(R"({"ip":"203.0.113.7"})"), "the answer is not an IP address"},
      {"error status", ScriptedAnswer::Text("203.0.113.7", 500), "HTTP/1.1 500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptEcho(c.answer);
    // A good location is scripted although it must not be fetched: a manager that went on
    // regardless would report SUCCESS and fail the checks below.
    ScriptGeo(ScriptedAnswer::Json(kParisAnswer));
    // Without this, requests and log lines of the previous case would count towards this one.
    server.ClearRecords();
    capture.Clear();
    DeviceLocationManager location(LoopbackSettings());
    Reports reports(location);

    location.Init();
    ASSERT_TRUE(PumpUntil([&] { return !reports.statuses.empty(); }));

    EXPECT_EQ(reports.statuses, std::vector<ServiceStatus>{ServiceStatus::FAILURE});
    EXPECT_EQ(location.Ip(), "");
    EXPECT_FALSE(location.IsDataAlreadyAvailable());
    EXPECT_TRUE(server.RequestsTo(kGeoPath).empty());
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              std::vector<std::string>{std::string("[analytics]: LocationManager - Failed to fetch device public ip : ") +
                                       c.reason});
    // Several of the refused bodies contain this address, so this shows that the error line does
    // not quote the answer it rejects.
    EXPECT_FALSE(AnyLineContains(kAddress));
  }
}

// Runs two lookups on one manager. The first stores the address and the second starts from it, so
// the echo path sees one request in total while the geo path sees two.
TEST_F(DeviceLocationManagerTest, TheAddressKnownFromEarlierIsNotAskedForAgain) {
  ScriptEcho(ScriptedAnswer::Text(kAddress));
  ScriptGeo(ScriptedAnswer::Json(R"({"geoplugin_city":"Oslo"})"));
  DeviceLocationManager location(LoopbackSettings());
  auto first = location.FetchLocationDataForCurrentDevice();
  ASSERT_TRUE(PumpUntilSettled(first));

  // A later failing echo does not matter, nor does it clear the address.
  ScriptEcho(ScriptedAnswer::Text("garbage"));
  auto second = location.FetchLocationDataForCurrentDevice();
  ASSERT_TRUE(PumpUntilSettled(second));

  EXPECT_TRUE(second.Value());
  EXPECT_EQ(location.Ip(), kAddress);
  EXPECT_EQ(server.RequestsTo(kEchoPath).size(), 1u);
  EXPECT_EQ(server.RequestsTo(kGeoPath).size(), 2u);
}

// The refusal comes within the call: the future is already settled with false, without a frame
// being pumped. Unlike an echo answer, a given text is not trimmed, so a leading blank is enough
// to refuse it.
TEST_F(DeviceLocationManagerTest, AGivenTextThatIsNoAddressIsRefusedWithAWarning) {
  DeviceLocationManager location(LoopbackSettings());
  for (const char* text : {"", "203.0.113.7&x=1", " 203.0.113.7", "localhost"}) {
    SCOPED_TRACE(text);
    capture.Clear();
    auto found = location.FetchLocationDataWithPublicIp(text);
    ASSERT_FALSE(found.IsPending());
    EXPECT_FALSE(found.Value());
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              std::vector<std::string>{"[analytics]: Please provide a valid IPV4 address"});
  }
  // Checked once after the loop, so it covers all four texts.
  EXPECT_EQ(server.RequestCount(), 0u);
}

// Here the first stage succeeds and the second brings nothing usable. All cases end with the same
// reason, the 503 included, whereas the echo lookup logs the status line of an HTTP error.
TEST_F(DeviceLocationManagerTest, AGeoAnswerThatIsNoLocationFailsAndKeepsTheFields) {
  struct Case {
    const char* name;
    ScriptedAnswer answer;
  };
  // The flat text and the cut JSON contain known keys but do not parse as an object, and in the
  // array the object sits one level too deep. The "no known key" case is a proper object, yet
  // holds nothing to store.
  const std::vector<Case> cases = {
      {"HTML", ScriptedAnswer::Text("<html><body>geoplugin_city: Paris</body></html>", 200, "text/html")},
      {"flat text", ScriptedAnswer::Text(R"("geoplugin_city":"Paris","geoplugin_countryCode":"FR")")},
      {"cut JSON", ScriptedAnswer::Text(R"({"geoplugin_city":"Paris")")},
      {"empty", ScriptedAnswer::Text("")},
      {"array", ScriptedAnswer::Json(R"([{"geoplugin_city":"Paris"}])")},
      {"no known key", ScriptedAnswer::Json(R"({"geoplugin_status":404})")},
      {"error status", ScriptedAnswer::Text("Service unavailable", 503)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptEcho(ScriptedAnswer::Text(kAddress));
    ScriptGeo(c.answer);
    // Only the log is cleared, since no check in this loop counts requests.
    capture.Clear();
    DeviceLocationManager location(LoopbackSettings());
    Reports reports(location);

    location.Init();
    ASSERT_TRUE(PumpUntil([&] { return !reports.statuses.empty(); }));

    EXPECT_EQ(reports.statuses, std::vector<ServiceStatus>{ServiceStatus::FAILURE});
    EXPECT_FALSE(location.IsDataAlreadyAvailable());
    EXPECT_EQ(location.ApproxCity(), "");
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "[analytics]: LocationManager - Failed to fetch location data : the answer holds no location field"});
  }
}

// Feeds parsed answers straight to FillInformationWithResponse, so neither the server nor a frame
// is involved. An absent expected node stands for an answer that must set nothing.
TEST_F(DeviceLocationManagerTest, ValuesOfAnAnswerAreReadAsJsonTexts) {
  struct Case {
    const char* name;
    const char* answer;
    Platform::JsonNode expected;  // field name -> value after the answer; absent: answers false
  };
  // The raw literals leave JSON escapes for the parser: "  EU \n" becomes EU followed by a blank
  // and a real line feed, and trimming reduces it to "EU". A lone blank trims to nothing and so
  // counts as empty. Numbers, objects and arrays are not turned into text.
  const std::vector<Case> cases = {
      {"a comma stays in the value", R"({"geoplugin_city":"Washington, D.C."})",
       JsonNode::Parse(R"({"city":"Washington, D.C."})")},
      {"colons stay in the value", R"({"geoplugin_region":"http://example.com:80/a"})",
       JsonNode::Parse(R"({"region":"http://example.com:80/a"})")},
      {"escapes are undone", R"({"geoplugin_timezone":"Europe\/Paris","geoplugin_countryName":"C\u00f4te \"d'Ivoire\""})",
       JsonNode::Parse(R"({"timezone":"Europe/Paris","countryName":"Côte \"d'Ivoire\""})")},
      {"the last member keeps no brace", R"({"geoplugin_request":"203.0.113.7","geoplugin_currencyCode":"NOK"})",
       JsonNode::Parse(R"({"currencyCode":"NOK"})")},
      {"blanks around a value go", R"({"geoplugin_continentCode":"  EU \n"})",
       JsonNode::Parse(R"({"continentCode":"EU"})")},
      {"null, numbers and empty texts set nothing",
       R"({"geoplugin_city":null,"geoplugin_region":"","geoplugin_countryCode":" ","geoplugin_currencyCode":978,)"
       R"("geoplugin_continentName":{"name":"Europe"},"geoplugin_timezone":["UTC"]})",
       JsonNode()},
      {"keys are case-sensitive", R"({"GEOPLUGIN_CITY":"Paris","geoplugin_City":"Paris"})", JsonNode()},
      {"a text", R"("geoplugin_city")", JsonNode()},
      {"not JSON", "geoplugin_city:Paris", JsonNode()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceLocationManager location(LoopbackSettings());
    const bool set = location.FillInformationWithResponse(JsonNode::Parse(c.answer));

    EXPECT_EQ(set, !c.expected.IsAbsent());
    // On a new manager the flag has to match the return value: it rises with the first answer that
    // sets a field.
    EXPECT_EQ(location.IsDataAlreadyAvailable(), set);
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"city", location.ApproxCity()},         {"region", location.Region()},
        {"countryCode", location.CountryCode()}, {"countryName", location.CountryName()},
        {"continentCode", location.ContinentCode()}, {"continentName", location.ContinentName()},
        {"timezone", location.Timezone()},       {"currencyCode", location.CurrencyCode()},
    };
    // Compares all eight fields, not just those the case names. A name missing from the expected
    // node reads as an empty text, so a value landing in the wrong field is caught as well.
    for (const auto& [name, value] : fields) EXPECT_EQ(value, c.expected[name].Value()) << name;
  }
}

// Applies three answers in turn to one manager, to show that fields are merged one by one rather
// than replaced as a set.
TEST_F(DeviceLocationManagerTest, ALaterAnswerOverwritesOnlyTheFieldsItSets) {
  DeviceLocationManager location(LoopbackSettings());
  ASSERT_TRUE(location.FillInformationWithResponse(JsonNode::Parse(kParisAnswer)));

  // The flat answer: address, city, country code and a numeric rate.
  EXPECT_TRUE(location.FillInformationWithResponse(JsonNode::Parse(
      R"({"geoplugin_request":"198.51.100.2","geoplugin_city":"Lyon","geoplugin_countryCode":"FR","geoplugin_currencyConverter":1})")));
  EXPECT_EQ(location.ApproxCity(), "Lyon");
  // The second answer has no region, so the one from the first stays, even though the city is now
  // Lyon.
  EXPECT_EQ(location.Region(), "Île-de-France");
  EXPECT_EQ(location.CurrencyCode(), "EUR");

  // An answer that sets nothing leaves the flag as it was: it never turns false again.
  EXPECT_FALSE(location.FillInformationWithResponse(JsonNode::Parse("{}")));
  EXPECT_TRUE(location.IsDataAlreadyAvailable());
  EXPECT_EQ(location.ApproxCity(), "Lyon");
}

// After Reset the flag says only that data arrived at some time. Code that needs a value has to
// look at the field itself.
TEST_F(DeviceLocationManagerTest, ResetEmptiesTheTextsButNotTheAvailableFlag) {
  DeviceLocationManager location(LoopbackSettings());
  location.FillInformationWithResponse(JsonNode::Parse(kParisAnswer));

  location.Reset();

  EXPECT_TRUE(location.IsDataAlreadyAvailable());
  // Taking these addresses works because the getters return references to strings the manager
  // holds, so the pointers are good only while it lives.
  for (const std::string* field :
       {&location.Ip(), &location.ApproxCity(), &location.Region(), &location.CountryCode(), &location.CountryName(),
        &location.ContinentCode(), &location.ContinentName(), &location.Timezone(), &location.CurrencyCode()}) {
    EXPECT_EQ(*field, "");
  }
}

// Nothing is scripted and Init is not called: a filled field alone must settle the future within
// the call.
TEST_F(DeviceLocationManagerTest, AGetterWithItsFieldSetAnswersAtOnceWithoutARequest) {
  DeviceLocationManager location(LoopbackSettings());
  location.FillInformationWithResponse(JsonNode::Parse(kParisAnswer));

  auto code = location.GetCountryCode();

  ASSERT_TRUE(code.IsResolved());
  EXPECT_EQ(code.Value(), "FR");
  // Gives a request started by mistake a few frames to reach the server before the count is read.
  StepFrames(3);
  EXPECT_EQ(server.RequestCount(), 0u);
}

// Both getters are called before any frame runs, so neither finds an address yet and each starts a
// lookup of its own. That makes two echo requests, whereas a lookup started after the address is
// known makes none.
TEST_F(DeviceLocationManagerTest, AGetterWithAnEmptyFieldLooksTheLocationUp) {
  ScriptEcho(ScriptedAnswer::Text(kAddress));
  ScriptGeo(ScriptedAnswer::Json(kParisAnswer));
  DeviceLocationManager location(LoopbackSettings());

  auto ip = location.GetIp();
  auto continent = location.GetContinentName();
  ASSERT_TRUE(PumpUntil([&] { return !ip.IsPending() && !continent.IsPending(); }));

  EXPECT_EQ(ip.Value(), kAddress);
  EXPECT_EQ(continent.Value(), "Europe");
  // Lookups are not joined: each asked for the address.
  EXPECT_EQ(server.RequestsTo(kEchoPath).size(), 2u);
}

// The answer holds a city but no timezone. The getter answers with its own field, still empty,
// rather than staying pending, and the city that did arrive is kept.
TEST_F(DeviceLocationManagerTest, AGetterWhoseLookupFailsAnswersAnEmptyText) {
  ScriptEcho(ScriptedAnswer::Text(kAddress));
  ScriptGeo(ScriptedAnswer::Json(R"({"geoplugin_city":"Paris"})"));
  DeviceLocationManager location(LoopbackSettings());

  auto timezone = location.GetTimezone();
  ASSERT_TRUE(PumpUntilSettled(timezone));

  EXPECT_EQ(timezone.Value(), "");
  EXPECT_EQ(location.ApproxCity(), "Paris");
}

// The ".invalid" domain is reserved and never resolves, so the failure needs no outside network.
// In the geo IP case the echo still answers from the loopback server, so the first stage succeeds
// and the second fails.
TEST_F(DeviceLocationManagerTest, UnreachableServicesFailWithTheTransportsText) {
  for (const Lookup& c : kLookups) {
    SCOPED_TRACE(c.name);
    ScriptEcho(ScriptedAnswer::Text(kAddress));
    capture.Clear();
    auto settings = LoopbackSettings();
    (c.echo ? settings->ipEchoUrl : settings->geoIpUrl) = "http://location-service.invalid";
    DeviceLocationManager location(settings);
    Reports reports(location);

    location.Init();
    ASSERT_TRUE(PumpUntil([&] { return !reports.statuses.empty(); }));

    EXPECT_EQ(reports.statuses, std::vector<ServiceStatus>{ServiceStatus::FAILURE});
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{c.Error("Cannot resolve destination host")});
    // In the geo IP case the failing URL carries the address in its query, so this also checks
    // that the logged transport text leaves the URL out.
    EXPECT_FALSE(AnyLineContains(kAddress));
  }
}

// Uses a limit of 2 s: nothing may be reported after 1 s, and the failure has to be there after
// 2.5 s.
TEST_F(DeviceLocationManagerTest, ASlowServiceFailsOnceItsTimeOutHasPassed) {
  for (const Lookup& c : kLookups) {
    SCOPED_TRACE(c.name);
    // The server holds its answer far beyond the test (Stop cuts the delay short); the time-out
    // runs on the engine's manual clock, so nothing here waits for real time.
    const ScriptedAnswer slow = ScriptedAnswer::Delayed(600, ScriptedAnswer::Text(kAddress));
    ScriptEcho(c.echo ? slow : ScriptedAnswer::Text(kAddress));
    ScriptGeo(c.echo ? ScriptedAnswer::Json(kParisAnswer) : ScriptedAnswer::Delayed(600, ScriptedAnswer::Json(kParisAnswer)));
    // The wait further down looks for a request on the slow path, and one recorded in the previous
    // case would end it too early.
    server.ClearRecords();
    capture.Clear();
    auto settings = LoopbackSettings();
    settings->requestTimeoutSeconds = 2;
    // The manager gets the same clock that Step moves, so stepping frames is what uses up the
    // limit.
    DeviceLocationManager location(settings, clock);
    Reports reports(location);

    location.Init();
    // Until the slow request is on the server.
    const char* slowPath = c.echo ? kEchoPath : kGeoPath;
    // Both conditions matter: in the geo IP case the echo request may be in flight first, and it
    // must not be taken for the slow one. Stepping before the slow request is out would spend time
    // it is not meant to use.
    ASSERT_TRUE(PumpUntil([&] { return server.InFlight() > 0 && !server.RequestsTo(slowPath).empty(); }));
    Step(1);
    EXPECT_TRUE(reports.statuses.empty());
    // Brings the total to 2.5 s, past the limit. The extra Step leaves one more frame for the
    // failure to reach the listener.
    Step(1.5);
    Step();

    EXPECT_EQ(reports.statuses, std::vector<ServiceStatus>{ServiceStatus::FAILURE});
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{c.Error("Request timeout")});
    EXPECT_FALSE(location.IsDataAlreadyAvailable());
  }
}

// Gives the manager a clock apart from the one Step moves. Thirty seconds of frames must then
// leave the 2 s limit untouched, and only advancing the separate clock may end the request.
TEST_F(DeviceLocationManagerTest, TheTimeOutIsRealTimeNotGameTime) {
  // A headless run steps the game clock far faster than real time passes.
  ScriptEcho(ScriptedAnswer::Delayed(600, ScriptedAnswer::Text(kAddress)));
  auto settings = LoopbackSettings();
  settings->requestTimeoutSeconds = 2;
  auto real = std::make_shared<Platform::ManualClock>();
  Platform::Engine::SetRealClock(real);  // the web layer's time-outs count on it too
  DeviceLocationManager location(settings, real);
  Reports reports(location);

  location.Init();
  ASSERT_TRUE(PumpUntil([&] { return server.InFlight() > 0; }));
  Step(30);  // half a minute of game time in no real time at all
  EXPECT_TRUE(reports.statuses.empty());

  // Moving the clock notifies nobody by itself; the Step after it runs the frame in which the
  // passed limit is noticed.
  real->Advance(2.5);
  Step();
  EXPECT_EQ(reports.statuses, std::vector<ServiceStatus>{ServiceStatus::FAILURE});
  EXPECT_TRUE(capture.Contains(LogLevel::Error,
                               "[analytics]: LocationManager - Failed to fetch device public ip : Request timeout"));
}

// A time-out settles the report but does not discard the answer. Each case holds one lookup at the
// gate, lets the limit pass, and then releases the answer.
TEST_F(DeviceLocationManagerTest, AnAnswerAfterTheTimeOutStillFillsTheFields) {
  struct Case {
    const char* name;
    bool lateEcho;
  };
  for (const Case c : {Case{"late address", true}, Case{"late location", false}}) {
    SCOPED_TRACE(c.name);
    Gate gate;
    // Handlers are installed anew in each round because they refer to that round's gate and case.
    // They wait on the server's side, so the test can go on stepping frames meanwhile.
    server.Handle(kEchoPath, [&gate, &c](const TestSupport::RecordedRequest&) {
      if (c.lateEcho) gate.Wait();
      return ScriptedAnswer::Text(kAddress);
    });
    server.Handle(kGeoPath, [&gate, &c](const TestSupport::RecordedRequest&) {
      if (!c.lateEcho) gate.Wait();
      return ScriptedAnswer::Json(kParisAnswer);
    });
    // The first case also reaches the geo path, so its record would satisfy the second case's wait
    // before the new request was made.
    server.ClearRecords();
    auto settings = LoopbackSettings();
    settings->requestTimeoutSeconds = 2;
    DeviceLocationManager location(settings, clock);
    Reports reports(location);

    location.Init();
    const char* latePath = c.lateEcho ? kEchoPath : kGeoPath;
    ASSERT_TRUE(PumpUntil([&] { return !server.RequestsTo(latePath).empty(); }));
    Step(2.5);
    ASSERT_EQ(reports.statuses, std::vector<ServiceStatus>{ServiceStatus::FAILURE});

    // In the late address case this sets off the second stage as well: the address arrives after
    // the failure was reported, and the location is still asked for. In the other case only the
    // held location answer is outstanding.
    gate.Release();
    ASSERT_TRUE(PumpUntil([&] { return location.IsDataAlreadyAvailable(); }));
    EXPECT_EQ(location.Ip(), kAddress);
    EXPECT_EQ(location.ApproxCity(), "Paris");
    EXPECT_EQ(location.CountryCode(), "FR");
    EXPECT_EQ(reports.statuses, std::vector<ServiceStatus>{ServiceStatus::FAILURE}) << "reported once";
  }
}

// Destroys the manager with two lookups under way, one from the getter and one from Init. The
// getter's future must still settle, with an empty text, so that nobody waits on it forever.
TEST_F(DeviceLocationManagerTest, AnswersArrivingAfterTheManagerIsGoneAreIgnored) {
  ScriptEcho(ScriptedAnswer::Text(kAddress));
  ScriptGeo(ScriptedAnswer::Json(kParisAnswer));
  // Held by pointer so that the test chooses the moment of destruction, before any frame has run.
  auto location = std::make_unique<DeviceLocationManager>(LoopbackSettings());
  auto city = location->GetApproxCity();
  location->Init();
  location.reset();

  ASSERT_TRUE(PumpUntilSettled(city));
  EXPECT_EQ(city.Value(), "");
}

}  // namespace
