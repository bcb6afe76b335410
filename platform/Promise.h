// Promise: the result of asynchronous work, settled once (resolved with a value or rejected with
// a std::exception_ptr) from any thread, with continuations chained by Then, Catch and Finally.
//
//   Platform::Promise<int> size;                        // pending; copies share the same state
//   size.Then([](int n) { return n * 2; }).Catch([](std::exception_ptr e) { return 0; });
//   size.Resolve(21);                                   // runs the chain here, on this thread
//
// Contract that callers rely on:
// - Settling: the first Resolve/Reject wins and returns true; later calls are ignored and return
//   false (no log line: racing a time-out against an answer is a normal use). Rejecting with a
//   null exception_ptr rejects with a std::logic_error saying so, so Error() is never null on a
//   rejected promise.
// - Continuations run synchronously on the thread that settles the promise, or at once on the
//   attaching thread when the promise is already settled, and always in the order attached. No
//   lock is held while they run: a continuation may attach continuations or settle promises.
//   A continuation attached while the promise is still running its continuations (from inside
//   one of them, or from another thread) is queued behind them and run by that same drain,
//   before the settle call returns; that keeps the order even then.
// - A continuation that throws rejects the promise returned by its Then/Catch/Finally; nothing
//   thrown by user code reaches the settling caller.
// - Then without an onRejected passes a rejection on unchanged; Catch passes a value on.
// - A rejection nobody handles stays in the promise silently; Done() ends a chain and logs it.
//
// Result of a handler, and what the promise returned by Then/Catch does with it:
//   value convertible to U      resolves with it
//   void                        Then: Promise<void> resolves. A rejection handler (Catch, or the
//                               second function of Then): recovers a void promise; on a promise
//                               of a value it only observes, and the same rejection passes on
//   Promise<U>                  settles as that inner promise settles
//   throws                      rejects with what was thrown
//
// Main-thread layers build on Then(onResolved, onRejected): the handlers post the user's work to
// an executor and settle a pending promise of their own from the posted task.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

template <class T>
class Promise;

namespace PromiseDetail {

// what() of a std::exception, else a fixed text naming the kind of error.
std::string DescribeError(const std::exception_ptr& error);
// The error held by a promise rejected with a null exception_ptr.
std::exception_ptr MissingError();
// Writes the error line of an unhandled rejection at the end of a chain (Done).
void LogUnhandledRejection(const std::exception_ptr& error);
// Writes the error line of a continuation that failed outside user code (a bug in this file).
void LogContinuationFailure(const std::exception_ptr& error);

// The value slot of Promise<void>.
struct Unit {};
template <class T>
using Slot = std::conditional_t<std::is_void_v<T>, Unit, T>;

template <class R>
inline constexpr bool isPromise = false;
template <class U>
inline constexpr bool isPromise<Promise<U>> = true;

// The promise a handler returning R leads to: Promise<R>, or R itself when R is a promise.
template <class R>
struct PromiseOf {
  using type = Promise<R>;
};
template <class U>
struct PromiseOf<Promise<U>> {
  using type = Promise<U>;
};

// Resolution handlers take the value, or nothing (always nothing for a void promise).
template <class T, class F>
constexpr bool takesValue() {
  if constexpr (std::is_void_v<T>)
    return false;
  else
    return std::is_invocable_v<F&, const T&>;
}

template <class T, class F>
decltype(auto) CallWithValue(F& f, const Slot<T>& value) {
  if constexpr (takesValue<T, F>())
    return f(value);
  else
    return f();
}

template <class T, class F>
using ResolvedResult = decltype(CallWithValue<T>(std::declval<F&>(), std::declval<const Slot<T>&>()));

enum class Status { Pending, Resolved, Rejected };

// Shared state of a promise and its copies. Once settled, the value and error never change
// again, so continuations read them without the lock (the drain took it after the write).
template <class T>
class State {
 public:
  using Continuation = std::function<void(const State&)>;

  bool Resolve(Slot<T> value) {
    return Settle([&] {
      _value.emplace(std::move(value));
      _status = Status::Resolved;
    });
  }

  bool Reject(std::exception_ptr error) {
    if (!error) error = MissingError();
    return Settle([&] {
      _error = std::move(error);
      _status = Status::Rejected;
    });
  }

  void Subscribe(Continuation continuation) {
    {
      std::lock_guard lock(_mutex);
      _queue.push_back(std::move(continuation));
      // Pending: the settling thread runs it. Draining: the drain in progress picks it up.
      if (_status == Status::Pending || _draining) return;
      _draining = true;
    }
    Drain();
  }

  Status CurrentStatus() const {
    std::lock_guard lock(_mutex);
    return _status;
  }

  // Only for settled states (inside continuations, or after CurrentStatus said so).
  Status SettledStatus() const { return _status; }
  const Slot<T>& SettledValue() const { return *_value; }
  const std::exception_ptr& SettledError() const { return _error; }

 private:
  template <class Write>
  bool Settle(Write write) {
    {
      std::lock_guard lock(_mutex);
      if (_status != Status::Pending) return false;
      write();
      _draining = true;
    }
    Drain();
    return true;
  }

  // Runs queued continuations in order until none is left; one drain at a time per state.
  void Drain() {
    for (;;) {
      std::vector<Continuation> batch;
      {
        std::lock_guard lock(_mutex);
        if (_queue.empty()) {
          _draining = false;
          return;
        }
        batch.swap(_queue);
      }
      for (auto& continuation : batch) {
        // Continuations catch user exceptions themselves; this only keeps the drain alive.
        try {
          continuation(*this);
        } catch (...) {
          LogContinuationFailure(std::current_exception());
        }
      }
    }
  }

  mutable std::mutex _mutex;
  Status _status = Status::Pending;
  std::optional<Slot<T>> _value;
  std::exception_ptr _error;
  std::vector<Continuation> _queue;
  bool _draining = false;
};

}  // namespace PromiseDetail

template <class T>
class Promise {
  using State = PromiseDetail::State<T>;
  using Status = PromiseDetail::Status;
  static constexpr bool isVoid = std::is_void_v<T>;

 public:
  using ValueType = T;
  // What All gives: Promise<std::vector<T>>, or Promise<void> for void promises.
  using AllPromise = std::conditional_t<isVoid, Promise<void>, Promise<std::vector<PromiseDetail::Slot<T>>>>;

  // A new pending promise.
  Promise() : _state(std::make_shared<State>()) {}

  // Settling. The handle is const: settling changes the shared state, not the handle, so a
  // promise captured by value in a lambda can be settled.
  template <class V = T>
    requires(!std::is_void_v<V>)
  bool Resolve(std::type_identity_t<V> value) const {
    auto state = _state;  // a continuation may drop the last other reference
    return state->Resolve(std::move(value));
  }

  bool Resolve() const
    requires isVoid
  {
    auto state = _state;
    return state->Resolve(PromiseDetail::Unit{});
  }

  bool Reject(std::exception_ptr error) const {
    auto state = _state;
    return state->Reject(std::move(error));
  }

  // Rejects with a copy of an exception object: promise.Reject(std::runtime_error("offline")).
  template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr> &&
             !std::is_same_v<std::decay_t<E>, std::nullptr_t>)
  bool Reject(E&& error) const {
    return Reject(std::make_exception_ptr(std::decay_t<E>(std::forward<E>(error))));
  }

  bool IsPending() const { return _state->CurrentStatus() == Status::Pending; }
  bool IsResolved() const { return _state->CurrentStatus() == Status::Resolved; }
  bool IsRejected() const { return _state->CurrentStatus() == Status::Rejected; }

  // The value of a resolved promise; valid as long as any copy of the promise lives.
  // Throws std::logic_error when the promise is pending or rejected.
  template <class V = T>
    requires(!std::is_void_v<V>)
  const V& Value() const {
    if (_state->CurrentStatus() != Status::Resolved)
      throw std::logic_error("Promise::Value called on a promise that is not resolved");
    return _state->SettledValue();
  }

  // The error of a rejected promise; null while pending or when resolved.
  std::exception_ptr Error() const {
    if (_state->CurrentStatus() != Status::Rejected) return nullptr;
    return _state->SettledError();
  }

  static Promise Resolved(std::type_identity_t<PromiseDetail::Slot<T>> value)
    requires(!isVoid)
  {
    Promise promise;
    promise.Resolve(std::move(value));
    return promise;
  }

  static Promise Resolved()
    requires isVoid
  {
    Promise promise;
    promise.Resolve();
    return promise;
  }

  static Promise Rejected(std::exception_ptr error) {
    Promise promise;
    promise.Reject(std::move(error));
    return promise;
  }

  template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr> &&
             !std::is_same_v<std::decay_t<E>, std::nullptr_t>)
  static Promise Rejected(E&& error) {
    Promise promise;
    promise.Reject(std::forward<E>(error));
    return promise;
  }

  // onResolved takes the value (or nothing) and returns a U, void or a Promise<U>; gives a
  // Promise<U> (Promise<void> for void). A rejection passes on to it unchanged.
  template <class F>
  auto Then(F&& onResolved) const {
    using Next = typename PromiseDetail::PromiseOf<std::decay_t<PromiseDetail::ResolvedResult<T, std::decay_t<F>>>>::type;
    Next next;
    Subscribe([next, f = std::forward<F>(onResolved)](const State& state) mutable {
      if (state.SettledStatus() == Status::Resolved)
        Next::SettleWith(next, [&]() -> decltype(auto) { return PromiseDetail::CallWithValue<T>(f, state.SettledValue()); });
      else
        next.Reject(state.SettledError());
    });
    return next;
  }

  // As Then(onResolved), with onRejected (taking the std::exception_ptr) handling a rejection;
  // its result settles the returned promise by the table at the top of this file.
  template <class F, class G>
  auto Then(F&& onResolved, G&& onRejected) const {
    using Next = typename PromiseDetail::PromiseOf<std::decay_t<PromiseDetail::ResolvedResult<T, std::decay_t<F>>>>::type;
    Next next;
    Subscribe([next, f = std::forward<F>(onResolved), g = std::forward<G>(onRejected)](const State& state) mutable {
      if (state.SettledStatus() == Status::Resolved)
        Next::SettleWith(next, [&]() -> decltype(auto) { return PromiseDetail::CallWithValue<T>(f, state.SettledValue()); });
      else
        Next::Recover(next, g, state.SettledError());
    });
    return next;
  }

  // onRejected takes the std::exception_ptr and returns void, a T (recovers) or a Promise<T>.
  template <class G>
  Promise Catch(G&& onRejected) const {
    Promise next;
    Subscribe([next, g = std::forward<G>(onRejected)](const State& state) mutable {
      if (state.SettledStatus() == Status::Resolved)
        PassOn(next, state);
      else
        Recover(next, g, state.SettledError());
    });
    return next;
  }

  // Runs f (no arguments) once settled either way; the returned promise then settles as this
  // one did, or rejects with what f threw.
  template <class F>
  Promise Finally(F&& f) const {
    Promise next;
    Subscribe([next, f = std::forward<F>(f)](const State& state) mutable {
      try {
        f();
      } catch (...) {
        next.Reject(std::current_exception());
        return;
      }
      PassOn(next, state);
    });
    return next;
  }

  // Ends a chain: a rejection reaching this point is written to the log as an error.
  void Done() const {
    Subscribe([](const State& state) {
      if (state.SettledStatus() == Status::Rejected)
        PromiseDetail::LogUnhandledRejection(state.SettledError());
    });
  }

  // Resolves once every promise has resolved (values in list order), or rejects with the first
  // rejection. An empty list resolves at once.
  static AllPromise All(std::vector<Promise> promises) {
    AllPromise result;
    if (promises.empty()) {
      if constexpr (isVoid)
        result.Resolve();
      else
        result.Resolve({});
      return result;
    }
    struct Gather {
      std::mutex mutex;
      std::vector<std::optional<PromiseDetail::Slot<T>>> values;
      std::size_t remaining;
    };
    auto gather = std::make_shared<Gather>();
    gather->values.resize(promises.size());
    gather->remaining = promises.size();
    for (std::size_t i = 0; i < promises.size(); ++i) {
      promises[i].Subscribe([gather, result, i](const State& state) {
        if (state.SettledStatus() == Status::Rejected) {
          result.Reject(state.SettledError());  // the first rejection wins; later ones are ignored
          return;
        }
        bool last;
        {
          std::lock_guard lock(gather->mutex);
          gather->values[i].emplace(state.SettledValue());
          last = --gather->remaining == 0;
        }
        if (!last) return;
        // Every input has written its slot under the lock before this point.
        if constexpr (isVoid) {
          result.Resolve();
        } else {
          std::vector<T> values;
          values.reserve(gather->values.size());
          for (auto& value : gather->values) values.push_back(std::move(*value));
          result.Resolve(std::move(values));
        }
      });
    }
    return result;
  }

 private:
  template <class>
  friend class Promise;

  void Subscribe(typename State::Continuation continuation) const {
    auto state = _state;
    state->Subscribe(std::move(continuation));
  }

  // Settles next as the settled state did.
  static void PassOn(const Promise& next, const State& state) {
    if (state.SettledStatus() == Status::Rejected)
      next.Reject(state.SettledError());
    else if constexpr (isVoid)
      next.Resolve();
    else
      next.Resolve(state.SettledValue());
  }

  // Settles next from what call() gives (a value, void or a promise) or throws.
  template <class Call>
  static void SettleWith(const Promise& next, Call&& call) {
    using R = decltype(call());
    try {
      if constexpr (PromiseDetail::isPromise<std::decay_t<R>>) {
        static_assert(std::is_same_v<std::decay_t<R>, Promise>, "a handler returns a promise of another type");
        Promise inner = call();
        inner.Subscribe([next](const State& state) { PassOn(next, state); });
      } else if constexpr (std::is_void_v<R>) {
        static_assert(isVoid, "a handler returning void cannot resolve a promise of a value");
        call();
        next.Resolve();
      } else {
        static_assert(!isVoid, "a handler of a void promise returns a value");
        next.Resolve(call());
      }
    } catch (...) {
      next.Reject(std::current_exception());
    }
  }

  // Runs a rejection handler g(error) and settles next from its result.
  template <class G>
  static void Recover(const Promise& next, G& g, const std::exception_ptr& error) {
    using R = std::invoke_result_t<G&, const std::exception_ptr&>;
    if constexpr (std::is_void_v<R> && !isVoid) {
      // A void handler has no value to recover with: it observes, and the rejection goes on.
      try {
        g(error);
      } catch (...) {
        next.Reject(std::current_exception());
        return;
      }
      next.Reject(error);
    } else {
      SettleWith(next, [&]() -> decltype(auto) { return g(error); });
    }
  }

  std::shared_ptr<State> _state;
};

}  // namespace Platform
