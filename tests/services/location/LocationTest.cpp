/*
 * Points the location settings at the loopback server and runs engine frames on the test thread
 * until a condition holds.
 */
#include "tests/services/location/LocationTest.h"

#include <chrono>

#include "platform/WebRequests.h"

using Selvik::Services::ExternalServices::Location::DeviceLocationSettings;

void LocationTest::TearDown() {
  RuntimeTest::TearDown();
  server.Stop();
}

std::shared_ptr<DeviceLocationSettings> LocationTest::LoopbackSettings() const {
  auto settings = std::make_shared<DeviceLocationSettings>();
  settings->ipEchoUrl = server.BaseUrl();
  settings->geoIpUrl = server.BaseUrl();
  return settings;
}

bool LocationTest::PumpUntil(const std::function<bool()>& done, double maxSeconds) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  int idleFrames = 0;
  while (!done()) {
    // done() is tested before the deadline, so a condition already met succeeds even with
    // maxSeconds at 0.
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    // A lookup's second request starts a frame after the first answered: allow a few idle frames.
    idleFrames = Platform::WebRequests::InFlight() == 0 ? idleFrames + 1 : 0;
    // Five frames are stepped with nothing in flight; the sixth idle check in a row gives up, and
    // a request in flight resets the count.
    if (idleFrames > 5) return false;
    Platform::WebRequests::WaitForActivity(0.05);
    Step();
  }
  return true;
}

bool LocationTest::AnyLineContains(const std::string& text) const {
  for (const auto& line : capture.Lines())
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}
