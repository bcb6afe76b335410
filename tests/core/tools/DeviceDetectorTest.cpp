#include "core/tools/DeviceDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Device.h"

namespace {

using Platform::Device;
using Selvik::Tools::Extensions::DeviceDetector;
using Type = DeviceDetector::DEVICE_TYPE;

class DeviceDetectorTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Device::ResetForTests();
    DeviceDetector::ResetForTests();
  }
  static Type Detect(int width, int height, float dpi) {
    DeviceDetector::ResetForTests();
    Device::Settings().screenWidth = width;
    Device::Settings().screenHeight = height;
    Device::Settings().screenDpi = dpi;
    return DeviceDetector::GetDeviceType();
  }
};

TEST_F(DeviceDetectorTest, TheScreenDiagonalTellsAPhoneFromATablet) {
  struct Case {
    int width, height;
    float dpi;
    Type expected;
  };
  const Case cases[] = {
      {1080, 1920, 420, Type::PHONE},   // 5.2 in
      {1600, 2560, 240, Type::TABLET},  // 12.6 in
      {1920, 1080, 420, Type::PHONE},   // turned: the same diagonal
      {390, 520, 100, Type::PHONE},     // exactly 6.5 in is still a phone
      {391, 520, 100, Type::TABLET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.dpi));
    EXPECT_EQ(Detect(c.width, c.height, c.dpi), c.expected);
  }
}

// Desktops report no density: the window's size at the reference density decides, instead of
// every screen reading as endless (a tablet) or as 0 / 0 (a phone).
TEST_F(DeviceDetectorTest, AnUnknownDensityCountsAsTheReferenceDpi) {
  const float unknown[] = {0, -1, NAN, INFINITY};
  for (float dpi : unknown) {
    SCOPED_TRACE(dpi);
    EXPECT_EQ(Detect(360, 480, dpi), Type::PHONE);    // 6.25 in at 96 dpi
    EXPECT_EQ(Detect(1920, 1080, dpi), Type::TABLET);  // 22.9 in
    EXPECT_EQ(Detect(0, 0, dpi), Type::PHONE);
  }
}

TEST_F(DeviceDetectorTest, TheAnswerIsKeptForTheRun) {
  EXPECT_EQ(DeviceDetector::active_device(), Type::UNKNOWN);
  EXPECT_EQ(Detect(1080, 1920, 420), Type::PHONE);
  EXPECT_EQ(DeviceDetector::active_device(), Type::PHONE);
  // A rotation or any later change of the screen is not read again.
  Device::Settings().screenWidth = 1600;
  Device::Settings().screenHeight = 2560;
  Device::Settings().screenDpi = 240;
  EXPECT_EQ(DeviceDetector::GetDeviceType(), Type::PHONE);
  EXPECT_EQ(DeviceDetector::GetAndroidDeviceType(), Type::PHONE);
  EXPECT_EQ(DeviceDetector::GetDeviceTypeWithoutEditor(), Type::PHONE);
}

}  // namespace
