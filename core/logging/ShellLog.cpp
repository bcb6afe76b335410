/*
 * Prefixes a message with its tag and sends it to the platform log at the level of its type,
 * asking the settings asset first for info lines. The asset sits in one process-wide slot guarded
 * by a mutex and is loaded on first use. Callers get their own shared_ptr, so replacing the asset
 * does not destroy one still in use.
 */
#include "core/logging/ShellLog.h"

#include <mutex>

#include "platform/Log.h"
#include "platform/TestHooks.h"
#include "platform/TextCase.h"

namespace Selvik::Shell {
namespace {

// A function-local static is built on first call, so logging during static initialization finds it
// ready.
std::mutex& AssetMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<ConsoleTagEnablerObject>& AssetSlot() {
  static std::shared_ptr<ConsoleTagEnablerObject> asset;
  return asset;
}

// std::tolower would follow the process locale; the tag must read the same everywhere.
std::string LowerName(LogSource source) { return Platform::ToLowerInvariant(LogSourceName(source)); }

}  // namespace

void ShellLog::SubLog(const std::string& customTag, LogSource sourceTag, LogType type, const std::string& message) {
  const std::string tag = customTag.empty() ? LowerName(sourceTag) : customTag;
  const std::string line = "[" + tag + "]: " + message;
  switch (type) {
    case LogType::Error:
      Platform::Log::Error(line);
      return;
    case LogType::Warning:
      Platform::Log::Warning(line);
      return;
    default:
      // Write has checked this already, but SubLog is public and can be called directly.
      if (CheckIfTagIsEnabled(sourceTag, !customTag.empty())) Platform::Log::Info(line);
      return;
  }
}

bool ShellLog::CheckIfTagIsEnabled(LogSource tag, bool isCustomTag) {
  auto asset = consoleTagEnablerObject();
  return isCustomTag ? asset->CustomTagsEnabled : asset->IsTagEnabled(tag);
}

std::shared_ptr<ConsoleTagEnablerObject> ShellLog::consoleTagEnablerObject() {
  {
    // The inner scope releases the lock before CreateTagSettingsAsset, which takes the same
    // non-recursive mutex and would otherwise deadlock.
    std::lock_guard lock(AssetMutex());
    if (AssetSlot()) return AssetSlot();
  }
  CreateTagSettingsAsset();
  std::lock_guard lock(AssetMutex());
  return AssetSlot();
}

void ShellLog::SetConsoleTagEnablerObject(std::shared_ptr<ConsoleTagEnablerObject> asset) {
  std::lock_guard lock(AssetMutex());
  AssetSlot() = std::move(asset);
}
// Emptying the slot makes the next lookup load the asset again.
PARVENZA_TEST_RESET("Selvik::Shell::ShellLog", State, [] { ShellLog::SetConsoleTagEnablerObject(nullptr); });

void ShellLog::CreateTagSettingsAsset() {
  auto asset = Platform::Resources::Load<ConsoleTagEnablerObject>(ConsoleTagEnablerObject::kResourcePath);
  if (!asset) asset = std::make_shared<ConsoleTagEnablerObject>();
  std::lock_guard lock(AssetMutex());
  AssetSlot() = std::move(asset);
}

}  // namespace Selvik::Shell
