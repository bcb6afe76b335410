// LocationTest: RuntimeTest (engine, executor and tagged log reset around each test) for the
// device location service: a loopback server standing for both outside services, settings that
// point at it, and frames stepped until a condition holds, waiting for socket activity between
// them, within a cap of real time (never a bare sleep).
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Log.h"
#include "platform/Promise.h"
#include "services/location/DeviceLocationSettings.h"
#include "tests/core/runtime/RuntimeTest.h"
#include "tests/support/LoopbackServer.h"

// Holds the server's answers until Release (or its destruction, so a failed test never
// leaves a server thread waiting).
class Gate {
 public:
  ~Gate() { Release(); }
  void Release() {
    std::lock_guard lock(_mutex);
    _open = true;
    _changed.notify_all();
  }
  void Wait() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _open; });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _open = false;
};

class LocationTest : public RuntimeTest {
 protected:
  static constexpr const char* kEchoPath = "/";
  static constexpr const char* kGeoPath = "/json.gp";

  void TearDown() override;

  // Settings aiming both services at the loopback server.
  std::shared_ptr<Selvik::Services::ExternalServices::Location::DeviceLocationSettings> LoopbackSettings() const;

  // Steps frames until done() holds; false when the cap passed first, or when nothing was in
  // flight for a few frames and done() still does not hold.
  bool PumpUntil(const std::function<bool()>& done, double maxSeconds = 20);

  template <class T>
  bool PumpUntilSettled(const Platform::Promise<T>& promise) {
    return PumpUntil([&] { return !promise.IsPending(); });
  }

  // Whether any captured line, of any level, contains the text.
  bool AnyLineContains(const std::string& text) const;

  TestSupport::LoopbackServer server;
  Platform::LogCapture capture;
};
