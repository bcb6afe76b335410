/*
 * Runs the GET, POST and download calls of WebRequest against a loopback server and checks both
 * what was sent and how the promise settles. Each test scripts an answer for a path, starts the
 * call, pumps frames until the promise is settled, and only then reads its value or error. The
 * calls differ in what they take for a failure: a GET resolves with the body at any HTTP status,
 * while a POST or a text download rejects an error status. The query string tests at the end need
 * no server, as BuildQueryString only works on text.
 */
#include "backoffice/http/WebRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backoffice/http/FormFile.h"
#include "backoffice/http/HttpStatusError.h"
#include "platform/Engine.h"
#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/WebError.h"
#include "tests/backoffice/http/HttpTest.h"
#include "tests/support/LoopbackServer.h"

namespace {

using Platform::JsonNode;
using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Services::DevTools::Request::FormFile;
using Selvik::Tools::NET::HttpStatusError;
using Selvik::Tools::NET::WebRequest;
using TestSupport::LoopbackServer;
using TestSupport::ScriptedAnswer;
using TestSupport::TextPairs;
using WebRequestTest = HttpTest;

// Gives the HTTP status carried by the error, or 0 if it is of another type, for instance a
// WebError where no answer came at all. The pointer must not be null, so it is called only after
// the promise is known to be rejected.
int StatusOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const HttpStatusError& e) {
    return e.Status();
  } catch (...) {
    return 0;
  }
}

// The tutorial: a GET to a loopback server, its JSON answer delivered on the main thread.
TEST_F(WebRequestTest, GetResolvesWithTheParsedBodyOnTheMainThread) {
  LoopbackServer server;
  server.Script("/json/", ScriptedAnswer::Json(R"({"countryCode":"FR"})"));

  auto answer = WebRequest::GetRequest(server.Url("/json/"));
  // Starts as false, so the check below also fails if the callback is not run at all.
  bool onMainThread = false;
  answer.Then([&](const JsonNode&) { onMainThread = Platform::Engine::IsMainThread(); });
  EXPECT_TRUE(answer.IsPending());  // never inside the call
  ASSERT_TRUE(PumpUntilSettled(answer));

  ASSERT_TRUE(answer.IsResolved()) << Describe(answer.Error());
  EXPECT_EQ(answer.Value()["countryCode"].Value(), "FR");
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(server.Requests().at(0).method, "GET");
}

TEST_F(WebRequestTest, GetAnswersWithTheBodyWhateverTheStatus) {
  LoopbackServer server;
  // The 404 must not turn into a rejection: the JSON error body is what the caller gets to see.
  server.Script("/missing", ScriptedAnswer::Json(R"({"error":"not here"})", 404));
  server.Script("/page", ScriptedAnswer::Text("<html></html>", 200, "text/html"));

  auto missing = WebRequest::GetRequest(server.Url("/missing"));
  auto page = WebRequest::GetRequest(server.Url("/page"));
  ASSERT_TRUE(PumpUntil([&] { return !missing.IsPending() && !page.IsPending(); }));

  ASSERT_TRUE(missing.IsResolved()) << Describe(missing.Error());
  EXPECT_EQ(missing.Value()["error"].Value(), "not here");
  ASSERT_TRUE(page.IsResolved()) << Describe(page.Error());
  EXPECT_TRUE(page.Value().IsAbsent());  // not JSON
}

TEST_F(WebRequestTest, GetWithoutAnAnswerLogsTheErrorTextAndRejectsWithIt) {
  LogCapture capture;
  // The top-level domain .invalid is reserved so that it does not resolve, which makes this
  // failure repeatable without a server.
  auto answer = WebRequest::GetRequest("https://geo.invalid/json/");
  ASSERT_TRUE(PumpUntilSettled(answer));

  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(Describe(answer.Error()), "WebError: Cannot resolve destination host");
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[shell]: Cannot resolve destination host"));
}

TEST_F(WebRequestTest, PostSendsEachParameterAsATextFieldInOrder) {
  LoopbackServer server;
  server.Script("/api/route", ScriptedAnswer::Json(R"({"status":1})"));

  auto answer = WebRequest::PostRequest(
      server.Url("/api/route"),
      JsonNode::Parse(R"({"a":1,"b":true,"c":{"d":"e"},"list":[1,"x"],"text":"x y&z=1","half":0.5,"empty":""})"));
  ASSERT_TRUE(PumpUntilSettled(answer));

  ASSERT_TRUE(answer.IsResolved()) << Describe(answer.Error());
  EXPECT_EQ(answer.Value()["status"].AsInt(), 1);
  auto seen = server.Requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
  // Nested objects and lists travel as compact JSON text inside one field, and the number and the
  // boolean as their JSON spelling. The blank, "&" and "=" in "text" must survive form encoding
  // and come back as one value, and an empty text still gets its field.
  const TextPairs fields = {{"a", "1"},           {"b", "true"},        {"c", R"({"d":"e"})"}, {"list", R"([1,"x"])"},
                            {"text", "x y&z=1"}, {"half", "0.5"},      {"empty", ""}};
  EXPECT_EQ(seen.fields, fields);
}

TEST_F(WebRequestTest, PostWithoutParametersSendsTheOneFieldFillEmpty) {
  LoopbackServer server;
  // An absent node, a JSON null and an object without members all count as "no parameters". The
  // null is accepted here as the whole argument, whereas a null member inside an object is
  // refused.
  const std::vector<JsonNode> cases = {JsonNode(), JsonNode::Null(), JsonNode::Object()};
  for (const auto& parameters : cases) {
    SCOPED_TRACE(parameters.ToString());
    // Records are cleared for each case so that the count of 1 and the entry at index 0 belong to
    // this post alone.
    server.ClearRecords();
    auto answer = WebRequest::PostRequest(server.Url("/api/ping"), parameters);
    ASSERT_TRUE(PumpUntilSettled(answer));
    ASSERT_EQ(server.RequestCount(), 1u);
    const TextPairs fields = {{"Fill", "Empty"}};
    EXPECT_EQ(server.Requests()[0].fields, fields);
  }
}

TEST_F(WebRequestTest, PostWithAFileSendsItAsTheMultipartFieldFile) {
  LoopbackServer server;
  server.Script("/api/upload", ScriptedAnswer::Json(R"({"status":1})"));
  // The bytes include a zero and a line break, which would be cut short or altered if the file
  // were handled as text.
  auto file = std::make_shared<FormFile>(FormFile::ByteArray{0x89, 'P', 'N', 'G', 0, '\r', '\n'}, "icon.png");

  auto answer = WebRequest::PostRequest(server.Url("/api/upload"), JsonNode::Parse(R"({"slug":"golf"})"), 10, file);
  ASSERT_TRUE(PumpUntilSettled(answer));

  ASSERT_TRUE(answer.IsResolved()) << Describe(answer.Error());
  auto seen = server.Requests().at(0);
  // With start position 0, rfind matches only at the beginning of the text. The boundary after the
  // prefix is left open, since the test has no say in it.
  EXPECT_EQ(seen.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  const TextPairs fields = {{"slug", "golf"}};
  EXPECT_EQ(seen.fields, fields);
  ASSERT_NE(seen.File("file"), nullptr);
  EXPECT_EQ(seen.File("file")->fileName, "icon.png");
  // The test hands over only bytes and a file name, so the content type has to be worked out from
  // those.
  EXPECT_EQ(seen.File("file")->contentType, "image/png");
  // The length 7 is given because the literal holds a zero byte; without it the expected text
  // would end after "PNG".
  EXPECT_EQ(seen.File("file")->bytes, std::string("\x89PNG\0\r\n", 7));
}

TEST_F(WebRequestTest, PostWithAnErrorStatusRejectsEvenWithAnEnvelopeBody) {
  LoopbackServer server;
  // The body looks like the successful answers of the other tests, so only the HTTP status 500 can
  // cause the rejection.
  server.Script("/api/route", ScriptedAnswer::Json(R"({"status":1,"data":{}})", 500));

  auto answer = WebRequest::PostRequest(server.Url("/api/route"));
  ASSERT_TRUE(PumpUntilSettled(answer));

  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(Describe(answer.Error()), "HttpStatusError: HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(StatusOf(answer.Error()), 500);
}

// The address has no host behind it, so the failure comes from name resolution. The exact wording
// matters beyond the log, as the offline pool compares it.
TEST_F(WebRequestTest, PostToAnUnresolvableHostRejectsWithTheTextTheOfflinePoolKeysOn) {
  auto answer = WebRequest::PostRequest("https://backoffice.invalid/api/route", JsonNode::Parse(R"({"a":1})"));
  ASSERT_TRUE(PumpUntilSettled(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(Describe(answer.Error()), "WebError: Cannot resolve destination host");
}

// Bad input is refused before anything is sent, and the refusal settles like an answer: on the
// main thread in a later frame, never inside the call (a throw would escape the caller's chain).
TEST_F(WebRequestTest, PostRefusesWhatItCannotSendWithoutSendingAnything) {
  LoopbackServer server;
  struct Case {
    std::string name;
    JsonNode parameters;
    std::shared_ptr<const FormFile> file;
    std::string error;
  };
  LogCapture quiet;  // the unreadable file logs its own line
  // Each case has a single fault. The unreadable file, for example, comes with an empty object,
  // which would be accepted by itself, so the error can only stem from the file.
  const std::vector<Case> cases = {
      {"null member", JsonNode::Parse(R"({"a":1,"b":null})"), nullptr,
       "invalid_argument: The parameter 'b' is null; a form field needs a text. The post was not sent."},
      {"array", JsonNode::Parse("[1,2]"), nullptr, "invalid_argument: The parameters of a post must be a JSON object."},
      {"text", JsonNode("a=1"), nullptr, "invalid_argument: The parameters of a post must be a JSON object."},
      {"unreadable file", JsonNode::Object(),
       std::make_shared<FormFile>(FormFile::FromPath("/nonexistent/folder/logs.json")),
       "invalid_argument: The file '/nonexistent/folder/logs.json' could not be read; the post was not sent."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::Promise<JsonNode> answer;
    // The promise is declared outside the macro so that it can still be examined after the call.
    EXPECT_NO_THROW(answer = WebRequest::PostRequest(server.Url("/api/route"), c.parameters, 5, c.file));
    EXPECT_TRUE(answer.IsPending());
    // A single frame is enough, since no network is involved in a refusal.
    Step();
    ASSERT_TRUE(answer.IsRejected());
    EXPECT_EQ(Describe(answer.Error()), c.error);
  }
  // Checked after the loop, so it covers all the cases together.
  EXPECT_EQ(server.RequestCount(), 0u);
}

// The server holds its answer far beyond the test; the post gives up once 1 s has passed on
// the engine clock. A time-out handed on as milliseconds (1000 "seconds") would still wait.
TEST_F(WebRequestTest, PostTimeoutIsInWholeSeconds) {
  LoopbackServer server;
  server.Script("/slow", ScriptedAnswer::Delayed(600));
  auto answer = WebRequest::PostRequest(server.Url("/slow"), JsonNode::Object(), 1);
  // Frames of 0 seconds let the request reach the server while the engine clock stands still.
  // Without that, the wait would use up part of the 1 s and the steps below would no longer add
  // up: 0.9 s is still inside the limit, 0.9 + 0.2 = 1.1 s is past it.
  ASSERT_TRUE(PumpUntil([&] { return server.InFlight() > 0; }, kNetworkCap, /*frameSeconds=*/0));
  Step(0.9);
  EXPECT_TRUE(answer.IsPending());
  Step(0.2);
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(Describe(answer.Error()), "WebError: Request timeout");
}

TEST_F(WebRequestTest, TextDownloadResolvesWithTheBodyAndRejectsAnErrorStatus) {
  LoopbackServer server;
  // The line break in the body shows that the text is delivered without being altered or cut at
  // the first line.
  server.Script("/file.txt", ScriptedAnswer::Text("line 1\nline 2"));
  server.Script("/gone.txt", ScriptedAnswer::Text("gone", 404));

  auto text = WebRequest::DownloadTextFile(server.Url("/file.txt"));
  auto gone = WebRequest::DownloadTextFile(server.Url("/gone.txt"));
  ASSERT_TRUE(PumpUntil([&] { return !text.IsPending() && !gone.IsPending(); }));

  ASSERT_TRUE(text.IsResolved()) << Describe(text.Error());
  EXPECT_EQ(text.Value(), "line 1\nline 2");
  ASSERT_TRUE(gone.IsRejected());
  // The body "gone" does not appear in the error; its text is made from the status line.
  EXPECT_EQ(Describe(gone.Error()), "HttpStatusError: HTTP/1.1 404 Not Found");
}

TEST_F(WebRequestTest, JsonDownloadLogsTheContentWithSecretsMaskedAndResolvesWithTheObject) {
  LoopbackServer server;
  server.Script("/config.json", ScriptedAnswer::Json(R"({"name":"golf","api":{"token":"abc123"}})"));
  LogCapture capture;

  auto json = WebRequest::DownloadJSON(server.Url("/config.json"));
  ASSERT_TRUE(PumpUntilSettled(json));

  ASSERT_TRUE(json.IsResolved()) << Describe(json.Error());
  EXPECT_EQ(json.Value()["api"]["token"].Value(), "abc123");  // the caller gets it as it came
  EXPECT_TRUE(capture.Contains(LogLevel::Info, R"([web]: Content : {"name":"golf","api":{"token":"***"}})"));
  // Finding the masked line is not enough, because a second line could still show the raw token.
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "abc123"));
}

TEST_F(WebRequestTest, JsonDownloadRejectsTextThatIsNotAJsonObject) {
  LoopbackServer server;
  // One text breaks off in the middle and the other is valid JSON with a list at the top. Both end
  // in the same error, so a caller that gets a value can count on an object.
  server.Script("/broken.json", ScriptedAnswer::Text("{\"a\":"));
  server.Script("/list.json", ScriptedAnswer::Json("[1,2]"));
  LogCapture capture;
  for (const std::string path : {"/broken.json", "/list.json"}) {
    SCOPED_TRACE(path);
    auto json = WebRequest::DownloadJSON(server.Url(path));
    ASSERT_TRUE(PumpUntilSettled(json));
    ASSERT_TRUE(json.IsRejected());
    EXPECT_EQ(Describe(json.Error()), "exception: Can't parse content at url : " + server.Url(path));
  }
}

TEST(WebRequestQueryString, PairsAreEncodedAndJoinedToTheUrl) {
  struct Case {
    std::string url;
    std::string query;
    std::string result;
  };
  // The separator depends on how the URL ends: "?" if it has no query yet, "&" after an existing
  // pair, and nothing after a trailing "?" or "&". A fragment stays last, so c#top with a=1
  // becomes c?a=1#top. An empty object adds no "?" at all. A null member gives "none=" with an
  // empty value, where a post would refuse it.
  const std::vector<Case> cases = {
      {"https://t.example/c", R"({"campaign":"x","adgroup":"y"})", "https://t.example/c?campaign=x&adgroup=y"},
      {"https://t.example/c?k=v", R"({"campaign":"x","adgroup":"y"})", "https://t.example/c?k=v&campaign=x&adgroup=y"},
      {"https://t.example/c", "{}", "https://t.example/c"},
      {"https://t.example/c?", R"({"a":"1"})", "https://t.example/c?a=1"},
      {"https://t.example/c?k=v&", R"({"a":"1"})", "https://t.example/c?k=v&a=1"},
      {"https://t.example/c#top", R"({"a":"1"})", "https://t.example/c?a=1#top"},
      {"https://t.example/c", R"({"name":"a b&c=d","n":3,"f":1.5,"ok":false,"none":null})",
       "https://t.example/c?name=a%20b%26c%3Dd&n=3&f=1.5&ok=false&none="},
      {"https://t.example/c", R"({"sub id":"é/?"})", "https://t.example/c?sub%20id=%C3%A9%2F%3F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " " + c.query);
    // Keys are encoded as well as values, as "sub id" turning into "sub%20id" shows.
    EXPECT_EQ(WebRequest::BuildQueryString(c.url, JsonNode::Parse(c.query)), c.result);
  }
  EXPECT_EQ(WebRequest::BuildQueryString("https://t.example/c", JsonNode()), "https://t.example/c");
}

// The ftp address is absolute too, so the scheme is part of the rule. The refusal is thrown
// straight at the caller, because BuildQueryString returns a text and has no promise to reject.
TEST(WebRequestQueryString, TextThatIsNotAnAbsoluteUrlIsRefused) {
  for (const std::string url : {"", "/relative/path", "t.example/c", "ftp://t.example/c", "not a url"}) {
    SCOPED_TRACE(url);
    EXPECT_THROW(WebRequest::BuildQueryString(url, JsonNode::Parse(R"({"a":"1"})")), std::invalid_argument);
  }
}

}  // namespace
