// FakeBackOffice: the back office as the request layer meets it, on a LoopbackServer. It answers
// form posts with the envelope ({"status": 1, "data": ...} or {"status": 0, "errors": [...]}),
// and on demand slowly, with a dropped connection, with a body that is not JSON or with an HTTP
// error status; it records every request (path, form fields, file part, headers) and counts the
// requests being answered.
//
//   TestSupport::FakeBackOffice backOffice;
//   backOffice.AnswerData("/api/public/ping", R"({"pong":true})");
//   workspace->ProductionUrl = backOffice.BaseUrl();    // every server URL is a setting
//
// Paths are the server's: the slug part included ("/org.app/public/member/login"). A path
// without an answer gets the success envelope with an empty data object. Answers are sent on
// the server's threads; recorded requests are copies, safe to read from the test thread.
//
// Idempotency: a request is applied when a path given an answer answers it with a success
// envelope (Applied counts them). A request carrying an "Idempotency-Key" that this path has
// already applied is not applied again: it gets the first answer again, at once (the delay and
// the dropped connection of a script were transport, not the answer). Refusals store nothing, so
// a later attempt with the same key is handled anew. Keys and counts survive a new script.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace TestSupport {

class FakeBackOffice {
 public:
  static constexpr const char* kIdempotencyHeader = "Idempotency-Key";

  FakeBackOffice();

  std::string BaseUrl() const { return _server.BaseUrl(); }
  int Port() const { return _server.Port(); }
  LoopbackServer& Server() { return _server; }

  // Envelope texts.
  static std::string SuccessEnvelope(std::string_view dataJson = "{}");
  static std::string ErrorEnvelope(int code, std::string_view message);

  // {"status": 1, "data": dataJson}.
  void AnswerData(std::string path, std::string_view dataJson = "{}");
  // {"status": 0, "errors": [{"code", "message"}]}.
  void AnswerError(std::string path, int code, std::string_view message);
  // The body as given, with HTTP status 200 (or httpStatus).
  void AnswerBody(std::string path, std::string body, int httpStatus = 200);
  // The envelope after `seconds` of real time (cut short when the server stops); the request is
  // applied when it arrives, as a real server would before its answer is on the way.
  void AnswerSlowly(std::string path, double seconds, std::string body = SuccessEnvelope());
  // Announces a body, sends half of it and closes the connection.
  void AnswerDropped(std::string path);
  // A text body that is not JSON.
  void AnswerNotJson(std::string path, std::string text = "<html>Bad gateway</html>");
  // Each request takes the next body; the last one repeats.
  void AnswerInTurn(std::string path, std::vector<std::string> bodies);

  std::vector<RecordedRequest> Requests() const { return _server.Requests(); }
  std::vector<RecordedRequest> RequestsTo(std::string_view path) const { return _server.RequestsTo(path); }
  std::size_t RequestCount() const { return _server.RequestCount(); }
  int InFlight() const { return _server.InFlight(); }
  int MaxInFlight() const { return _server.MaxInFlight(); }
  void ClearRecords() { _server.ClearRecords(); }

  // Requests to the path applied so far (see above).
  int Applied(std::string_view path) const;
  // Waits until the path has applied `count` requests, at most maxSeconds.
  bool WaitForApplied(std::string_view path, int count, double maxSeconds) const;

 private:
  struct PathState {
    std::vector<ScriptedAnswer> answers;
    std::size_t next = 0;
    int applied = 0;
    std::map<std::string, ScriptedAnswer, std::less<>> byKey;  // answers of applied keys
  };

  void Install(std::string path, std::vector<ScriptedAnswer> answers);
  ScriptedAnswer Answer(const std::string& path, const RecordedRequest& request);

  mutable std::mutex _mutex;
  mutable std::condition_variable _changed;
  std::map<std::string, PathState, std::less<>> _paths;
  // Last, so that it is stopped (its threads joined) before the state its handlers use goes.
  LoopbackServer _server;
};

}  // namespace TestSupport
