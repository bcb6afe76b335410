// WebTest: the EngineTest fixture for tests that wait for the network: frames are stepped, with
// a wait for socket activity between them, until a condition holds or a generous cap of real
// time runs out (never a bare sleep). AwaitSettled waits for a promise settled on another
// thread (the HTTP client's worker).
//
//   TEST_F(WebTest, PingAnswers) {
//     auto answer = Platform::WebRequests::Get(server.Url("/ping")).Response();
//     ASSERT_TRUE(PumpUntilSettled(answer));
//   }
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Promise.h"
#include "tests/support/EngineFixture.h"

// Seconds of real time a test waits for the network at most; loopback answers in milliseconds.
inline constexpr double kNetworkCap = 20;

class WebTest : public EngineTest {
 protected:
  // Steps frames of frameSeconds until done() is true; false when the cap passed first or when
  // nothing is in flight any more and done() is still false. Frames of 0 s leave the clock where
  // it is, for tests that time what follows (a time-out counts from the request's start).
  bool PumpUntil(const std::function<bool()>& done, double maxSeconds = kNetworkCap,
                 double frameSeconds = kFrame);

  template <class T>
  bool PumpUntilSettled(const Platform::Promise<T>& promise, double maxSeconds = kNetworkCap) {
    return PumpUntil([&] { return !promise.IsPending(); }, maxSeconds);
  }
};

// Waits until the promise settles (on whatever thread settles it), at most maxSeconds.
template <class T>
bool AwaitSettled(const Platform::Promise<T>& promise, double maxSeconds = kNetworkCap) {
  struct Flag {
    std::mutex mutex;
    std::condition_variable changed;
    bool settled = false;
  };
  auto flag = std::make_shared<Flag>();
  promise.Finally([flag] {
    std::lock_guard lock(flag->mutex);
    flag->settled = true;
    flag->changed.notify_all();
  });
  std::unique_lock lock(flag->mutex);
  return flag->changed.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] { return flag->settled; });
}

// what() of the error (a WebError's fixed text), or "?".
std::string ErrorText(const std::exception_ptr& error);
