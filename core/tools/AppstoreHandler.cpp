#include "core/tools/AppstoreHandler.h"

#include <string>

#include "core/logging/ShellLog.h"
#include "platform/Device.h"
#include "platform/TypeRegistry.h"

namespace Selvik::Tools::Extensions {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Unreserved characters stay, every other byte becomes %XX.
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    encoded += '%';
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 0xF];
  }
  return encoded;
}

// The id as it may be shown in a log line: cut short, control characters masked.
std::string Shown(std::string_view id) {
  std::string shown(id.substr(0, 120));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

}  // namespace

PLATFORM_REGISTER_COMPONENT(AppstoreHandler, AppstoreHandler::kFullName);

bool AppstoreHandler::IsApplicationId(std::string_view id) {
  int segments = 0;
  bool segmentStart = true;
  for (const char c : id) {
    if (segmentStart) {
      if (!IsAsciiLetter(c)) return false;
      segmentStart = false;
      ++segments;
    } else if (c == '.') {
      segmentStart = true;
    } else if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
      return false;
    }
  }
  return segments >= 2 && !segmentStart;
}

void AppstoreHandler::openAppInStore(std::string_view applicationId) {
  if (Platform::Device::Platform() == Platform::RuntimePlatform::Editor) {
    Shell::ShellLog::Log("AppstoreHandler:: Cannot open Appstore in Editor.");
    return;
  }
  if (!IsApplicationId(applicationId)) {
    Shell::ShellLog::LogError(Shell::LogSource::Shell,
                              "AppstoreHandler:: '" + Shown(applicationId) +
                                  "' is no application id (dot-separated parts of letters, digits and '_', each "
                                  "starting with a letter); the store is not opened.");
    return;
  }
  // An id that passed holds only unreserved characters; encoding it still keeps the link's
  // query to the one parameter should the check ever be loosened.
  Platform::Device::OpenURL(std::string(kStoreUrlPrefix) + PercentEncode(applicationId));
}

void AppstoreHandler::appstoreClosed() { Shell::ShellLog::Log("AppstoreHandler:: Appstore closed."); }

}  // namespace Selvik::Tools::Extensions
