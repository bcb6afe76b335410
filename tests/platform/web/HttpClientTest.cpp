/*
 * Runs the process-wide HttpClient against a loopback server inside the test process and checks
 * both what the caller gets back and what arrived at the server. A test scripts answers by path,
 * calls Send, waits for the returned promise to settle and then reads its value or its error.
 * Continuations run on a thread other than the caller's, so what they share with a test is atomic,
 * under a mutex or captured by value. The limit on requests in flight is shared by the whole
 * process, so the fixtures put it back after each test.
 */
#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Web.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SelfSignedTlsServer.h"
#include "tests/support/WebFixture.h"

namespace {

using namespace Platform;
using TestSupport::LoopbackServer;
using TestSupport::ScriptedAnswer;

// The body goes through HttpContent::Text, so the request is labelled text/plain even though it
// holds JSON; PostIsAnsweredOnTheWorkerThread checks for just that label. The time-out keeps its
// default unless the test sets timeoutSeconds afterwards.
HttpRequest JsonPost(std::string url, std::string json) {
  return HttpRequest{.method = "POST", .url = std::move(url), .content = HttpContent::Text(std::move(json))};
}

// The client is one per process: every test leaves it as it found it.
class HttpClientTest : public ::testing::Test {
 protected:
  // GoogleTest calls this even when an ASSERT_ has left the test body early, so a limit of 1 set
  // by one test cannot carry over into the next.
  void TearDown() override { HttpClient::SetMaxInFlight(HttpClient::kDefaultMaxInFlight); }
};

TEST_F(HttpClientTest, PostIsAnsweredOnTheWorkerThread) {
  LoopbackServer server;
  ScriptedAnswer created = ScriptedAnswer::Json(R"({"messageIds":["1"]})", 201);
  created.headers = {{"X-Trace", "t1"}};
  server.Script("/publish", created);

  HttpRequest request = JsonPost(server.Url("/publish"), R"({"messages":[]})");
  request.headers.Add("Authorization", "Bearer token");
  request.headers.Add("Accept", "application/json");
  const auto caller = std::this_thread::get_id();
  // Written by the continuation on another thread and read here, hence atomic.
  std::atomic<bool> onWorker{false};
  auto answer = HttpClient::Send(request);
  answer.Then([&](const HttpResponse&) { onWorker = std::this_thread::get_id() != caller; });
  ASSERT_TRUE(AwaitSettled(answer));

  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  EXPECT_EQ(answer.Value().status, 201);
  EXPECT_EQ(answer.Value().StatusName(), "Created");
  // For 201 the name and the phrase are the same word; 500 in the next test is where they differ,
  // "InternalServerError" against "Internal Server Error".
  EXPECT_EQ(answer.Value().reasonPhrase, "Created");
  EXPECT_EQ(answer.Value().body, R"({"messageIds":["1"]})");
  EXPECT_EQ(answer.Value().headers.Get("X-Trace"), "t1");
  EXPECT_TRUE(onWorker);

  auto seen = server.Requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, R"({"messages":[]})");
  EXPECT_EQ(seen.Header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(seen.Header("Authorization"), "Bearer token");
  EXPECT_EQ(seen.Header("Accept"), "application/json");
  EXPECT_FALSE(seen.HasHeader("User-Agent"));  // only what the request carries and HTTP needs
  EXPECT_FALSE(seen.HasHeader("Connection"));   // HTTP/1.1: kept alive
}

// An HTTP error status resolves the promise, because the server did answer. Rejection is for
// requests that got no usable answer, so a caller has to look at IsSuccess or the status as well
// as at the promise.
TEST_F(HttpClientTest, ErrorStatusIsAnAnswerWithItsNameAndReasonPhrase) {
  LoopbackServer server;
  server.Script("/token", ScriptedAnswer::Json(R"({"error":"invalid_grant"})", 500));
  auto answer = HttpClient::Send(JsonPost(server.Url("/token"), "{}"));
  ASSERT_TRUE(AwaitSettled(answer));
  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  EXPECT_EQ(answer.Value().status, 500);
  EXPECT_EQ(answer.Value().StatusName(), "InternalServerError");
  EXPECT_EQ(answer.Value().reasonPhrase, "Internal Server Error");
  EXPECT_FALSE(answer.Value().IsSuccess());
}

TEST_F(HttpClientTest, SequentialRequestsReuseOneConnection) {
  LoopbackServer server;
  server.Script("/publish", ScriptedAnswer::Json("{}"));
  // Each answer is awaited before the next Send, so no two requests overlap and a single
  // kept-alive connection can carry all five.
  for (int i = 0; i < 5; ++i) {
    auto answer = HttpClient::Send(JsonPost(server.Url("/publish"), std::to_string(i)));
    ASSERT_TRUE(AwaitSettled(answer));
    ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  }
  EXPECT_EQ(server.RequestCount(), 5u);
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST_F(HttpClientTest, OneAtATimeSendsInOrderAndNeverOverlaps) {
  LoopbackServer server;
  server.Handle("/publish", [](const TestSupport::RecordedRequest& request) {
    // The 20 ms delay keeps a request open long enough for an overlap to show up in MaxInFlight.
    // Echoing the body lets the order of completion be read from the answers.
    return ScriptedAnswer::Delayed(0.02, ScriptedAnswer::Json(request.body));
  });
  // Has to come before the first Send: with one slot, the seven later requests wait in the
  // client's queue while the first is open.
  HttpClient::SetMaxInFlight(1);
  std::mutex mutex;
  std::vector<std::string> completed;
  std::vector<Promise<HttpResponse>> answers;
  for (int i = 0; i < 8; ++i) {
    answers.push_back(HttpClient::Send(JsonPost(server.Url("/publish"), std::to_string(i))));
    // Continuations may run while this loop is still sending, so the vector they fill is guarded
    // by the mutex.
    answers.back().Then([&](const HttpResponse& r) {
      std::lock_guard lock(mutex);
      completed.push_back(r.body);
    });
  }
  auto all = Promise<HttpResponse>::All(answers);
  ASSERT_TRUE(AwaitSettled(all));
  ASSERT_TRUE(all.IsResolved()) << ErrorText(all.Error());

  // Two orders are compared with the order of the Send calls: the one in which the server received
  // the bodies and the one in which the answers completed.
  const std::vector<std::string> inOrder = {"0", "1", "2", "3", "4", "5", "6", "7"};
  std::vector<std::string> sent;
  for (const auto& request : server.Requests()) sent.push_back(request.body);
  EXPECT_EQ(sent, inOrder);
  std::lock_guard lock(mutex);
  EXPECT_EQ(completed, inOrder);
  EXPECT_EQ(server.MaxInFlight(), 1);
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST_F(HttpClientTest, MultipartFormCarriesItsTextPartsAndFile) {
  LoopbackServer server;
  server.Script("/api/chat.postMessage", ScriptedAnswer::Json(R"({"ok":true,"ts":"1.2"})"));
  FormData form;
  form.AddField("as_user", "true");
  form.AddField("text", "logs\nline 2");
  // The length is given because a string built from the literal alone would end at the NUL and
  // hold just "a"; all three bytes have to arrive.
  form.AddFile("file", "logs.txt", std::string("a\0b", 3), "text/plain");
  auto answer = HttpClient::Send({.method = "POST", .url = server.Url("/api/chat.postMessage"),
                                  .content = HttpContent::Multipart(form)});
  ASSERT_TRUE(AwaitSettled(answer));
  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  auto seen = server.Requests().at(0);
  const TestSupport::TextPairs fields = {{"as_user", "true"}, {"text", "logs\nline 2"}};
  EXPECT_EQ(seen.fields, fields);
  ASSERT_NE(seen.File("file"), nullptr);
  EXPECT_EQ(seen.File("file")->bytes, std::string("a\0b", 3));
}

TEST_F(HttpClientTest, UrlEncodedFormAndOtherMethodsAreSent) {
  LoopbackServer server;
  FormData grant;
  grant.AddField("grant_type", "urn:ietf:params:oauth:grant-type:jwt-bearer");
  grant.AddField("assertion", "a.b.c");
  auto post = HttpClient::Send({.method = "POST", .url = server.Url("/token"), .content = HttpContent::FormUrlEncoded(grant)});
  // No method is set, so this also checks that a request goes out as GET by default.
  auto get = HttpClient::Send({.url = server.Url("/json/1.2.3.4")});
  auto remove = HttpClient::Send({.method = "DELETE", .url = server.Url("/item")});
  // Nothing is scripted for these paths, so the answers themselves are not looked at; what counts
  // is what the server recorded.
  ASSERT_TRUE(AwaitSettled(Promise<HttpResponse>::All({post, get, remove})));
  ASSERT_EQ(server.RequestCount(), 3u);
  // The three requests were sent without waiting for each other, so they may arrive in any order
  // and are told apart by path.
  for (const auto& seen : server.Requests()) {
    if (seen.path == "/token") {
      EXPECT_EQ(seen.Field("grant_type"), "urn:ietf:params:oauth:grant-type:jwt-bearer");
      EXPECT_EQ(seen.Field("assertion"), "a.b.c");
    } else if (seen.path == "/json/1.2.3.4") {
      EXPECT_EQ(seen.method, "GET");
    } else {
      EXPECT_EQ(seen.method, "DELETE");
    }
  }
}

// Time-outs run on the engine clock, which a frame hands to the worker: the server holds its
// answer far beyond the test (Stop cuts the delay short), and the slow request gives up once
// 30 s have passed on the manual clock, not before; the one queued behind it goes out then.
class HttpClientClockTest : public EngineTest {
 protected:
  // The override replaces the base version, so it has to call EngineTest::TearDown itself.
  void TearDown() override {
    HttpClient::SetMaxInFlight(HttpClient::kDefaultMaxInFlight);
    EngineTest::TearDown();
  }
};

TEST_F(HttpClientClockTest, RequestGivesUpAfterItsTimeoutAndTheNextOneIsStillSent) {
  LoopbackServer server;
  server.Script("/slow", ScriptedAnswer::Delayed(600));
  server.Script("/fast", ScriptedAnswer::Json(R"({"fast":1})"));
  // With one slot the second request cannot leave until the first gives its slot up, so an answer
  // to the second shows that the time-out freed it.
  HttpClient::SetMaxInFlight(1);
  HttpRequest slow = JsonPost(server.Url("/slow"), "{}");
  slow.timeoutSeconds = 30;  // longer than the test waits for anything in real time
  auto first = HttpClient::Send(slow);
  auto second = HttpClient::Send(JsonPost(server.Url("/fast"), "{}"));
  // The slow request has to be at the server before the clock moves, so that the steps below count
  // against a request already under way.
  ASSERT_TRUE(server.WaitForRequests(1, kNetworkCap));
  // 29.9 s is just short of the 30 s limit; the further 0.2 s makes 30.1 s and passes it.
  Step(29.9);
  EXPECT_TRUE(first.IsPending());
  EXPECT_EQ(server.RequestCount(), 1u);
  Step(0.2);
  // Waiting for the second is enough for both, since it is sent after the first has given up.
  ASSERT_TRUE(AwaitSettled(second));
  ASSERT_TRUE(first.IsRejected());
  EXPECT_EQ(ErrorText(first.Error()), "Request timeout");
  ASSERT_TRUE(second.IsResolved()) << ErrorText(second.Error());
  EXPECT_EQ(second.Value().body, R"({"fast":1})");
}

TEST_F(HttpClientTest, RedirectChainNeverReturnsToHttpOnceItReachedHttps) {
  LoopbackServer plain;
  SelfSignedTlsServer secure;
  // Makes the self-signed certificate acceptable, so the climb to https can succeed and the
  // rejections below come from the redirect rule instead of the certificate.
  ScopedTrustedRoots trust(secure.CertificatePem());
  ScriptedAnswer toSecureFinal = ScriptedAnswer::Text("", 302);
  toSecureFinal.headers = {{"Location", secure.Url("/final")}};
  ScriptedAnswer toSecureDown = ScriptedAnswer::Text("", 307);
  toSecureDown.headers = {{"Location", secure.Url("/down")}};
  plain.Script("/up", toSecureFinal);
  plain.Script("/up-and-down", toSecureDown);
  // The forbidden target has an answer ready, so a hop that went through would succeed and be
  // recorded.
  plain.Script("/final", ScriptedAnswer::Json("{}"));
  secure.Redirect("/down", plain.Url("/final"), 307);

  auto climbed = HttpClient::Send(JsonPost(plain.Url("/up"), "{}"));
  ASSERT_TRUE(AwaitSettled(climbed));
  ASSERT_TRUE(climbed.IsResolved()) << ErrorText(climbed.Error());
  // The answer's url is the address the chain ended at, not the one that was asked for.
  EXPECT_EQ(climbed.Value().url, secure.Url("/final"));

  // 307 would send the body again: it must not reach the http host.
  for (const std::string& url : {plain.Url("/up-and-down"), secure.Url("/down")}) {
    SCOPED_TRACE(url);
    // From the plain server the chain runs http, https, http; from the secure one it runs https,
    // http. Both have to stop before the last hop.
    auto answer = HttpClient::Send(JsonPost(url, R"({"secret":"s"})"));
    ASSERT_TRUE(AwaitSettled(answer));
    ASSERT_TRUE(answer.IsRejected());
    EXPECT_EQ(ErrorText(answer.Error()), WebError::kInsecureRedirect);
    EXPECT_TRUE(plain.RequestsTo("/final").empty());
  }
}

TEST_F(HttpClientTest, FailuresRejectWithTheirFixedTexts) {
  std::string closedPort;
  {
    // The server is destroyed at the end of this block, which leaves a port that was in use a
    // moment ago and now has no listener.
    LoopbackServer gone;
    closedPort = gone.Url("/x");
  }
  struct Case {
    std::string url;
    std::string text;
  };
  // The three rows fail at successive stages: at connecting after a name lookup that cannot
  // succeed, since .invalid is a reserved top-level domain; at the connection itself; and at
  // parsing, where the text quotes the input.
  const std::vector<Case> cases = {
      {"https://pubsub.invalid/v1/publish", "Cannot resolve destination host"},
      {closedPort, "Cannot connect to destination host"},
      {"not a url", "Invalid URL 'not a url'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto answer = HttpClient::Send(JsonPost(c.url, "{}"));
    ASSERT_TRUE(AwaitSettled(answer));
    ASSERT_TRUE(answer.IsRejected());
    EXPECT_EQ(ErrorText(answer.Error()), c.text);
  }
}

TEST_F(HttpClientTest, ShutdownWhileInFlightRejectsAtOnceAndTheClientStartsAgain) {
  LoopbackServer server;
  server.Script("/hung", ScriptedAnswer::Delayed(60));
  server.Script("/ok", ScriptedAnswer::Json("{}"));
  HttpClient::SetMaxInFlight(1);
  auto inFlight = HttpClient::Send(JsonPost(server.Url("/hung"), "{}"));
  auto queued = HttpClient::Send(JsonPost(server.Url("/ok"), "{}"));
  // Makes sure the first request is really in flight, so that Shutdown meets one open request and
  // one queued behind it.
  ASSERT_TRUE(server.WaitForRequests(1, kNetworkCap));

  HttpClient::Shutdown();  // returns without waiting for the hung answer
  // There is no wait before this check: both promises must already be rejected when Shutdown
  // returns.
  ASSERT_TRUE(inFlight.IsRejected());
  EXPECT_EQ(ErrorText(inFlight.Error()), "HTTP client shut down");
  ASSERT_TRUE(queued.IsRejected());
  EXPECT_EQ(ErrorText(queued.Error()), "HTTP client shut down");
  EXPECT_EQ(HttpClient::Pending(), 0u);
  // Still 1, so the queued request was rejected without being sent.
  EXPECT_EQ(server.RequestCount(), 1u);

  // No separate start call is needed: the next Send brings the client back.
  auto again = HttpClient::Send(JsonPost(server.Url("/ok"), "{}"));
  ASSERT_TRUE(AwaitSettled(again));
  EXPECT_TRUE(again.IsResolved()) << ErrorText(again.Error());
}

// std::exit does not unwind the stack, so static destruction runs while the server and both
// requests are still alive. Teardown that waited for the hung answers would hold the process for
// up to 60 s.
TEST(HttpClientDeathTest, ProcessExitsAtOnceWithARequestInFlight) {
  // In this style the child runs the test binary afresh instead of carrying on from a bare fork,
  // which matters in a process that uses threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code 3 means the server had seen both requests when the process ended; 4 means the loop
  // used up its 1000 rounds first, and the test fails.
  EXPECT_EXIT(
      {
        LoopbackServer server;
        server.Script("/hung", ScriptedAnswer::Delayed(60));
        HttpClient::Send(JsonPost(server.Url("/hung"), "{}"));
        WebRequests::Get(server.Url("/hung"));
        for (int frame = 0; frame < 1000 && server.RequestCount() < 2; ++frame) {
          // The WebRequests transfer moves forward as frames are pumped, so the child pumps until
          // both requests have arrived.
          WebRequests::WaitForActivity(0.01);
          WebRequests::Pump();
        }
        std::exit(server.RequestCount() == 2 ? 3 : 4);  // the server and both requests still live
      },
      ::testing::ExitedWithCode(3), "");
}

TEST_F(HttpClientTest, ContinuationMaySendTheNextRequest) {
  LoopbackServer server;
  server.Script("/token", ScriptedAnswer::Json(R"({"access_token":"t"})"));
  server.Script("/publish", ScriptedAnswer::Json(R"({"published":true})"));
  // Settled by the inner continuation through a captured copy. Copies share one state, so
  // resolving the copy settles the promise awaited below.
  Promise<HttpResponse> published;
  const std::string publishUrl = server.Url("/publish");
  // This continuation runs on the client's own thread, so the inner Send must return without
  // waiting for its answer. If either request failed, nothing would resolve the outer promise and
  // the wait below would fail the test.
  HttpClient::Send(JsonPost(server.Url("/token"), "{}")).Then([published, publishUrl](const HttpResponse&) {
    HttpClient::Send(JsonPost(publishUrl, "{}")).Then([published](const HttpResponse& r) { published.Resolve(r); });
  });
  ASSERT_TRUE(AwaitSettled(published));
  EXPECT_EQ(published.Value().body, R"({"published":true})");
}

}  // namespace
