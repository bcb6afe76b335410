// PromiseExtensions: continuations of a promise that run on the main thread, whatever thread
// settles it. Each hands the user's function to the main-thread executor and returns a new
// promise that settles after that function has run.
//
//   PromiseExtensions::ThenInMainThread(ads->DisplayRewarded(...), [this](const bool& shown) { Refresh(shown); });
//   PromiseExtensions::CatchInMainThread(load, [](std::exception_ptr error) { ShowOffline(); });
//   PromiseExtensions::FinallyInMainThread(load, [this] { spinner->Hide(); });
//
// ThenInMainThread(promise, f): on resolution with v, f(v) runs in the next frame drain (never
// inside the call, even for a promise already resolved). When f returns nothing, the returned
// promise then resolves with v; when f returns a Promise<U>, the returned Promise<U> settles as
// that one does. A rejection of the source rejects the returned promise at once, on the
// rejecting thread, with the same error, and f never runs. For a Promise<void>, f takes no
// argument.
//
// CatchInMainThread(promise, onError): a resolution passes on at once, on the resolving thread.
// On rejection, onError(error) runs in the next late-frame drain, then the returned promise
// rejects with the same error.
//
// FinallyInMainThread(promise, action): once the promise settles either way, the action is
// queued for the next frame drain; the returned promise settles as Promise::Finally does, as
// soon as the action is queued, not after it ran. A null action rejects it with the
// executor's ArgumentNullException.
//
// A user function that throws on the main thread rejects the returned promise with what it
// threw, and the error is logged; a returned promise never stays pending for that reason.
#pragma once

#include <exception>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/runtime/MainThreadExecutor.h"
#include "platform/Promise.h"

namespace Selvik::Tools::Extensions {

namespace PromiseExtensionsDetail {
// Logs "<operation>: the continuation threw: <what>" as an error of the tagged log.
void LogContinuationError(std::string_view operation, const std::exception_ptr& error);

template <class T, class... V>
Platform::PromiseDetail::Slot<T> MakeSlot(const V&... value) {
  if constexpr (sizeof...(V) == 0)
    return Platform::PromiseDetail::Slot<T>{};
  else
    return Platform::PromiseDetail::Slot<T>(value...);
}

template <class T>
void ResolveWith(const Platform::Promise<T>& promise, const Platform::PromiseDetail::Slot<T>& value) {
  if constexpr (std::is_void_v<T>)
    promise.Resolve();
  else
    promise.Resolve(value);
}

// Settles `to` as `from` settles.
template <class U>
void Forward(const Platform::Promise<U>& from, const Platform::Promise<U>& to) {
  if constexpr (std::is_void_v<U>)
    from.Then([to] { to.Resolve(); }, [to](std::exception_ptr error) { to.Reject(error); });
  else
    from.Then([to](const U& value) { to.Resolve(value); }, [to](std::exception_ptr error) { to.Reject(error); });
}
}  // namespace PromiseExtensionsDetail

class PromiseExtensions {
 public:
  PromiseExtensions() = delete;

  template <class T, class F>
  static auto ThenInMainThread(const Platform::Promise<T>& promise, F&& function) {
    namespace D = Platform::PromiseDetail;
    using Fn = std::decay_t<F>;
    using R = std::decay_t<D::ResolvedResult<T, Fn>>;
    static_assert(std::is_void_v<R> || D::isPromise<R>,
                  "ThenInMainThread takes an action (returning nothing) or a function returning a promise");
    using Next = std::conditional_t<std::is_void_v<R>, Platform::Promise<T>, R>;

    Next next;
    // Shared, not copied: the executor's queue holds std::function, which copies what it holds.
    auto fn = std::make_shared<Fn>(std::forward<F>(function));
    promise
        .Then(
            [next, fn](const auto&... value) {
              auto slot = PromiseExtensionsDetail::MakeSlot<T>(value...);
              Selvik::Shell::MainThreadExecutor::ExecuteInFrame([next, fn, slot] {
                if constexpr (std::is_void_v<R>) {
                  try {
                    D::CallWithValue<T>(*fn, slot);
                  } catch (...) {
                    Fail(next, "ThenInMainThread");
                    return;
                  }
                  PromiseExtensionsDetail::ResolveWith<T>(next, slot);
                } else {
                  R inner;
                  try {
                    inner = D::CallWithValue<T>(*fn, slot);
                  } catch (...) {
                    Fail(next, "ThenInMainThread");
                    return;
                  }
                  PromiseExtensionsDetail::Forward(inner, next);
                }
              });
            },
            [next](std::exception_ptr error) { next.Reject(error); })
        .Done();
    return next;
  }

  template <class T, class F>
  static Platform::Promise<T> CatchInMainThread(const Platform::Promise<T>& promise, F&& onError) {
    Platform::Promise<T> next;
    auto fn = std::make_shared<std::decay_t<F>>(std::forward<F>(onError));
    promise
        .Then(
            [next](const auto&... value) {
              PromiseExtensionsDetail::ResolveWith<T>(next, PromiseExtensionsDetail::MakeSlot<T>(value...));
            },
            [next, fn](std::exception_ptr error) {
              Selvik::Shell::MainThreadExecutor::ExecuteInLateFrame([next, fn, error] {
                try {
                  (*fn)(error);
                } catch (...) {
                  Fail(next, "CatchInMainThread");
                  return;
                }
                next.Reject(error);
              });
            })
        .Done();
    return next;
  }

  template <class T>
  static Platform::Promise<T> FinallyInMainThread(const Platform::Promise<T>& promise,
                                                  Selvik::Shell::MainThreadExecutor::Action action) {
    return promise.Finally([action = std::move(action)] { Selvik::Shell::MainThreadExecutor::ExecuteInFrame(action); });
  }

 private:
  // Inside a catch block: logs the current exception and rejects with it.
  template <class P>
  static void Fail(const P& next, std::string_view operation) {
    auto error = std::current_exception();
    PromiseExtensionsDetail::LogContinuationError(operation, error);
    next.Reject(error);
  }
};

}  // namespace Selvik::Tools::Extensions
