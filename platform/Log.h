// Log: the engine's log sink. Every line has a level (info, warning, error) and goes to the
// installed sinks; with none installed it goes to standard error. Safe to call from any thread.
//
//   Platform::Log::Info("[ServicesManager] Created class of type X.");
//   Platform::LogCapture capture;              // tests: collect lines instead of printing
//   EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "Timeout error"));
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
using Sink = std::function<void(LogLevel, std::string_view)>;

void Write(LogLevel level, std::string_view text);
inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }

// Adds a sink; lines go to every sink in the order added. Returns a token for RemoveSink.
std::uint64_t AddSink(Sink sink);
void RemoveSink(std::uint64_t token);

// Whether lines also go to standard error while sinks are installed (default: only without sinks).
void SetEchoToStderr(bool echo);
}  // namespace Log

// Collects every line written while it lives; lines are not printed meanwhile.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // Lines of one level, texts only.
  std::vector<std::string> Texts(LogLevel level) const;
  // Whether a line of that level contains the fragment.
  bool Contains(LogLevel level, std::string_view fragment) const;
  // Number of lines of that level containing the fragment (all lines for an empty fragment).
  int Count(LogLevel level, std::string_view fragment = {}) const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<LogLine> _lines;
  std::uint64_t _token;
};

}  // namespace Platform
