// HttpTest: RuntimeTest (engine, executor and tagged log reset around each test) for tests of
// the back-office transports. It steps frames until a promise settles, waiting for socket
// activity between frames while engine requests are in flight and yielding (with frames of no
// time) while the HTTP client's worker has posts, within a generous cap of real time (never a
// bare sleep). Each test
// ends with the HTTP client manager shut down, so no post of one test reaches the next.
#pragma once

#include <functional>
#include <string>

#include "platform/Promise.h"
#include "tests/core/runtime/RuntimeTest.h"
#include "tests/support/WebFixture.h"

class HttpTest : public RuntimeTest {
 protected:
  void TearDown() override;

  // Steps frames of frameSeconds until done() holds; false when the cap passed first, or when
  // nothing was in flight for a few frames and done() still does not hold. Frames of 0 s leave
  // the clock where it is, for tests that time what follows.
  bool PumpUntil(const std::function<bool()>& done, double maxSeconds = kNetworkCap,
                 double frameSeconds = kFrame);

  template <class T>
  bool PumpUntilSettled(const Platform::Promise<T>& promise, double maxSeconds = kNetworkCap) {
    return PumpUntil([&] { return !promise.IsPending(); }, maxSeconds);
  }
};

// The type name and what() of the error, e.g. "WebError: Request timeout".
std::string Describe(const std::exception_ptr& error);
