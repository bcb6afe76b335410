// ExponentialBackOff: re-runs an action after each reported failure, waiting longer each time
// (initial x multiplicator^(k-1) seconds of scaled time after the k-th failure), until it is
// told of a success or the maximum number of attempts is reached.
//
//   ExponentialBackOff retry([this](int attempt) { LoadAd(); }, 0.5f, 2.f, 6);
//   retry.Start();                                    // attempt 0 now
//   void OnLoadFailed() { retry.Failed(); }           // attempt k after 0.5, 1, 2, 4, 8 s
//
// A maximum of M (not -1) allows M attempts in all: failures 1 to M-1 schedule a retry, failure
// M marks the back-off failed (0 behaves like 1); -1 retries for ever. Succeded does not cancel
// a scheduled retry; Reset and a new Failed do. Retries run as Sequences on the main-thread
// executor; destroying the back-off cancels its pending retry. Main thread only; not copyable
// or movable (the scheduled retry refers to this object).
#pragma once

#include <functional>
#include <memory>

#include "core/runtime/Sequence.h"

namespace Selvik::Tools::Class {

class ExponentialBackOff {
 public:
  using ActionToRepeat = std::function<void(int)>;

  ExponentialBackOff(ActionToRepeat actionToRepeat, float initialTimeToWait, float multiplicator,
                     int maximumRepetition);
  ~ExponentialBackOff();
  ExponentialBackOff(const ExponentialBackOff&) = delete;
  ExponentialBackOff& operator=(const ExponentialBackOff&) = delete;

  // Reset, then pending, and the action runs at once with attempt index 0.
  void Start();
  // The last attempt failed: schedule the next one, or give up at the maximum.
  void Failed();
  // Succeeded: the delay goes back to the initial time; the failure count and a scheduled
  // retry are left as they are.
  void Succeded();
  // Cancels the pending retry; idle again (succeeded, not failed), initial delay, count 0.
  void Reset();

  int RepetitionIndex() const { return _nbRepeated; }
  bool HasFailed() const { return _hasFailed; }
  bool HasSucceded() const { return _hasSucceded; }
  float CurrentDelay() const { return _currentDelay; }
  bool IsPending() const { return !_hasSucceded && !_hasFailed; }

 private:
  void CancelPendingRetry();

  ActionToRepeat _actionToRepeat;
  float _initialTimeToWait;
  float _multiplicator;
  float _currentDelay = 0;
  bool _hasSucceded = true;
  int _nbRepeated = 0;
  int _maximumRepetition;
  bool _hasFailed = false;
  std::shared_ptr<Selvik::Shell::Sequence> _currentSequence;
};

}  // namespace Selvik::Tools::Class
