/*
 * Answers the three region questions by one pattern: in the editor the base class answers,
 * elsewhere EnsureBridge takes the bridge and the activity on first use and the question goes to
 * the bridge. An exception is logged and replaced by a fixed answer. The bridge and the activity
 * are static, so all instances share them.
 */
#include "services/consent/AndroidGDPRBridge.h"

#include <exception>

#include "core/logging/ShellLog.h"
#include "platform/Device.h"

namespace Selvik::Services::ExternalServices::GDPR {
namespace {

using Shell::LogSource;
using Shell::ShellLog;

bool InEditor() { return Platform::Device::Platform() == Platform::RuntimePlatform::Editor; }

void LogFailure(const char* operation, const std::exception& error) {
  ShellLog::LogError(LogSource::GDPR, std::string("Geolocation bridge call \"") + operation + "\" failed:",
                     error.what());
}

}  // namespace

void AndroidGDPRBridge::EnsureBridge() {
  if (_enginePlayerClass) return;
  _enginePlayerClass = true;
  _bridge = std::make_unique<Platform::GeoBridge>();
  _engineActivity = Platform::GeoBridge::CurrentActivity();
}

bool AndroidGDPRBridge::IsInEurope() {
  // The qualified name calls the base version directly; a plain IsInEurope() would dispatch back
  // to this override and recurse without end.
  if (InEditor()) return EditorGDPRBridge::IsInEurope();
  try {
    EnsureBridge();
    return _bridge->isInEurope(*_engineActivity);
  } catch (const std::exception& error) {
    LogFailure("isInEurope", error);
    // IsUserInEurope in the base holds this fallback like a real answer, so after one failure
    // there the object does not ask again.
    return true;
  }
}

std::string AndroidGDPRBridge::GetIsoCode() {
  if (InEditor()) return EditorGDPRBridge::GetIsoCode();
  try {
    EnsureBridge();
    return _bridge->getIsoCode(*_engineActivity);
  } catch (const std::exception& error) {
    LogFailure("getIsoCode", error);
    return {};
  }
}

std::string AndroidGDPRBridge::GetTimeZone() {
  if (InEditor()) return EditorGDPRBridge::GetTimeZone();
  try {
    EnsureBridge();
    return _bridge->getTimeZone(*_engineActivity);
  } catch (const std::exception& error) {
    LogFailure("getTimeZone", error);
    return {};
  }
}

#ifdef PARVENZA_TEST_HOOKS
void AndroidGDPRBridge::ResetForTests() {
  _enginePlayerClass = false;
  _bridge.reset();
  _engineActivity.reset();
}
#endif

}  // namespace Selvik::Services::ExternalServices::GDPR
