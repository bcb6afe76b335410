/*
 * Holds back actions that need a working provider until it is set up. Registering runs an action
 * at once if the provider is ready and queues it otherwise; the provider's Init later flushes the
 * queue. Entries stay queued after a flush, so a second flush runs them again.
 */
#include "services/analytics/IAnalyticsProvider.h"

#include <exception>

#include "core/logging/ShellLog.h"

namespace Selvik::Services::ExternalServices::Analytics {

using Shell::LogSource;
using Shell::ShellLog;

void IAnalyticsProvider::WarningAboutNullConfig() {
  ShellLog::LogWarning(LogSource::Analytics, "No AnalyticsConfigTemplate attached to the " + Name() + " provider.");
}

void IAnalyticsProvider::RegisterInitializationCallBack(std::function<void()> action) {
  if (!action) return;
  bool ready = false;
  try {
    ready = IsReady();
  } catch (const std::exception& error) {
    // Not known to be ready: the action waits for the next flush.
    ShellLog::LogError(LogSource::Analytics,
                       "The " + Name() + " provider failed to tell whether it is ready: " + error.what());
  } catch (...) {
    ShellLog::LogError(LogSource::Analytics, "The " + Name() + " provider failed to tell whether it is ready.");
  }
  if (!ready) {
    initCallBacks.push_back(std::move(action));
    return;
  }
  // Runs outside the try block, so an exception from the action reaches the caller here, whereas
  // FlushInitCallBacks logs it.
  action();
}

void IAnalyticsProvider::FlushInitCallBacks() {
  // By index: an action may register further actions while the list is walked.
  for (std::size_t i = 0; i < initCallBacks.size(); ++i) {
    if (!initCallBacks[i]) continue;
    // A copy, because an action that registers another can make the vector reallocate and destroy
    // the function object while it is running.
    std::function<void()> action = initCallBacks[i];
    try {
      action();
    } catch (const std::exception& error) {
      ShellLog::LogError(LogSource::Analytics, "An initialisation callback of the " + Name() +
                                                   " provider failed: " + error.what());
    } catch (...) {
      ShellLog::LogError(LogSource::Analytics,
                         "An initialisation callback of the " + Name() + " provider failed.");
    }
  }
}

}  // namespace Selvik::Services::ExternalServices::Analytics
