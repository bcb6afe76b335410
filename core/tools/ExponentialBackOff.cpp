#include "core/tools/ExponentialBackOff.h"

#include <utility>

namespace Selvik::Tools::Class {

ExponentialBackOff::ExponentialBackOff(ActionToRepeat actionToRepeat, float initialTimeToWait, float multiplicator,
                                       int maximumRepetition)
    : _actionToRepeat(std::move(actionToRepeat)),
      _initialTimeToWait(initialTimeToWait),
      _multiplicator(multiplicator),
      _maximumRepetition(maximumRepetition) {
  Reset();
}

// The retry step holds `this`; StopNow keeps it from running after the back-off is gone (the
// sequence's routine finishes its wait and ends without the action).
ExponentialBackOff::~ExponentialBackOff() { CancelPendingRetry(); }

void ExponentialBackOff::Start() {
  Reset();
  _hasSucceded = false;
  if (_actionToRepeat) _actionToRepeat(0);
}

void ExponentialBackOff::Failed() {
  _hasSucceded = false;
  ++_nbRepeated;
  if (_maximumRepetition != -1 && _nbRepeated >= _maximumRepetition) {
    _hasFailed = true;
    return;
  }
  CancelPendingRetry();
  _currentSequence = Selvik::Shell::Sequence::Create();
  _currentSequence->AddDelay(_currentDelay).AddAction([this] {
    // The count as it is when the retry runs, not when it was scheduled.
    if (_actionToRepeat) _actionToRepeat(_nbRepeated);
  });
  _currentSequence->Run(0);
  _currentDelay *= _multiplicator;
}

void ExponentialBackOff::Succeded() {
  _hasSucceded = true;
  _hasFailed = false;
  _currentDelay = _initialTimeToWait;
}

void ExponentialBackOff::Reset() {
  CancelPendingRetry();
  _hasFailed = false;
  _hasSucceded = true;
  _currentDelay = _initialTimeToWait;
  _nbRepeated = 0;
}

void ExponentialBackOff::CancelPendingRetry() {
  if (_currentSequence && _currentSequence->IsRunning()) _currentSequence->StopNow();
}

}  // namespace Selvik::Tools::Class
