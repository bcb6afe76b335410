// LogMasking: the one place that hides credentials in logged JSON. Every line that prints a
// request or an answer body (the back-office "[POST][-->]" and "[POST][<--]" lines, downloads)
// logs the masked copy; what is sent and what the caller receives stay as they are.
//
//   ShellLog::Log(LogSource::Web, "[POST][-->][" + url + "] " + LogMasking::MaskedText(parameters));
//   JsonNode shown = LogMasking::MaskSecrets(envelope);   // a deep copy; `envelope` unchanged
//   LogMasking::IsSecretKey("access_token");              // true
//
// A member is secret when its key contains "password", "token" or "secret" in any case
// ("Password", "access_token", "client_secret"); its value, whatever it holds (text, number,
// object, array), is replaced by "***". Objects are searched at every depth, inside arrays too.
#pragma once

#include <string>
#include <string_view>

#include "platform/JsonNode.h"

namespace Selvik::Tools::NET {

class LogMasking {
 public:
  LogMasking() = delete;

  static constexpr const char* kMask = "***";

  static bool IsSecretKey(std::string_view key);

  // A deep copy of json with every secret member's value replaced by kMask. A node that is not
  // an object or an array comes back as a copy of itself; an absent node as an absent node.
  static Platform::JsonNode MaskSecrets(const Platform::JsonNode& json);

  // The compact JSON text of MaskSecrets(json): what a log line shows.
  static std::string MaskedText(const Platform::JsonNode& json);

  // Text that may be JSON (a body as it arrived): the masked compact text when it parses as an
  // object or an array; otherwise the text unchanged (it has no members to hide).
  static std::string MaskedBodyText(std::string_view text);
};

}  // namespace Selvik::Tools::NET
