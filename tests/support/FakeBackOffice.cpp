/*
 * Turns scripts set by a test into answers given on the server's threads. The Answer... setters
 * build a list of answers and hand it to Install, which stores it for the path and registers a
 * handler; the handler calls Answer for each request. The scripts, turn counters and applied keys
 * are shared between threads under one mutex, and WaitForApplied sleeps on the condition variable
 * that Answer signals.
 */
#include "tests/support/FakeBackOffice.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/JsonNode.h"

namespace TestSupport {

namespace {
// A JSON string literal of the text (quotes, backslashes and control characters escaped).
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[(c >> 4) & 0xF];
          out += hex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Whether the answer is a success envelope: what applying a request means here.
bool IsSuccess(const ScriptedAnswer& answer) {
  if (answer.status >= 400 || answer.dropMidAnswer) return false;
  return Platform::JsonNode::Parse(answer.body)["status"].AsInt() == 1;
}
}  // namespace

// The fallback answers without going through Answer, so requests to a path with no script are not
// counted as applied.
FakeBackOffice::FakeBackOffice() { _server.SetFallback(ScriptedAnswer::Json(SuccessEnvelope())); }

std::string FakeBackOffice::SuccessEnvelope(std::string_view dataJson) {
  // The data goes in unescaped, so it must be valid JSON itself.
  return "{\"status\":1,\"data\":" + std::string(dataJson) + "}";
}

std::string FakeBackOffice::ErrorEnvelope(int code, std::string_view message) {
  return "{\"status\":0,\"errors\":[{\"code\":" + std::to_string(code) + ",\"message\":" + Quoted(message) + "}]}";
}

void FakeBackOffice::AnswerData(std::string path, std::string_view dataJson) {
  Install(std::move(path), {ScriptedAnswer::Json(SuccessEnvelope(dataJson))});
}

void FakeBackOffice::AnswerError(std::string path, int code, std::string_view message) {
  Install(std::move(path), {ScriptedAnswer::Json(ErrorEnvelope(code, message))});
}

void FakeBackOffice::AnswerBody(std::string path, std::string body, int httpStatus) {
  Install(std::move(path), {ScriptedAnswer::Json(std::move(body), httpStatus)});
}

void FakeBackOffice::AnswerSlowly(std::string path, double seconds, std::string body) {
  Install(std::move(path), {ScriptedAnswer::Delayed(seconds, ScriptedAnswer::Json(std::move(body)))});
}

void FakeBackOffice::AnswerDropped(std::string path) { Install(std::move(path), {ScriptedAnswer::Dropped()}); }

void FakeBackOffice::AnswerNotJson(std::string path, std::string text) {
  Install(std::move(path), {ScriptedAnswer::Text(std::move(text), 200, "text/html")});
}

void FakeBackOffice::AnswerInTurn(std::string path, std::vector<std::string> bodies) {
  std::vector<ScriptedAnswer> answers;
  answers.reserve(bodies.size());
  for (std::string& body : bodies) answers.push_back(ScriptedAnswer::Json(std::move(body)));
  Install(std::move(path), std::move(answers));
}

int FakeBackOffice::Applied(std::string_view path) const {
  std::lock_guard lock(_mutex);
  auto found = _paths.find(path);
  return found == _paths.end() ? 0 : found->second.applied;
}

bool FakeBackOffice::WaitForApplied(std::string_view path, int count, double maxSeconds) const {
  std::unique_lock lock(_mutex);
  // The path is looked up on each check, since its script may be installed during the wait. On
  // timeout the result is that of a last check.
  return _changed.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] {
    auto found = _paths.find(path);
    return found != _paths.end() && found->second.applied >= count;
  });
}

void FakeBackOffice::Install(std::string path, std::vector<ScriptedAnswer> answers) {
  {
    // The script is in place before the handler is registered, and the lock is released before
    // calling into the server.
    std::lock_guard lock(_mutex);
    PathState& state = _paths[path];
    state.answers = std::move(answers);
    state.next = 0;
  }
  // The handler keeps its own copy of path, as it outlives this call.
  _server.Handle(path, [this, path](const RecordedRequest& request) { return Answer(path, request); });
}

ScriptedAnswer FakeBackOffice::Answer(const std::string& path, const RecordedRequest& request) {
  const std::string key = request.Header(kIdempotencyHeader);
  // One lock covers lookup, choice and storing, so two simultaneous requests with the same key are
  // applied once.
  std::lock_guard lock(_mutex);
  PathState& state = _paths[path];
  if (!key.empty()) {
    // Returns before next moves on, so a repeated key uses up no turn of the script.
    if (auto done = state.byKey.find(key); done != state.byKey.end()) return done->second;
  }
  ScriptedAnswer answer = state.answers.empty() ? ScriptedAnswer::Json(SuccessEnvelope())
                                                : state.answers[std::min(state.next, state.answers.size() - 1)];
  ++state.next;
  // Applied on arrival: a slow answer was applied even when its client never takes it.
  ScriptedAnswer sent = answer;
  sent.delaySeconds = 0;
  // IsSuccess refuses a dropped answer, so the flag is cleared before asking. The returned answer
  // keeps its delay and drop.
  sent.dropMidAnswer = false;
  if (IsSuccess(sent)) {
    ++state.applied;
    if (!key.empty()) state.byKey.emplace(key, sent);
    _changed.notify_all();
  }
  return answer;
}

}  // namespace TestSupport
