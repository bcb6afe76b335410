#include "services/device/DeviceIdentifierManager.h"

#include <gtest/gtest.h>

namespace {

using Selvik::Services::ExternalServices::Analytics::DeviceIdentifierManager;

TEST(DeviceIdentifierManager, NoSharedDeviceIdentifierMayBeUsedInThisBuild) {
  EXPECT_FALSE(DeviceIdentifierManager::CanUseDeviceIdentifier());
  EXPECT_EQ(DeviceIdentifierManager::GetDeviceIdentifier(), std::nullopt);
  EXPECT_EQ(&DeviceIdentifierManager::Instance(), &DeviceIdentifierManager::Instance());
}

}  // namespace
