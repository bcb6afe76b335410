// LogMasking: the one place that hides credentials in logged JSON. Every line that prints a
// request or an answer body (the back-office "[POST][-->]" and "[POST][<--]" lines, downloads)
// logs the masked copy; what is sent and what the caller receives stay as they are.
//
//   ShellLog::Log(LogSource::Web, "[POST][-->][" + url + "]", LogMasking::Masked(parameters));
//   JsonNode shown = LogMasking::MaskSecrets(envelope);   // a deep copy; `envelope` unchanged
//   LogMasking::IsSecretKey("access_token");              // true
//
// Log lines take Masked / MaskedBody rather than the masked text: ShellLog builds an argument's
// text only for a line it writes, and masking an answer of a megabyte costs tens of
// milliseconds, mostly for nothing when the Web source is off.
//
// A member is secret when its key contains "password", "token" or "secret" in any case
// ("Password", "access_token", "client_secret"); its value, whatever it holds (text, number,
// object, array), is replaced by "***". Objects are searched at every depth, inside arrays too.
#pragma once

#include <string>
#include <string_view>
#include <utility>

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

  // A log argument whose text (ToString, which ShellLog calls only for a line it writes) is
  // MaskedText of the node. It shares the node: pass it straight to the log call.
  class Masked {
   public:
    explicit Masked(Platform::JsonNode json) : _json(std::move(json)) {}
    std::string ToString() const { return MaskedText(_json); }

   private:
    Platform::JsonNode _json;
  };

  // The same for a body as text (MaskedBodyText). Holds a view: the text must outlive the call.
  class MaskedBody {
   public:
    explicit MaskedBody(std::string_view text) : _text(text) {}
    std::string ToString() const { return MaskedBodyText(_text); }

   private:
    std::string_view _text;
  };
};

}  // namespace Selvik::Tools::NET
