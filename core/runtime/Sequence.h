// Sequence: a timing chain of steps (run an action or a routine, wait for a condition, wait
// scaled or real seconds, wait frames) played as one routine on the main-thread executor's
// object, optionally after an initial delay and repeated with a delay between passes.
//
//   auto blink = Sequence::Create();
//   blink->AddAction([&] { light.Toggle(); }).AddDelay(0.5f);
//   blink->RunRepeat(-1, 0, 0);        // until blink->Stop() or StopNow()
//
// A sequence is shared: Create gives a std::shared_ptr, and a running sequence is also held by
// its routine, so the static shortcuts (Sequence::Run(action, 2)) need no owner.
//
// Each step is produced by a factory called when the step is reached, so a repeated pass gets
// a fresh wait. An action step runs the action and resumes at the next frame; a routine step
// waits until its routine ends. With no initial delay the routine begins inside the starting
// call, so a first action step runs before that call returns. Every pass lasts at least one
// frame: a pass that would end at once (no steps, or only finished routines) waits a frame
// before the next one, so a repeating sequence never holds the frame.
//
// IsRunning is true from the routine's start until it ends, however it ends: finished, stopped
// (Stop, StopNow, MainThreadExecutor::StopAllRoutine), host destroyed, or a step that threw
// (logged by the engine). A sequence can always be run again once it no longer runs.
//
// Main thread only.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace Selvik::Shell {

class Sequence : public std::enable_shared_from_this<Sequence> {
 public:
  static constexpr const char* IS_NOT_RUNNING = "Sequence is not Running";
  static constexpr const char* IS_RUNNING = "Sequence is already Running";

  // Produces a step when it is reached: a routine to wait for, or null to wait one frame.
  using StepFactory = std::function<std::shared_ptr<Platform::Routine>()>;
  using Action = std::function<void()>;

  // A new empty sequence, not started.
  static std::shared_ptr<Sequence> Create();
  // The constructor form: a sequence whose first step is `function`, started at once through
  // MainThreadExecutor::StartSequence. With a null function nothing starts.
  static std::shared_ptr<Sequence> Create(StepFactory function, float initialDelay, float repeatRate,
                                          int numberOfRepeat);

  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  // Steps. Each returns the same sequence so that calls chain. A null action or condition is
  // refused with a warning and adds no step.
  Sequence& WaitUntil(std::function<bool()> condition);
  Sequence& AddAction(Action action);
  // The routine runs nested to its end; on a later pass it is already done and ends at once.
  Sequence& AddAction(Platform::Routine routine);
  Sequence& AddAction(std::shared_ptr<Platform::Routine> routine);
  // Appends the other sequence's steps as they are now; later changes to it are not seen.
  Sequence& AddSequence(const Sequence& other);
  Sequence& AddSequence(const std::shared_ptr<Sequence>& other);
  Sequence& AddDelay(float seconds);
  Sequence& AddRealTimeDelay(float seconds);
  Sequence& AddFrameDelay(int frameCount);
  // Appends a step factory as it is (the constructor's `function` form).
  Sequence& AddStep(StepFactory factory);
  void Clear();

  // Stop at the end of the current pass.
  void Stop();
  // Stop before the next step (a step already waiting finishes its wait first).
  void StopNow();

  // RunRepeat(1, delay, 0).
  void Run(float delay = 0);
  // Starts the sequence on the executor: numberOfRepeat passes (-1: forever; below 1: one),
  // after initialDelay seconds, repeatRate seconds between passes (scaled time). Refused with
  // a log line while the sequence runs.
  void RunRepeat(int numberOfRepeat, float initialDelay, float repeatRate);
  // Starts the sequence's routine on the given component now.
  void RunOn(Platform::Component* host, float initialDelay, float repeatRate, int numberOfRepeat);

  bool IsRunning() const { return _running > 0; }
  std::size_t StepCount() const { return _registeredRoutines.size(); }

  // One-step sequences started at once; they return nothing.
  template <class F>
    requires std::invocable<F&> && std::is_void_v<std::invoke_result_t<F&>>
  static void Run(F&& action, float delay) {
    RunRepeat(std::forward<F>(action), 1, delay, 0);
  }
  static void Run(Platform::Routine routine, float delay);
  template <class F>
    requires std::invocable<F&> && std::is_void_v<std::invoke_result_t<F&>>
  static void RunRepeat(F&& action, int numberOfRepeat, float initialDelay, float repeatRate) {
    RunRepeat(ActionStep(Action(std::forward<F>(action))), numberOfRepeat, initialDelay, repeatRate);
  }
  static void RunRepeat(Platform::Routine routine, int numberOfRepeat, float initialDelay, float repeatRate);
  static void RunRepeat(StepFactory function, int numberOfRepeat, float initialDelay, float repeatRate);

 private:
  Sequence() = default;

  static StepFactory ActionStep(Action action);
  static StepFactory RoutineStep(std::shared_ptr<Platform::Routine> routine);
  static Platform::Routine GlobalRoutine(std::shared_ptr<Sequence> self, float initialDelay, float repeatRate,
                                         int numberOfRepeat);

  std::vector<StepFactory> _registeredRoutines;
  bool _stopNow = false;
  bool _stop = false;
  // Routines running this sequence (RunOn twice gives two); each clears its share when its
  // frame is destroyed, whatever ended it.
  int _running = 0;
};

}  // namespace Selvik::Shell
