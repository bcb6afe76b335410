#include "services/device/DeviceIdentifierManager.h"

#include <gtest/gtest.h>

#include "core/persistence/SharedData.h"

namespace {

using Selvik::Services::ExternalServices::Analytics::DeviceIdentifierManager;
using Selvik::Services::ExternalServices::DevTools::SharedData;

TEST(DeviceIdentifierManager, NoSharedDeviceIdentifierMayBeUsedInThisBuild) {
  EXPECT_FALSE(DeviceIdentifierManager::CanUseDeviceIdentifier());
  EXPECT_EQ(DeviceIdentifierManager::GetDeviceIdentifier(), std::nullopt);
  EXPECT_EQ(&DeviceIdentifierManager::Instance(), &DeviceIdentifierManager::Instance());
}

TEST(DeviceIdentifierManager, ItsInstanceHasStartedTheSharedDataStore) {
  DeviceIdentifierManager::Instance();
  EXPECT_TRUE(SharedData::alreadyInit());
}

}  // namespace
