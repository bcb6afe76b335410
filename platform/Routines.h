// Routines: C++20 coroutines run by the frame loop and owned by a component. A routine runs
// synchronously up to its first wait when started, then resumes once its wait is over.
//
//   Platform::Routine Blink(Platform::SceneObject* light) {
//     for (;;) { light->SetActive(!light->ActiveSelf()); co_await Platform::WaitSeconds{0.5}; }
//   }
//   auto handle = component->StartRoutine(Blink(light));   // handle.Stop() ends it
//
// Waits: NextFrame{}, EndOfFrame{}, WaitSeconds{s} (scaled time: frozen while the time scale
// is 0), WaitRealSeconds{s} (real time), WaitUntil{predicate}, WaitWhile{predicate}, another
// Routine (run nested, inline, to its end) and a RoutineHandle (until that routine stops).
// Every wait but a nested Routine lasts at least until the next frame's routine pass.
//
// A routine stops, its coroutine frame destroyed (so RAII guards in it run), when it ends, is
// stopped by its handle, when its owner component or the owner's scene object is destroyed or
// deactivated, or when it throws (the exception is logged as an error naming the owner).
// Disabling the owner component alone does not stop its routines.
//
// Lifetime: a coroutine lambda's captures die with the lambda object, usually before the
// routine resumes. Pass what the routine needs as parameters (they are copied into the
// frame), or use a member function of the owner component.
#pragma once

#include <compare>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace Platform {

class Component;
class Routine;

namespace Detail {
struct EngineCore;
struct RoutineRecord;
class RoutinePromise;
using RoutineCoroutine = std::coroutine_handle<RoutinePromise>;

enum class WaitKind : std::uint8_t {
  NextFrame,
  EndOfFrame,
  ScaledSeconds,
  RealSeconds,
  Until,
  While,
  Handle,
};

// Registers the wait of the routine suspended at `routine`. False when the coroutine is not run
// by the engine, in which case it goes on at once.
bool SuspendRoutine(RoutineCoroutine routine, WaitKind kind, double seconds,
                    const void* target) noexcept;
}  // namespace Detail

// Names a started routine. Empty by default; equal handles name the same start.
class RoutineHandle {
 public:
  RoutineHandle() = default;

  // False once the routine has ended or been stopped, and for an empty handle.
  bool IsRunning() const;
  // Stops the routine; nothing when it is not running. A routine that stops itself ends at
  // its next wait.
  void Stop() const;
  bool IsEmpty() const { return _generation == 0; }

  friend auto operator<=>(const RoutineHandle&, const RoutineHandle&) = default;

  // Awaitable: waits until the routine has stopped.
  bool await_ready() const { return !IsRunning(); }
  bool await_suspend(Detail::RoutineCoroutine routine) const {
    return Detail::SuspendRoutine(routine, Detail::WaitKind::Handle, 0, this);
  }
  void await_resume() const noexcept {}

 private:
  friend struct Detail::EngineCore;
  RoutineHandle(std::uint32_t slot, std::uint32_t generation)
      : _slot(slot), _generation(generation) {}

  std::uint32_t _slot = 0;
  std::uint32_t _generation = 0;
};

// The coroutine type of engine routines. Move-only; it owns its coroutine frame until it is
// started (Component::StartRoutine takes it over) or while it is awaited nested.
class [[nodiscard]] Routine {
 public:
  using promise_type = Detail::RoutinePromise;

  Routine() = default;
  Routine(Routine&& other) noexcept;
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // True for an empty routine and one that has run to its end.
  bool IsDone() const;

  // Awaitable: runs this routine nested to its end (at once when it is already done); its
  // exception passes to the awaiting routine. The same routine may be awaited again later.
  bool await_ready() const noexcept { return IsDone(); }
  std::coroutine_handle<> await_suspend(Detail::RoutineCoroutine parent);
  void await_resume();

 private:
  friend class Detail::RoutinePromise;
  friend struct Detail::EngineCore;
  explicit Routine(Detail::RoutineCoroutine handle) : _handle(handle) {}

  Detail::RoutineCoroutine _handle;
};

namespace Detail {

class RoutinePromise {
 public:
  RoutinePromise() = default;
  RoutinePromise(const RoutinePromise&) = delete;
  ~RoutinePromise();

  Routine get_return_object() noexcept { return Routine(RoutineCoroutine::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  auto final_suspend() noexcept {
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(RoutineCoroutine self) noexcept {
        return self.promise().Finish();
      }
      void await_resume() const noexcept {}
    };
    return FinalAwaiter{};
  }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { _exception = std::current_exception(); }

 private:
  friend class Platform::Routine;
  friend struct EngineCore;
  friend bool SuspendRoutine(RoutineCoroutine, WaitKind, double, const void*) noexcept;

  // Hands control back to the awaiting routine, or to the scheduler for a top-level routine.
  std::coroutine_handle<> Finish() noexcept;

  RoutineRecord* _record = nullptr;  // the started routine this frame runs in
  RoutineCoroutine _parent;          // the routine awaiting this one nested
  std::exception_ptr _exception;
};

}  // namespace Detail

// Resumes in the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Detail::RoutineCoroutine routine) const noexcept {
    return Detail::SuspendRoutine(routine, Detail::WaitKind::NextFrame, 0, nullptr);
  }
  void await_resume() const noexcept {}
};

// Resumes at the end of the frame, after LateUpdate (the next frame's end when awaited there).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Detail::RoutineCoroutine routine) const noexcept {
    return Detail::SuspendRoutine(routine, Detail::WaitKind::EndOfFrame, 0, nullptr);
  }
  void await_resume() const noexcept {}
};

// Resumes in the first frame whose scaled time is at least `seconds` after the wait began.
struct WaitSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Detail::RoutineCoroutine routine) const noexcept {
    return Detail::SuspendRoutine(routine, Detail::WaitKind::ScaledSeconds, seconds, nullptr);
  }
  void await_resume() const noexcept {}
};

// As WaitSeconds, in real time (RealtimeSinceStartup): runs on through time scale 0.
struct WaitRealSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Detail::RoutineCoroutine routine) const noexcept {
    return Detail::SuspendRoutine(routine, Detail::WaitKind::RealSeconds, seconds, nullptr);
  }
  void await_resume() const noexcept {}
};

// Tests the predicate once per frame in the routine pass, from the next frame on, and resumes
// when it holds. A predicate that throws stops the routine like an exception inside it.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Detail::RoutineCoroutine routine) const noexcept {
    return Detail::SuspendRoutine(routine, Detail::WaitKind::Until, 0, &predicate);
  }
  void await_resume() const noexcept {}
};

// Resumes when the predicate no longer holds (tested as WaitUntil).
struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Detail::RoutineCoroutine routine) const noexcept {
    return Detail::SuspendRoutine(routine, Detail::WaitKind::While, 0, &predicate);
  }
  void await_resume() const noexcept {}
};

}  // namespace Platform
