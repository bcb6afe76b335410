// ShellLog: the tagged log of the framework packages. Each line is "[tag]: message", the tag
// being the lower-case source name or a custom tag. Warnings and errors always print; info lines
// print only when their source (or, for custom tags, the custom-tag switch) is enabled in the
// settings asset ConsoleTagEnablerObject. Safe to call from any thread.
//
//   ShellLog::Log(LogSource::Ads, "loaded", 3);              // "[ads]: loaded 3" when Ads is on
//   ShellLog::LogError(LogSource::Web, "request failed:", url);
//   ShellLog::Log(ShellLog::CustomTag{"pool"}, "flushed");   // custom tag
#pragma once

#include <charconv>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/logging/ConsoleTagEnablerObject.h"
#include "core/logging/LogSource.h"

namespace Selvik::Shell {

class ShellLog {
 public:
  // Marks the first argument as a custom tag (an empty one counts as none).
  struct CustomTag {
    std::string name;
  };

  template <class Text, class... Objects>
  static void Log(LogSource source, const Text& text, const Objects&... objects) {
    Write({}, source, LogType::Log, text, objects...);
  }
  template <class Text, class... Objects>
  static void LogWarning(LogSource source, const Text& text, const Objects&... objects) {
    Write({}, source, LogType::Warning, text, objects...);
  }
  template <class Text, class... Objects>
  static void LogError(LogSource source, const Text& text, const Objects&... objects) {
    Write({}, source, LogType::Error, text, objects...);
  }

  template <class Text, class... Objects>
  static void Log(const CustomTag& tag, const Text& text, const Objects&... objects) {
    Write(tag.name, LogSource::Shell, LogType::Log, text, objects...);
  }
  template <class Text, class... Objects>
  static void LogWarning(const CustomTag& tag, const Text& text, const Objects&... objects) {
    Write(tag.name, LogSource::Shell, LogType::Warning, text, objects...);
  }
  template <class Text, class... Objects>
  static void LogError(const CustomTag& tag, const Text& text, const Objects&... objects) {
    Write(tag.name, LogSource::Shell, LogType::Error, text, objects...);
  }

  // The source-less forms all log info lines under "shell", gated by the Shell source.
  template <class Text, class... Objects>
  static void Log(const Text& text, const Objects&... objects) {
    Write({}, LogSource::Shell, LogType::Log, text, objects...);
  }
  template <class Text, class... Objects>
  static void LogWarning(const Text& text, const Objects&... objects) {
    Write({}, LogSource::Shell, LogType::Log, text, objects...);
  }
  template <class Text, class... Objects>
  static void LogError(const Text& text, const Objects&... objects) {
    Write({}, LogSource::Shell, LogType::Log, text, objects...);
  }
  static void LogError(const std::exception& error) {
    Write({}, LogSource::Shell, LogType::Log, std::string_view(error.what()));
  }

  // The worker behind every form; the message is already joined.
  static void SubLog(const std::string& customTag, LogSource sourceTag, LogType type, const std::string& message);
  static bool CheckIfTagIsEnabled(LogSource tag, bool isCustomTag);

  static std::shared_ptr<ConsoleTagEnablerObject> consoleTagEnablerObject();
  static void SetConsoleTagEnablerObject(std::shared_ptr<ConsoleTagEnablerObject> asset);
  // Loads the asset from its resource path, or creates a fresh empty one when it is missing.
  static void CreateTagSettingsAsset();

  // The text of one message part: strings as they are, numbers in the invariant form,
  // booleans as "True"/"False".
  template <class T>
  static std::string ToText(const T& value) {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, char>) {
      char buffer[64];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
      return std::string(buffer, result.ptr);
    } else if constexpr (std::is_same_v<V, char>) {
      return std::string(1, value);
    } else if constexpr (std::is_enum_v<V>) {
      return std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_base_of_v<std::exception, V>) {
      return value.what();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else {
      return value.ToString();
    }
  }

 private:
  template <class Text, class... Objects>
  static void Write(const std::string& customTag, LogSource source, LogType type, const Text& text,
                    const Objects&... objects) {
    // Skip building the message for an info line that would not print.
    if (type == LogType::Log && !CheckIfTagIsEnabled(source, !customTag.empty())) return;
    std::string message = ToText(text);
    ((message += ' ', message += ToText(objects)), ...);
    SubLog(customTag, source, type, message);
  }
};

}  // namespace Selvik::Shell
