/*
 * Passes each log message to the registered sinks, and to stderr when echo is on or no sink is
 * registered. One shared table holds the sinks, the token counter and the echo flag, and its mutex
 * guards them. LogCapture registers itself as a sink for its lifetime and gathers lines under a
 * mutex of its own, so its queries can run while other threads log.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Platform {
namespace {

struct SinkTable {
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, Log::Sink>> sinks;
  std::uint64_t nextToken = 1;
  bool echo = false;
};

// Built on first use, so logging works even during the static initialisation of other files.
SinkTable& Table() {
  static SinkTable table;
  return table;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace Log {

void Write(LogLevel level, std::string_view text) {
  auto& table = Table();
  // Sinks run on a snapshot, outside the lock, so a sink may log or add sinks itself.
  std::vector<Sink> snapshot;
  bool echo;
  {
    std::lock_guard lock(table.mutex);
    snapshot.reserve(table.sinks.size());
    for (auto& entry : table.sinks) snapshot.push_back(entry.second);
    // With no sinks the text goes to stderr whatever the flag says, so it is not lost.
    echo = table.echo || table.sinks.empty();
  }
  for (auto& sink : snapshot) sink(level, text);
  if (echo) {
    std::string line;
    // The longest prefix, "warning: ", is 9 characters and the newline 1, so 12 spare avoids a
    // reallocation.
    line.reserve(text.size() + 12);
    if (level != LogLevel::Info) {
      line += LogLevelName(level);
      line += ": ";
    }
    line.append(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

std::uint64_t AddSink(Sink sink) {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  // Tokens count up from 1 and are not reused after a removal.
  std::uint64_t token = table.nextToken++;
  table.sinks.emplace_back(token, std::move(sink));
  return token;
}

void RemoveSink(std::uint64_t token) {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  std::erase_if(table.sinks, [token](const auto& entry) { return entry.first == token; });
}

void SetEchoToStderr(bool echo) {
  auto& table = Table();
  std::lock_guard lock(table.mutex);
  table.echo = echo;
}

}  // namespace Log

LogCapture::LogCapture() {
  _token = Log::AddSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(_mutex);
    // The view is only good during the call, so the text is copied.
    _lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(_token); }

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> texts;
  for (const auto& line : _lines)
    if (line.level == level) texts.push_back(line.text);
  return texts;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  return Count(level, fragment) > 0;
}

// An empty fragment is found in every text, so it counts all lines of that level.
int LogCapture::Count(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& line) {
    return line.level == level && line.text.find(fragment) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
}

}  // namespace Platform
