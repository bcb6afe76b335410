#include "core/runtime/Sequence.h"

#include "core/logging/ShellLog.h"
#include "core/runtime/MainThreadExecutor.h"
#include "core/runtime/SequenceRoutines.h"

namespace Selvik::Shell {
namespace {

// Counts a routine as running the sequence for as long as its coroutine frame lives. The
// engine destroys the frame however the routine ends, so the count is always given back.
class RunningMark {
 public:
  explicit RunningMark(int& running) : _running(running) { ++_running; }
  ~RunningMark() { --_running; }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;

 private:
  int& _running;
};

// A routine step cut short (the sequence stopped from outside, its host destroyed) would stay
// suspended inside a routine object that later passes or runs await again; it is ended instead,
// so that it counts as finished from then on.
class StepInterruption {
 public:
  explicit StepInterruption(std::shared_ptr<Platform::Routine>& step) : _step(step) {}
  ~StepInterruption() {
    if (_step && !_step->IsDone()) *_step = Platform::Routine();
  }
  StepInterruption(const StepInterruption&) = delete;
  StepInterruption& operator=(const StepInterruption&) = delete;

 private:
  std::shared_ptr<Platform::Routine>& _step;
};

}  // namespace

std::shared_ptr<Sequence> Sequence::Create() { return std::shared_ptr<Sequence>(new Sequence()); }

std::shared_ptr<Sequence> Sequence::Create(StepFactory function, float initialDelay, float repeatRate,
                                           int numberOfRepeat) {
  auto sequence = Create();
  if (!function) return sequence;
  sequence->_registeredRoutines.push_back(std::move(function));
  MainThreadExecutor::StartSequence(sequence, numberOfRepeat, initialDelay, repeatRate);
  return sequence;
}

Sequence::StepFactory Sequence::ActionStep(Action action) {
  return [action = std::move(action)]() -> std::shared_ptr<Platform::Routine> {
    action();
    return nullptr;
  };
}

Sequence::StepFactory Sequence::RoutineStep(std::shared_ptr<Platform::Routine> routine) {
  return [routine = std::move(routine)] { return routine; };
}

Sequence& Sequence::WaitUntil(std::function<bool()> condition) {
  if (!condition) {
    ShellLog::LogWarning(LogSource::Sequence, "WaitUntil ignores a null condition.");
    return *this;
  }
  _registeredRoutines.push_back([condition = std::move(condition)] {
    return std::make_shared<Platform::Routine>(WaitUntilRoutine(condition));
  });
  return *this;
}

Sequence& Sequence::AddAction(Action action) {
  if (!action) {
    ShellLog::LogWarning(LogSource::Sequence, "AddAction ignores a null action.");
    return *this;
  }
  _registeredRoutines.push_back(ActionStep(std::move(action)));
  return *this;
}

Sequence& Sequence::AddAction(Platform::Routine routine) {
  return AddAction(std::make_shared<Platform::Routine>(std::move(routine)));
}

Sequence& Sequence::AddAction(std::shared_ptr<Platform::Routine> routine) {
  if (!routine) {
    ShellLog::LogWarning(LogSource::Sequence, "AddAction ignores a null routine.");
    return *this;
  }
  _registeredRoutines.push_back(RoutineStep(std::move(routine)));
  return *this;
}

Sequence& Sequence::AddSequence(const Sequence& other) {
  // Copied first: other may be this sequence.
  std::vector<StepFactory> steps = other._registeredRoutines;
  _registeredRoutines.insert(_registeredRoutines.end(), steps.begin(), steps.end());
  return *this;
}

Sequence& Sequence::AddSequence(const std::shared_ptr<Sequence>& other) {
  if (other) AddSequence(*other);
  return *this;
}

Sequence& Sequence::AddDelay(float seconds) {
  _registeredRoutines.push_back([seconds] { return std::make_shared<Platform::Routine>(RoutineDelay(seconds)); });
  return *this;
}

Sequence& Sequence::AddRealTimeDelay(float seconds) {
  _registeredRoutines.push_back(
      [seconds] { return std::make_shared<Platform::Routine>(RoutineRealTimeDelay(seconds)); });
  return *this;
}

Sequence& Sequence::AddFrameDelay(int frameCount) {
  _registeredRoutines.push_back(
      [frameCount] { return std::make_shared<Platform::Routine>(RoutineFrameDelay(frameCount)); });
  return *this;
}

Sequence& Sequence::AddStep(StepFactory factory) {
  _registeredRoutines.push_back(std::move(factory));
  return *this;
}

void Sequence::Clear() { _registeredRoutines.clear(); }

void Sequence::Stop() {
  if (!IsRunning()) ShellLog::LogWarning(IS_NOT_RUNNING);
  _stop = true;
}

void Sequence::StopNow() {
  if (!IsRunning()) ShellLog::LogWarning(LogSource::Sequence, IS_NOT_RUNNING);
  _stopNow = true;
}

void Sequence::Run(float delay) { RunRepeat(1, delay, 0); }

void Sequence::RunRepeat(int numberOfRepeat, float initialDelay, float repeatRate) {
  if (IsRunning()) {
    ShellLog::LogWarning(IS_RUNNING);
    return;
  }
  _stopNow = false;
  _stop = false;
  MainThreadExecutor::StartSequence(shared_from_this(), numberOfRepeat, initialDelay, repeatRate);
}

void Sequence::RunOn(Platform::Component* host, float initialDelay, float repeatRate, int numberOfRepeat) {
  if (!host) return;
  host->StartRoutine(GlobalRoutine(shared_from_this(), initialDelay, repeatRate, numberOfRepeat));
}

void Sequence::Run(Platform::Routine routine, float delay) { RunRepeat(std::move(routine), 1, delay, 0); }

void Sequence::RunRepeat(Platform::Routine routine, int numberOfRepeat, float initialDelay, float repeatRate) {
  RunRepeat(RoutineStep(std::make_shared<Platform::Routine>(std::move(routine))), numberOfRepeat, initialDelay,
            repeatRate);
}

void Sequence::RunRepeat(StepFactory function, int numberOfRepeat, float initialDelay, float repeatRate) {
  Create(std::move(function), initialDelay, repeatRate, numberOfRepeat);
}

Platform::Routine Sequence::GlobalRoutine(std::shared_ptr<Sequence> self, float initialDelay, float repeatRate,
                                          int numberOfRepeat) {
  RunningMark mark(self->_running);
  std::shared_ptr<Platform::Routine> step;
  StepInterruption interruption(step);
  int remaining = numberOfRepeat;
  if (initialDelay > 0) co_await Platform::WaitSeconds{initialDelay};
  for (;;) {
    const std::int64_t passFrame = Platform::Time::FrameCount();
    // By index and by copy: a step may add steps or clear the list while it runs.
    for (std::size_t i = 0; i < self->_registeredRoutines.size(); ++i) {
      if (self->_stopNow) break;
      StepFactory factory = self->_registeredRoutines[i];
      step = factory ? factory() : nullptr;
      // Through a raw pointer: g++ 12 copies the operand of co_await *sharedPtr.
      if (Platform::Routine* nested = step.get())
        co_await *nested;
      else
        co_await Platform::NextFrame{};
    }
    if (self->_stop || self->_stopNow) break;
    if (numberOfRepeat != -1 && --remaining < 1) break;
    if (repeatRate > 0) co_await Platform::WaitSeconds{repeatRate};
    // A pass that took no frame (no steps, or only finished routines) would loop inside this
    // frame for ever; the next pass waits for the next frame instead.
    if (Platform::Time::FrameCount() == passFrame) co_await Platform::NextFrame{};
  }
}

}  // namespace Selvik::Shell
