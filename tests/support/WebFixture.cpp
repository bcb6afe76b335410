#include "tests/support/WebFixture.h"

#include <chrono>

#include "platform/WebRequests.h"

bool WebTest::PumpUntil(const std::function<bool()>& done, double maxSeconds, double frameSeconds) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    const bool idle = Platform::WebRequests::InFlight() == 0;
    Platform::WebRequests::WaitForActivity(0.05);
    Step(frameSeconds);
    if (idle && !done()) return false;  // nothing in flight: nothing will change
  }
  return true;
}

std::string ErrorText(const std::exception_ptr& error) {
  if (!error) return "";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "?";
  }
}
