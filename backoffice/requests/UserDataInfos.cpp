/*
 * Tells a first run from later ones by whether a version is already stored in the cache. The
 * single instance makes that check once, when it is created, and keeps the answer in memory.
 */
#include "backoffice/requests/UserDataInfos.h"

#include <memory>

#include "core/persistence/DataCache.h"
#include "platform/Device.h"
#include "platform/JsonNode.h"
#include "platform/TestHooks.h"

namespace Selvik::Shell {

namespace {
std::unique_ptr<UserDataInfos>& held() {
  static std::unique_ptr<UserDataInfos> instance;
  return instance;
}
}  // namespace

UserDataInfos& UserDataInfos::Instance() {
  if (!held()) {
    held().reset(new UserDataInfos());
    held()->SaveFirstVersionPlayed();
  }
  return *held();
}

void UserDataInfos::SaveFirstVersionPlayed() {
  // The flag is not stored: it stays true for this instance, while the next run finds the key and
  // leaves it false.
  if (DataCache::HasDataKey(FIRST_VERSION_PLAYED)) return;
  _isFirstSession = true;
  DataCache::CacheValue(FIRST_VERSION_PLAYED, Platform::JsonNode(Platform::Device::ApplicationVersion()), -1,
                        TIME_UNIT::Milliseconds, false);
}

#ifdef PARVENZA_TEST_HOOKS
void UserDataInfos::ResetForTests() { held().reset(); }
PARVENZA_TEST_RESET("Selvik::Shell::UserDataInfos", State, &UserDataInfos::ResetForTests);
#endif

}  // namespace Selvik::Shell
