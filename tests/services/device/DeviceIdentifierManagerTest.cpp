/*
 * Checks that this build hands out no device identifier and that creating the manager's instance
 * also starts the shared data store.
 */
#include "services/device/DeviceIdentifierManager.h"

#include <gtest/gtest.h>

#include "core/persistence/SharedData.h"
#include "platform/TestHooks.h"

namespace {

using Selvik::Services::ExternalServices::Analytics::DeviceIdentifierManager;
using Selvik::Services::ExternalServices::DevTools::SharedData;

TEST(DeviceIdentifierManager, NoSharedDeviceIdentifierMayBeUsedInThisBuild) {
  EXPECT_FALSE(DeviceIdentifierManager::CanUseDeviceIdentifier());
  EXPECT_EQ(DeviceIdentifierManager::GetDeviceIdentifier(), std::nullopt);
  EXPECT_EQ(&DeviceIdentifierManager::Instance(), &DeviceIdentifierManager::Instance());
}

TEST(DeviceIdentifierManager, ItsInstanceHasStartedTheSharedDataStoreInEveryRun) {
  // The second pass shows that the start is tied to the new instance and does not happen just once
  // per process.
  for (const char* run : {"first run", "next run"}) {
    SCOPED_TRACE(run);
    Platform::TestHooks::ResetAll();  // a new run: no instance, the store not started
    ASSERT_FALSE(SharedData::alreadyInit());
    DeviceIdentifierManager::Instance();
    EXPECT_TRUE(SharedData::alreadyInit());
  }
  // Leaves neither the instance nor the started store to the tests that follow.
  Platform::TestHooks::ResetAll();
}

}  // namespace
