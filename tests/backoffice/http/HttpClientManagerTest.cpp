/*
 * Sends posts through the HTTP client manager to a loopback server and checks both ends: the
 * promise the caller holds and the requests the server recorded. Posts wait in a queue that sends
 * one at a time, and answers arrive while the main thread steps frames, so a test pumps before it
 * reads one. An error status is still an answer, a post that got none resolves with an empty
 * Answer and an error in the log, and an endpoint that is not an absolute http(s) URL rejects. The
 * manager is a single shared instance, which the fixture shuts down after each of its tests.
 */
#include "backoffice/http/HttpClientManager.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/runtime/MainThreadExecutor.h"
#include "platform/Engine.h"
#include "platform/FormData.h"
#include "platform/HttpContent.h"
#include "platform/HttpUrl.h"
#include "platform/Log.h"
#include "tests/backoffice/http/HttpTest.h"
#include "tests/support/LoopbackServer.h"

namespace {

using Platform::HttpHeaders;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::Promise;
using Selvik::HTTPClient::Manager::HttpClientManager;
using TestSupport::LoopbackServer;
using TestSupport::RecordedRequest;
using TestSupport::ScriptedAnswer;
using Answer = HttpClientManager::Answer;
using HttpClientManagerTest = HttpTest;

HttpClientManager& Manager() { return HttpClientManager::Instance(); }

// The tutorial: the analytics publisher's post, answered on the main thread.
TEST_F(HttpClientManagerTest, JsonPostCompletesOnTheMainThreadWithTheAnswer) {
  LoopbackServer server;
  server.Script("/v1/topics/user_event:publish", ScriptedAnswer::Json(R"({"messageIds":["1"]})"));

  // This set starts empty: with Authorization added, its size is expected to be 1 at the end.
  HttpHeaders headers = HttpClientManager::RequestHeaders();
  headers.Set("Authorization", "Bearer t-1");
  auto answer = Manager().PostJsonAsync(server.Url("/v1/topics/user_event:publish"), R"({"messages":[]})", headers);
  bool onMainThread = false;
  // Attached before any frame is pumped, so it runs when the answer arrives and records the thread
  // that delivers it.
  answer.Then([&](const Answer&) { onMainThread = Platform::Engine::IsMainThread(); });
  ASSERT_TRUE(PumpUntilSettled(answer));

  ASSERT_TRUE(answer.IsResolved()) << Describe(answer.Error());
  ASSERT_TRUE(answer.Value().has_value());
  EXPECT_EQ(answer.Value()->status, 200);
  EXPECT_EQ(answer.Value()->body, R"({"messageIds":["1"]})");
  EXPECT_TRUE(onMainThread);

  auto seen = server.Requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, R"({"messages":[]})");
  // The body is labelled as plain text although it holds JSON; JSON is named in the Accept header
  // alone. Changing the content type changes what servers receive and fails here.
  EXPECT_EQ(seen.Header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(seen.Header("Accept"), "application/json");
  EXPECT_EQ(seen.Header("Authorization"), "Bearer t-1");
  // The Accept header went on a copy: the caller's set is as it was.
  EXPECT_EQ(headers.Size(), 1u);
  EXPECT_FALSE(headers.Has("Accept"));
}

TEST_F(HttpClientManagerTest, OneHeaderSetReusedForManyPostsSendsOneAcceptEach) {
  LoopbackServer server;
  HttpHeaders headers{{"Authorization", "Bearer t-1"}};
  std::vector<Promise<Answer>> answers;
  for (int i = 0; i < 3; ++i) answers.push_back(Manager().PostJsonAsync(server.Url("/publish"), "{}", headers));
  ASSERT_TRUE(PumpUntilSettled(Promise<Answer>::All(answers)));

  ASSERT_EQ(server.RequestCount(), 3u);
  for (const auto& seen : server.Requests()) {
    int accepts = 0;
    // Counts the raw header list, since looking up a single value would not reveal a duplicate.
    // Were Accept appended to the caller's set on each post, the third request could carry three.
    for (const auto& [name, value] : seen.headers) accepts += HttpHeaders::NamesEqual(name, "Accept") ? 1 : 0;
    EXPECT_EQ(accepts, 1);
  }
  EXPECT_EQ(headers.Size(), 1u);
}

TEST_F(HttpClientManagerTest, PostsLeaveOneAtATimeInOrderOverOneConnection) {
  LoopbackServer server;
  // The 10 ms delay holds each request open long enough for a parallel one to overlap it and raise
  // MaxInFlight above 1. Echoing the body ties every answer to its own post.
  server.Handle("/publish", [](const RecordedRequest& request) {
    return ScriptedAnswer::Delayed(0.01, ScriptedAnswer::Json(request.body));
  });
  std::vector<std::string> completed;
  std::vector<Promise<Answer>> answers;
  for (int i = 0; i < 6; ++i) {
    answers.push_back(Manager().PostJsonAsync(server.Url("/publish"), std::to_string(i)));
    // A post that got no answer is recorded as "none", so a lost one shows up in the order
    // comparison instead of vanishing.
    answers.back().Then([&completed](const Answer& answer) { completed.push_back(answer ? answer->body : "none"); });
  }
  // No frame has been stepped yet, so posting alone must have started the drain.
  EXPECT_TRUE(Manager().IsProcessingQueue());
  ASSERT_TRUE(PumpUntilSettled(Promise<Answer>::All(answers)));

  const std::vector<std::string> inOrder = {"0", "1", "2", "3", "4", "5"};
  std::vector<std::string> sent;
  for (const auto& request : server.Requests()) sent.push_back(request.body);
  EXPECT_EQ(sent, inOrder);
  EXPECT_EQ(completed, inOrder);
  EXPECT_EQ(server.MaxInFlight(), 1);
  EXPECT_EQ(server.ConnectionCount(), 1u);
  EXPECT_FALSE(Manager().IsProcessingQueue());
  EXPECT_EQ(Manager().QueuedCount(), 0u);
}

TEST_F(HttpClientManagerTest, ErrorStatusIsAnAnswerNotANone) {
  LoopbackServer server;
  server.Script("/oauth2/v4/token", ScriptedAnswer::Json(R"({"error":"invalid_grant"})", 500));
  auto answer = Manager().PostJsonAsync(server.Url("/oauth2/v4/token"), "{}");
  ASSERT_TRUE(PumpUntilSettled(answer));
  ASSERT_TRUE(answer.IsResolved()) << Describe(answer.Error());
  ASSERT_TRUE(answer.Value().has_value());
  // The promise resolves even for a 500, with the server's body kept, so callers have to check the
  // status themselves; a resolved promise does not mean success.
  EXPECT_EQ(answer.Value()->status, 500);
  EXPECT_EQ(answer.Value()->body, R"({"error":"invalid_grant"})");
}

TEST_F(HttpClientManagerTest, PostWithoutAnAnswerCompletesWithNoneIsLoggedAndTheNextIsStillSent) {
  LoopbackServer server;
  server.Script("/publish", ScriptedAnswer::Json("{}"));
  LogCapture capture;
  // The .invalid top-level domain is reserved and never resolves, so this post fails at the name
  // lookup, before any connection.
  auto lost = Manager().PostJsonAsync("https://pubsub.invalid/v1/publish", "{}");
  // The CR and LF would end the header line early, so the post is refused before sending. It still
  // resolves with none, as the lost one does, and the queue moves on to the third post.
  auto refused = Manager().PostJsonAsync(server.Url("/publish"), "{}", HttpHeaders{{"X-Bad", "a\r\nInjected: 1"}});
  auto next = Manager().PostJsonAsync(server.Url("/publish"), R"({"next":1})");
  ASSERT_TRUE(PumpUntilSettled(Promise<Answer>::All({lost, refused, next})));

  ASSERT_TRUE(lost.IsResolved());
  EXPECT_FALSE(lost.Value().has_value());
  ASSERT_TRUE(refused.IsResolved());
  EXPECT_FALSE(refused.Value().has_value());
  ASSERT_TRUE(next.IsResolved());
  ASSERT_TRUE(next.Value().has_value());
  EXPECT_EQ(next.Value()->status, 200);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "HTTPCLIENTMANAGER ERROR: Cannot resolve destination host"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "HTTPCLIENTMANAGER ERROR: Invalid request header 'X-Bad'"));
  ASSERT_EQ(server.RequestCount(), 1u);  // the header that could start a line of its own never left
  EXPECT_EQ(server.Requests()[0].body, R"({"next":1})");
}

TEST_F(HttpClientManagerTest, PostWithoutHeadersCarriesOnlyWhatTheClientAdds) {
  LoopbackServer server;
  Platform::FormData grant;
  grant.AddField("grant_type", "urn:ietf:params:oauth:grant-type:jwt-bearer");
  grant.AddField("assertion", "a.b.c");
  // PostAsync sends the content as given, while PostJsonAsync adds its Accept header. Posts leave
  // in order, so the token request is recorded at index 0 and the JSON one at index 1.
  auto token = Manager().PostAsync(server.Url("/oauth2/v4/token"), Platform::HttpContent::FormUrlEncoded(grant));
  auto json = Manager().PostJsonAsync(server.Url("/publish"), "{}");
  ASSERT_TRUE(PumpUntilSettled(Promise<Answer>::All({token, json})));

  ASSERT_EQ(server.RequestCount(), 2u);
  auto tokenRequest = server.Requests()[0];
  EXPECT_EQ(tokenRequest.Field("grant_type"), "urn:ietf:params:oauth:grant-type:jwt-bearer");
  EXPECT_EQ(tokenRequest.Field("assertion"), "a.b.c");
  EXPECT_NE(tokenRequest.Header("Accept"), "application/json");  // libcurl's own "*/*" at most
  EXPECT_FALSE(tokenRequest.HasHeader("Authorization"));
  EXPECT_EQ(server.Requests()[1].Header("Accept"), "application/json");
}

TEST_F(HttpClientManagerTest, EndpointThatIsNotAnAbsoluteUrlRejectsAtOnceAndQueuesNothing) {
  // These fail in different ways: empty, path only, no scheme, a scheme other than http(s), and
  // plain words.
  for (const std::string endpoint : {"", "/v1/publish", "pubsub.example/v1", "ftp://pubsub.example/v1", "not a url"}) {
    SCOPED_TRACE(endpoint);
    auto json = Manager().PostJsonAsync(endpoint, "{}");
    auto plain = Manager().PostAsync(endpoint, Platform::HttpContent::Text("x"));
    // Checked without pumping a frame: the rejection happens inside the call itself, before
    // anything enters the queue.
    ASSERT_TRUE(json.IsRejected());
    ASSERT_TRUE(plain.IsRejected());
    EXPECT_EQ(Describe(json.Error()),
              "invalid_argument: Invalid URI: '" + endpoint + "' is not an absolute http(s) URL");
    EXPECT_EQ(Manager().QueuedCount(), 0u);
    EXPECT_FALSE(Manager().IsProcessingQueue());
  }
}

TEST_F(HttpClientManagerTest, ParsedEndpointIsPostedToTheSameAddress) {
  LoopbackServer server;
  auto url = Platform::HttpUrl::Parse(server.Url("/v1/publish?key=k"));
  ASSERT_TRUE(url);
  // Passes the parsed URL instead of text; the recorded target shows that the path and the query
  // both survive.
  auto answer = Manager().PostJsonAsync(*url, "{}");
  ASSERT_TRUE(PumpUntilSettled(answer));
  ASSERT_TRUE(answer.IsResolved() && answer.Value().has_value());
  EXPECT_EQ(server.Requests().at(0).target, "/v1/publish?key=k");
}

TEST(HttpClientManagerUrlText, WritesTheUrlBack) {
  struct Case {
    std::string url;
    std::string text;
  };
  // The text comes back normalised: the default port 443 is dropped while 8080 stays, scheme and
  // host become lower case, and an empty path becomes a slash. An IPv6 host keeps its brackets,
  // without which its colons would run into the port.
  const std::vector<Case> cases = {
      {"https://pubsub.example/v1/a:publish", "https://pubsub.example/v1/a:publish"},
      {"https://pubsub.example:443/v1", "https://pubsub.example/v1"},
      {"http://127.0.0.1:8080/x?y=1", "http://127.0.0.1:8080/x?y=1"},
      {"http://[::1]:9/", "http://[::1]:9/"},
      {"HTTP://Example.COM", "http://example.com/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto url = Platform::HttpUrl::Parse(c.url);
    ASSERT_TRUE(url);
    EXPECT_EQ(Selvik::HTTPClient::Manager::UrlText(*url), c.text);
  }
}

TEST_F(HttpClientManagerTest, FlushWhileOneIsDrainingEndsAtOnceAndTheDrainTakesEveryPost) {
  LoopbackServer server;
  // The 50 ms delay keeps the first post in flight while the flush and the second post are made.
  server.Script("/publish", ScriptedAnswer::Delayed(0.05));
  auto first = Manager().PostJsonAsync(server.Url("/publish"), "1");
  // The first post already started a drain, so this call returns a resolved promise instead of
  // starting a second one, which could put two requests on the wire together. A resolved flush
  // therefore does not mean that the queued posts have been sent.
  auto extraFlush = Manager().FlushRequestsQueue();
  EXPECT_TRUE(extraFlush.IsResolved());
  auto second = Manager().PostJsonAsync(server.Url("/publish"), "2");
  ASSERT_TRUE(PumpUntilSettled(Promise<Answer>::All({first, second})));
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_TRUE(Manager().FlushRequestsQueue().IsResolved());  // nothing queued
}

TEST_F(HttpClientManagerTest, PostsFromAnotherThreadAreAnsweredOnTheMainThread) {
  // As in the game scene: the executor exists before any other thread posts (another thread
  // cannot create it; its actions would wait for the main thread's first use).
  Selvik::Shell::MainThreadExecutor::initEngineThread(false);
  LoopbackServer server;
  // Sized up front because the other thread assigns into the slots by index; growing the vector
  // there would move elements.
  std::vector<Promise<Answer>> answers(4);
  std::thread poster([&] {
    for (int i = 0; i < 4; ++i) answers[i] = Manager().PostJsonAsync(server.Url("/publish"), std::to_string(i));
  });
  // Joining before the main thread touches the slots makes the writes to them visible without a
  // lock.
  poster.join();
  std::mutex mutex;
  int onMainThread = 0;
  for (auto& answer : answers)
    answer.Then([&](const Answer&) {
      // The lock keeps the counter sound even if a continuation ran off the main thread, which is
      // the case the count is there to detect.
      std::lock_guard lock(mutex);
      onMainThread += Platform::Engine::IsMainThread() ? 1 : 0;
    });
  ASSERT_TRUE(PumpUntilSettled(Promise<Answer>::All(answers)));
  EXPECT_EQ(onMainThread, 4);
  EXPECT_EQ(server.RequestCount(), 4u);
}

TEST_F(HttpClientManagerTest, ShutdownEndsEveryWaitingPostWithNoneAndTheNextPostStartsAgain) {
  LoopbackServer server;
  // The ten-second delay far outlasts the steps up to Shutdown, so the first post is still
  // unanswered when it is called.
  server.Script("/slow", ScriptedAnswer::Delayed(10));
  LogCapture capture;
  auto onTheWire = Manager().PostJsonAsync(server.Url("/slow"), "1");
  auto queued = Manager().PostJsonAsync(server.Url("/slow"), "2");
  // Once the server has seen one request, the first post is on the wire and the second still waits
  // its turn, so Shutdown meets a post in each state.
  ASSERT_TRUE(server.WaitForRequests(1, kNetworkCap));

  Manager().Shutdown();
  EXPECT_EQ(Manager().QueuedCount(), 0u);
  Step();  // answers reach the callers in the next frame
  ASSERT_TRUE(onTheWire.IsResolved());
  EXPECT_FALSE(onTheWire.Value().has_value());
  ASSERT_TRUE(queued.IsResolved());
  EXPECT_FALSE(queued.Value().has_value());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "HTTPCLIENTMANAGER ERROR: HTTP client shut down"));
  // Still one: the queued post was ended without ever being sent.
  EXPECT_EQ(server.RequestCount(), 1u);

  server.Script("/fast", ScriptedAnswer::Json(R"({"ok":1})"));
  auto after = Manager().PostJsonAsync(server.Url("/fast"), "3");
  ASSERT_TRUE(PumpUntilSettled(after));
  ASSERT_TRUE(after.IsResolved() && after.Value().has_value());
  EXPECT_EQ(after.Value()->status, 200);
}

// A listening socket that never answers: a post to it stays on the wire.
class SilentListener {
 public:
  // The zeroed address asks for port 0, so the system picks a free port, which getsockname writes
  // back in network byte order. After listen the kernel completes connections by itself, so the
  // client can connect before accept is called.
  SilentListener() {
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(_socket, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(_socket, 4);
    ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size);
    _port = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(_socket); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
  // Blocks until the client has connected and sent some of its request.
  bool AwaitRequestBytes() {
    int connection = ::accept(_socket, nullptr, nullptr);
    if (connection < 0) return false;
    char buffer[64];
    // recv gives 0 when the peer has closed and -1 on an error; both count as no request.
    bool got = ::recv(connection, buffer, sizeof buffer, 0) > 0;
    _connection = connection;  // left open: the answer never comes
    return got;
  }

 private:
  int _socket = -1;
  int _connection = -1;
  int _port = 0;
};

// The process ends with a post on the wire: the HTTP client's worker is joined by the exit
// path without settling anything, and the process ends cleanly (no crash, no sanitizer report,
// no wait for the 20 s time-out).
TEST(HttpClientManagerExit, ProcessExitWithAPostOnTheWireJoinsTheWorkerAndEndsCleanly) {
  // The threadsafe style runs the test binary again for the child instead of continuing in a bare
  // fork, which would copy only the calling thread and could leave locks held by the others.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Codes 3 and 4 tell which precondition failed, and _Exit leaves at once without running exit
  // handlers. std::exit(0) runs the handlers and static destructors, the path being tested, but
  // does not destroy the block's locals, so the listener stays open and the post unanswered
  // meanwhile.
  EXPECT_EXIT(
      {
        SilentListener listener;
        auto answer = HttpClientManager::Instance().PostJsonAsync(listener.Url("/publish"), "{}");
        if (!listener.AwaitRequestBytes()) std::_Exit(3);
        if (!answer.IsPending()) std::_Exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
