#include "tests/support/FakeBackOffice.h"

#include <utility>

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
}  // namespace

FakeBackOffice::FakeBackOffice() { _server.SetFallback(ScriptedAnswer::Json(SuccessEnvelope())); }

std::string FakeBackOffice::SuccessEnvelope(std::string_view dataJson) {
  return "{\"status\":1,\"data\":" + std::string(dataJson) + "}";
}

std::string FakeBackOffice::ErrorEnvelope(int code, std::string_view message) {
  return "{\"status\":0,\"errors\":[{\"code\":" + std::to_string(code) + ",\"message\":" + Quoted(message) + "}]}";
}

void FakeBackOffice::AnswerData(std::string path, std::string_view dataJson) {
  _server.Script(std::move(path), ScriptedAnswer::Json(SuccessEnvelope(dataJson)));
}

void FakeBackOffice::AnswerError(std::string path, int code, std::string_view message) {
  _server.Script(std::move(path), ScriptedAnswer::Json(ErrorEnvelope(code, message)));
}

void FakeBackOffice::AnswerBody(std::string path, std::string body, int httpStatus) {
  _server.Script(std::move(path), ScriptedAnswer::Json(std::move(body), httpStatus));
}

void FakeBackOffice::AnswerSlowly(std::string path, double seconds, std::string body) {
  _server.Script(std::move(path), ScriptedAnswer::Delayed(seconds, ScriptedAnswer::Json(std::move(body))));
}

void FakeBackOffice::AnswerDropped(std::string path) { _server.Script(std::move(path), ScriptedAnswer::Dropped()); }

void FakeBackOffice::AnswerNotJson(std::string path, std::string text) {
  _server.Script(std::move(path), ScriptedAnswer::Text(std::move(text), 200, "text/html"));
}

void FakeBackOffice::AnswerInTurn(std::string path, std::vector<std::string> bodies) {
  std::vector<ScriptedAnswer> answers;
  answers.reserve(bodies.size());
  for (std::string& body : bodies) answers.push_back(ScriptedAnswer::Json(std::move(body)));
  _server.ScriptSequence(std::move(path), std::move(answers));
}

}  // namespace TestSupport
