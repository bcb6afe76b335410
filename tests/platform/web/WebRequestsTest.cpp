/*
 * Runs WebRequests, the client driven by the frame loop, against loopback servers. A call returns
 * a transfer at once; its promise settles later, while the test pumps or steps frames, and
 * continuations run on the main thread in that loop. For this reason the tests share plain
 * variables with their continuations and have to keep pumping until an answer is there. Beyond
 * ordinary answers, the tests cover redirects, forms, time-outs on the engine clock, aborts,
 * downloads to a file and an engine reset.
 */
#include "platform/WebRequests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Web.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SelfSignedTlsServer.h"
#include "tests/support/WebFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;
using TestSupport::LoopbackServer;
using TestSupport::ScriptedAnswer;

// An exception_ptr cannot be inspected directly, so the error is rethrown and caught by type;
// anything that is not a WebError counts as Other. The pointer must not be null, since
// std::rethrow_exception requires an exception to throw.
WebErrorKind KindOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const WebError& e) {
    return e.Kind();
  } catch (...) {
    return WebErrorKind::Other;
  }
}

// Every byte value, and the sequences a multipart encoder must not trip on.
std::string AwkwardBytes() {
  std::string bytes;
  // Eight rounds of 256 values give 2048 bytes, with each value present eight times, NUL, CR and
  // LF among them.
  for (int round = 0; round < 8; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += "\r\n--\r\n\r\n--boundary\"\0tail";
  return bytes;
}

// Deletes whatever an earlier run left under this name, so checks on the folder's contents see
// this run's files alone. Two tests must not share a name, or one would wipe the other's files.
// The environment variable picks the root, with the system's temporary folder as the fallback.
fs::path FreshFolder(const std::string& name) {
  const char* root = std::getenv("PARVENZA_TEST_TMP");
  fs::path folder = (root ? fs::path(root) : fs::temp_directory_path()) / "web" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened reads as
// an empty string, not as an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives bare file names from this one folder, without descending into subfolders. The order is
// unspecified, which does no harm here because the callers expect exactly one entry.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
  return files;
}

// The tutorial: a GET to a loopback server, answered on the main thread in the frame loop.
TEST_F(WebTest, GetDeliversStatusHeadersAndBodyOnTheMainThread) {
  LoopbackServer server;
  ScriptedAnswer pong = ScriptedAnswer::Json(R"({"ok":true})");
  pong.headers = {{"X-Answer", "42"}};
  server.Script("/ping", pong);

  auto transfer = WebRequests::Get(server.Url("/ping?who=me"), {{"X-Token", "abc"}});
  bool onMainThread = false;
  // Runs inside the pumping below, on the thread that pumps, so a plain bool is enough here.
  transfer.Response().Then([&](const HttpResponse&) { onMainThread = Engine::IsMainThread(); });
  ASSERT_TRUE(PumpUntilSettled(transfer.Response()));

  ASSERT_TRUE(transfer.Response().IsResolved()) << ErrorText(transfer.Response().Error());
  const HttpResponse& answer = transfer.Response().Value();
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.reasonPhrase, "OK");
  EXPECT_EQ(answer.httpVersion, "1.1");
  EXPECT_EQ(answer.body, R"({"ok":true})");
  EXPECT_EQ(answer.headers.Get("x-answer"), "42");
  EXPECT_EQ(answer.headers.Get("Content-Type"), "application/json");
  EXPECT_EQ(answer.url, server.Url("/ping?who=me"));

  ASSERT_EQ(server.RequestCount(), 1u);
  auto seen = server.Requests()[0];
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.path, "/ping");
  EXPECT_EQ(seen.Query("who"), "me");
  EXPECT_EQ(seen.Header("X-Token"), "abc");
  // A settled transfer no longer counts as in flight.
  EXPECT_EQ(WebRequests::InFlight(), 0u);
}

TEST_F(WebTest, RequestStartsAtTheNextFrameAndNeverSettlesInsideTheCall) {
  LoopbackServer server;
  server.Script("/ping", ScriptedAnswer::Json("{}"));
  auto transfer = WebRequests::Get(server.Url("/ping"));
  // The call itself does no network work: the transfer counts as in flight at once, while the
  // server has seen nothing until frames are pumped.
  EXPECT_TRUE(transfer.Response().IsPending());
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(WebRequests::InFlight(), 1u);
  ASSERT_TRUE(PumpUntilSettled(transfer.Response()));
  EXPECT_TRUE(transfer.IsDone());
}

// An error status resolves the promise with its body intact. Callers tell it apart by IsSuccess or
// by ErrorText, which is empty for 200 and holds the status line for the others.
TEST_F(WebTest, GetAnswersAreDeliveredWhateverTheirStatus) {
  LoopbackServer server;
  struct Case {
    int status;
    std::string body;
    std::string name;
    std::string errorText;
  };
  const std::vector<Case> cases = {
      {200, R"({"a":1})", "OK", ""},
      {404, R"({"error":"missing"})", "NotFound", "HTTP/1.1 404 Not Found"},
      {500, R"({"status":1,"data":{}})", "InternalServerError", "HTTP/1.1 500 Internal Server Error"},
      {503, "<html>busy</html>", "ServiceUnavailable", "HTTP/1.1 503 Service Unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    std::string path = "/status/" + std::to_string(c.status);
    server.Script(path, ScriptedAnswer::Text(c.body, c.status, "text/html"));
    auto answer = WebRequests::Get(server.Url(path)).Response();
    ASSERT_TRUE(PumpUntilSettled(answer));
    ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
    EXPECT_EQ(answer.Value().status, c.status);
    EXPECT_EQ(answer.Value().body, c.body);
    EXPECT_EQ(answer.Value().StatusName(), c.name);
    EXPECT_EQ(answer.Value().ErrorText(), c.errorText);
    EXPECT_EQ(answer.Value().IsSuccess(), c.status == 200);
  }
}

TEST_F(WebTest, RedirectIsFollowedToTheFinalAnswer) {
  LoopbackServer server;
  ScriptedAnswer moved = ScriptedAnswer::Text("", 302);
  // The location is relative, so it has to be resolved against the URL that was asked for; the
  // final url below is therefore absolute again.
  moved.headers = {{"Location", "/new"}};
  server.Script("/old", moved);
  server.Script("/new", ScriptedAnswer::Json(R"({"here":true})"));
  auto answer = WebRequests::Get(server.Url("/old")).Response();
  ASSERT_TRUE(PumpUntilSettled(answer));
  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  EXPECT_EQ(answer.Value().status, 200);
  EXPECT_EQ(answer.Value().body, R"({"here":true})");
  EXPECT_EQ(answer.Value().url, server.Url("/new"));
  EXPECT_FALSE(answer.Value().headers.Has("Location"));  // only the final answer's fields
}

// A chain may climb from http to https, never come back down: the http hop after an https one
// is refused before anything is sent to it, wherever the chain started.
TEST_F(WebTest, RedirectChainNeverReturnsToHttpOnceItReachedHttps) {
  LoopbackServer plain;
  SelfSignedTlsServer secure;
  ScopedTrustedRoots trust(secure.CertificatePem());
  auto movedTo = [](std::string location) {
    ScriptedAnswer moved = ScriptedAnswer::Text("", 302);
    moved.headers = {{"Location", std::move(location)}};
    return moved;
  };
  // Scripted although no chain may end here: a hop that slipped through would get an answer and
  // leave a record.
  plain.Script("/final", ScriptedAnswer::Json(R"({"plain":true})"));
  plain.Script("/up", movedTo(secure.Url("/final")));
  plain.Script("/up-and-down", movedTo(secure.Url("/down")));
  plain.Script("/plain-hop", movedTo(plain.Url("/up")));
  secure.Redirect("/down", plain.Url("/final"));
  secure.Redirect("/secure-hop", secure.Url("/down"));

  struct Case {
    std::string url;
    bool followed;
  };
  const std::vector<Case> cases = {
      {plain.Url("/up"), true},                 // http -> https
      {plain.Url("/plain-hop"), true},          // http -> http -> https
      {plain.Url("/up-and-down"), false},       // http -> https -> http
      {secure.Url("/down"), false},             // https -> http
      {secure.Url("/secure-hop"), false},       // https -> https -> http
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Drops the records of the previous case, so the check on /final speaks for this chain alone.
    plain.ClearRecords();
    auto answer = WebRequests::Get(c.url).Response();
    ASSERT_TRUE(PumpUntilSettled(answer));
    if (c.followed) {
      ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
      EXPECT_EQ(answer.Value().url, secure.Url("/final"));
      continue;
    }
    ASSERT_TRUE(answer.IsRejected());
    // A refused step down to http is reported as a failure of the secure connection, not as an
    // invalid request.
    EXPECT_EQ(KindOf(answer.Error()), WebErrorKind::SecureConnection);
    EXPECT_EQ(ErrorText(answer.Error()), WebError::kInsecureRedirect);
    EXPECT_TRUE(plain.RequestsTo("/final").empty());
  }
}

TEST_F(WebTest, FormPostSendsUrlEncodedFieldsInOrder) {
  LoopbackServer server;
  server.Script("/form", ScriptedAnswer::Json(R"({"status":0})"));
  FormData form;
  form.AddField("a", "1");
  // Blank, &, =, + and % all have a meaning in URL-encoded forms. Sent unescaped, the & would end
  // this field after "x y" and start a second one named z.
  form.AddField("b", "x y&z=+%");
  form.AddField("c", R"({"d":"e"})");
  auto answer = WebRequests::PostForm(server.Url("/form"), form, 10).Response();
  ASSERT_TRUE(PumpUntilSettled(answer));
  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  EXPECT_EQ(answer.Value().body, R"({"status":0})");

  auto seen = server.Requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
  // An Expect header would ask the server for a go-ahead before the body is sent, which can cost
  // an extra wait.
  EXPECT_FALSE(seen.HasHeader("Expect"));
  const TestSupport::TextPairs expected = {{"a", "1"}, {"b", "x y&z=+%"}, {"c", R"({"d":"e"})"}};
  EXPECT_EQ(seen.fields, expected);
}

// A single file switches the whole form to multipart, so the text fields travel as parts too. The
// empty field must still arrive as a field with an empty value.
TEST_F(WebTest, FormPostWithAFileSendsMultipartWithTheFileByteForByte) {
  LoopbackServer server;
  server.Script("/upload", ScriptedAnswer::Json("{}"));
  const std::string bytes = AwkwardBytes();
  FormData form;
  form.AddFile("file", "icon.png", bytes, "image/png");
  form.AddField("slug", "golf");
  form.AddField("empty", "");
  auto answer = WebRequests::PostForm(server.Url("/upload"), form).Response();
  ASSERT_TRUE(PumpUntilSettled(answer));
  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());

  auto seen = server.Requests().at(0);
  // With a start position of 0, rfind can match at the very beginning or not at all, so this is a
  // starts-with test that leaves the boundary's value open.
  EXPECT_EQ(seen.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  const TestSupport::RecordedFile* file = seen.File("file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fileName, "icon.png");
  EXPECT_EQ(file->contentType, "image/png");
  EXPECT_EQ(file->bytes.size(), bytes.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print both binary strings; the size
  // check before it already tells whether bytes were lost or added.
  EXPECT_TRUE(file->bytes == bytes);
  const TestSupport::TextPairs expected = {{"slug", "golf"}, {"empty", ""}};
  EXPECT_EQ(seen.fields, expected);
}

TEST_F(WebTest, FileWithoutContentTypeGoesAsOctetStream) {
  LoopbackServer server;
  FormData form;
  form.AddFile("file", "data.bin", std::string("\x01\x02", 2));
  auto answer = WebRequests::PostForm(server.Url("/upload"), form).Response();
  ASSERT_TRUE(PumpUntilSettled(answer));
  auto seen = server.Requests().at(0);
  const auto* file = seen.File("file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->contentType, "application/octet-stream");
  EXPECT_EQ(answer.Value().status, 404);  // not scripted: the fallback answer
}

// The time-out runs on the engine clock: the server holds its answer far beyond the test (Stop
// cuts the delay short) and the post gives up once its second has passed there, not before.
TEST_F(WebTest, PostGivesUpOnceItsTimeoutHasPassedOnTheEngineClock) {
  LoopbackServer server;
  server.Script("/slow", ScriptedAnswer::Delayed(600, ScriptedAnswer::Json("{}")));
  FormData form;
  form.AddField("Fill", "Empty");
  auto answer = WebRequests::PostForm(server.Url("/slow"), form, /*timeoutSeconds=*/1).Response();
  // Frames of zero seconds let the request reach the server without moving the engine clock, so
  // none of its one second is used up by this wait.
  ASSERT_TRUE(PumpUntil([&] { return server.InFlight() > 0; }, kNetworkCap, /*frameSeconds=*/0));
  // 0.9 s is still within the limit of 1 s; the next step brings the total to 1.1 s.
  Step(0.9);
  EXPECT_TRUE(answer.IsPending());
  Step(0.2);
  // There is no further pumping: the step that passed the limit has to settle the promise itself.
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(ErrorText(answer.Error()), "Request timeout");
  EXPECT_EQ(KindOf(answer.Error()), WebErrorKind::Timeout);
}

TEST_F(WebTest, HostUnderInvalidCannotBeResolved) {
  // The three forms are a host below .invalid, one with a trailing dot and the bare top-level
  // name.
  for (const char* url : {"http://backoffice.invalid/api", "https://a.b.invalid./x", "http://invalid/"}) {
    SCOPED_TRACE(url);
    auto answer = WebRequests::Get(url).Response();
    ASSERT_TRUE(PumpUntilSettled(answer));
    ASSERT_TRUE(answer.IsRejected());
    EXPECT_EQ(ErrorText(answer.Error()), "Cannot resolve destination host");
    EXPECT_EQ(KindOf(answer.Error()), WebErrorKind::CannotResolveHost);
  }
}

TEST_F(WebTest, ClosedPortCannotBeConnected) {
  std::string url;
  {
    // Lives just long enough to obtain a port; once it is destroyed, nothing listens there and the
    // connection is refused.
    LoopbackServer gone;
    url = gone.Url("/x");
  }
  auto answer = WebRequests::Get(url).Response();
  ASSERT_TRUE(PumpUntilSettled(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(ErrorText(answer.Error()), "Cannot connect to destination host");
}

TEST_F(WebTest, ConnectionDroppedMidAnswerRejects) {
  LoopbackServer server;
  server.Script("/drop", ScriptedAnswer::Dropped());
  auto answer = WebRequests::Get(server.Url("/drop")).Response();
  ASSERT_TRUE(PumpUntilSettled(answer));
  ASSERT_TRUE(answer.IsRejected());
  EXPECT_EQ(KindOf(answer.Error()), WebErrorKind::ConnectionDropped);
  EXPECT_EQ(ErrorText(answer.Error()), WebError::kConnectionDropped);
}

// A malformed request is reported through the promise like a network failure, so callers have one
// error path to handle.
TEST_F(WebTest, BadRequestsAreRefusedWithoutSendingAnything) {
  LoopbackServer server;
  struct Case {
    const char* what;
    HttpRequest request;
  };
  // Each row breaks one part of a request. In the header value, the CR LF would end the line early
  // and turn the rest into a header of its own.
  const std::vector<Case> cases = {
      {"relative URL", {.url = "/api/ping"}},
      {"other scheme", {.url = "ftp://127.0.0.1/file"}},
      {"blank in URL", {.url = server.Url("/a b")}},
      {"header injection", {.url = server.Url("/x"), .headers = {{"X-A", "1\r\nX-Evil: 2"}}}},
      {"bad header name", {.url = server.Url("/x"), .headers = {{"Bad Name", "1"}}}},
      {"bad method", {.method = "GE T", .url = server.Url("/x")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto answer = WebRequests::Send(c.request).Response();
    ASSERT_TRUE(PumpUntilSettled(answer));
    ASSERT_TRUE(answer.IsRejected());
    EXPECT_EQ(KindOf(answer.Error()), WebErrorKind::InvalidRequest) << ErrorText(answer.Error());
  }
  // Four of the six rows point at this server, so a request that slipped through would be counted
  // here.
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WebTest, ManyConcurrentRequestsAllCompleteOnTheMainThread) {
  constexpr int kRequests = 60;
  // A delayed answer keeps its server thread busy, so there is a thread for each of the 60
  // requests and four to spare.
  LoopbackServer server({.threads = kRequests + 4});
  // The body echoes the query's number, which ties each answer to the request it belongs to.
  server.Handle("/item", [](const TestSupport::RecordedRequest& request) {
    return ScriptedAnswer::Delayed(0.05, ScriptedAnswer::Json(request.Query("n")));
  });
  std::vector<Promise<HttpResponse>> answers;
  int onMainThread = 0;
  for (int i = 0; i < kRequests; ++i) {
    answers.push_back(WebRequests::Get(server.Url("/item?n=" + std::to_string(i))).Response());
    // Adds 1 for a continuation on the main thread and 0 otherwise, so the total reaches 60 only
    // if all of them ran there.
    answers.back().Then([&](const HttpResponse&) { onMainThread += Engine::IsMainThread(); });
  }
  auto all = Promise<HttpResponse>::All(answers);
  ASSERT_TRUE(PumpUntilSettled(all));
  ASSERT_TRUE(all.IsResolved()) << ErrorText(all.Error());
  // All keeps the order of the promises it was given, whichever answer came first.
  for (int i = 0; i < kRequests; ++i) EXPECT_EQ(all.Value()[i].body, std::to_string(i));
  EXPECT_EQ(onMainThread, kRequests);
  EXPECT_GT(server.MaxInFlight(), 1);  // they overlapped
  EXPECT_EQ(WebRequests::InFlight(), 0u);
}

TEST_F(WebTest, EveryFrameMakesProgressEvenWithoutBudget) {
  // A server thread for each of the 20 connections: a kept-alive one holds its thread, and a
  // connection queued behind it would wait out the keep-alive time-out.
  LoopbackServer server({.threads = 24});
  server.Script("/item", ScriptedAnswer::Json("{}"));
  // With no time allowed per frame, a frame still has to do some work, or the pumping below would
  // never settle the requests.
  WebRequests::SetFrameBudget(0);
  std::vector<Promise<HttpResponse>> answers;
  for (int i = 0; i < 20; ++i) answers.push_back(WebRequests::Get(server.Url("/item")).Response());
  auto all = Promise<HttpResponse>::All(answers);
  EXPECT_TRUE(PumpUntilSettled(all));
  // A non-zero budget is set again before the ASSERT_, which could leave the test early. The wait
  // above uses EXPECT_ for the same reason.
  WebRequests::SetFrameBudget(0.002);
  ASSERT_TRUE(all.IsResolved()) << ErrorText(all.Error());
}

TEST_F(WebTest, AbortSettlesTheRequestWithAClearError) {
  LoopbackServer server;
  server.Script("/slow", ScriptedAnswer::Delayed(30));
  auto transfer = WebRequests::Get(server.Url("/slow"));
  // Waits until the server has the request, so that Abort hits a transfer under way; the next test
  // covers one that has not started.
  ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
  transfer.Abort();
  EXPECT_TRUE(transfer.Response().IsPending());  // settles in the frame loop, not in Abort
  Step();
  ASSERT_TRUE(transfer.Response().IsRejected());
  EXPECT_EQ(ErrorText(transfer.Response().Error()), "Request aborted");
  EXPECT_EQ(KindOf(transfer.Response().Error()), WebErrorKind::Aborted);
  EXPECT_EQ(WebRequests::InFlight(), 0u);
  transfer.Abort();  // settled: nothing more
  Step();
}

TEST_F(WebTest, AbortBeforeTheRequestStartedSendsNothing) {
  LoopbackServer server;
  auto transfer = WebRequests::Get(server.Url("/x"));
  // No frame has run since the call, so the transfer has not been started. It still settles with
  // the same error at the next step, as an abort in flight does.
  transfer.Abort();
  Step();
  ASSERT_TRUE(transfer.Response().IsRejected());
  EXPECT_EQ(ErrorText(transfer.Response().Error()), "Request aborted");
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WebTest, DownloadWritesTheWholeBodyIntoTheFile) {
  LoopbackServer server;
  std::string video(3 << 20, 'v');
  // Stamps the start of each 4096-byte block with its number. 3 MiB makes 768 blocks, and the
  // stamp wraps after 256, so a block that is lost or swapped with a neighbour changes the
  // contents.
  for (std::size_t i = 0; i < video.size(); i += 4096) video[i] = static_cast<char>(i / 4096);
  server.Script("/video.mp4", ScriptedAnswer::Text(video, 200, "video/mp4"));
  const fs::path folder = FreshFolder("download-ok");
  // FreshFolder creates just the outer folder, so the download has to create CrossPromoMedias
  // itself.
  const fs::path file = folder / "CrossPromoMedias" / "golf$square$12.mp4";

  auto answer = WebRequests::DownloadToFile(server.Url("/video.mp4"), file, {{"X-Etag", "1"}}).Response();
  ASSERT_TRUE(PumpUntilSettled(answer));
  ASSERT_TRUE(answer.IsResolved()) << ErrorText(answer.Error());
  EXPECT_EQ(answer.Value().file, file);
  // The body goes to the file instead of into memory, so the answer carries the path and an empty
  // body.
  EXPECT_TRUE(answer.Value().body.empty());
  EXPECT_TRUE(ReadFile(file) == video);
  EXPECT_EQ(FilesIn(file.parent_path()), std::vector<fs::path>{file.filename()});  // no partial file left
  EXPECT_EQ(server.Requests().at(0).Header("X-Etag"), "1");
}

TEST_F(WebTest, FailedDownloadsLeaveTheFileAsItWas) {
  LoopbackServer server;
  server.Script("/drop", ScriptedAnswer::Dropped(std::string(200000, 'x')));
  server.Script("/missing", ScriptedAnswer::Text("no such video", 404));
  server.Script("/slow", ScriptedAnswer::Delayed(30));
  const fs::path folder = FreshFolder("download-failed");
  const fs::path file = folder / "clip.mp4";
  // The temporary stream is closed at the end of the statement, so the earlier contents are in the
  // file before a download starts.
  std::ofstream(file, std::ios::binary) << "earlier";

  // All three downloads name the same target and overlap, so if one of them replaced or removed
  // it, the final checks would show it.
  auto dropped = WebRequests::DownloadToFile(server.Url("/drop"), file).Response();
  auto missing = WebRequests::DownloadToFile(server.Url("/missing"), file).Response();
  auto aborted = WebRequests::DownloadToFile(server.Url("/slow"), file);
  // The third request has to have reached the server before it is aborted, hence the wait for a
  // count of 3 besides the two settled promises.
  ASSERT_TRUE(PumpUntil([&] { return !dropped.IsPending() && !missing.IsPending() && server.RequestCount() == 3; }));
  aborted.Abort();
  ASSERT_TRUE(PumpUntilSettled(aborted.Response()));

  EXPECT_EQ(KindOf(dropped.Error()), WebErrorKind::ConnectionDropped);
  // A 404 is an answer, not a failure of the transfer: its text comes back in the body, and the
  // empty file path tells the caller that nothing was saved.
  ASSERT_TRUE(missing.IsResolved());
  EXPECT_EQ(missing.Value().status, 404);
  EXPECT_EQ(missing.Value().body, "no such video");
  EXPECT_TRUE(missing.Value().file.empty());
  EXPECT_EQ(ErrorText(aborted.Response().Error()), "Request aborted");
  EXPECT_EQ(ReadFile(file), "earlier");
  EXPECT_EQ(FilesIn(folder), std::vector<fs::path>{"clip.mp4"});
}

TEST_F(WebTest, EngineResetDropsRequestsInFlightWithoutSettlingThem) {
  LoopbackServer server;
  server.Script("/slow", ScriptedAnswer::Delayed(30));
  auto transfer = WebRequests::Get(server.Url("/slow"));
  ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
  // The reset forgets the transfer instead of rejecting it, so its continuations do not run and
  // the promise stays pending.
  Engine::ResetForTests();
  EXPECT_EQ(WebRequests::InFlight(), 0u);
  EXPECT_TRUE(transfer.Response().IsPending());
  SetUp();  // back on the manual clock for TearDown
}

TEST_F(WebTest, ContinuationMayStartTheNextRequest) {
  LoopbackServer server;
  server.Script("/first", ScriptedAnswer::Json("1"));
  server.Script("/second", ScriptedAnswer::Json("2"));
  Promise<HttpResponse> second;
  // Capturing by reference is enough for the outer continuation, as it runs on this thread inside
  // the pumping below, while the locals are alive.
  WebRequests::Get(server.Url("/first")).Response().Then([&](const HttpResponse&) {
    // This call is made while a frame is delivering the first answer, so a new transfer has to be
    // accepted in the middle of a pump. It is then carried on by the frames that follow.
    WebRequests::Get(server.Url("/second")).Response().Then([second](const HttpResponse& r) { second.Resolve(r); });
  });
  ASSERT_TRUE(PumpUntilSettled(second));
  EXPECT_EQ(second.Value().body, "2");
}

}  // namespace
