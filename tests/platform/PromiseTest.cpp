/*
 * Exercises Platform::Promise through GoogleTest: settling, chaining, error routing, combining
 * lists and racing threads. Outside the threaded test the cases run on one thread with no event
 * loop, so a continuation has run by the time the settle or attach call that triggers it returns,
 * and expectations can follow directly. Handlers mostly record into locals captured by reference,
 * which is why those locals are declared in the same scope as the promises. Errors travel as
 * std::exception_ptr, built and read back by two small helpers.
 */
#include "platform/Promise.h"

#include <gtest/gtest.h>

#include "platform/Log.h"

#include <atomic>
#include <latch>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Platform::Promise;

// Rethrowing is the only standard way to look inside an exception_ptr. The error must not be null,
// because rethrow_exception requires a real exception. The text is copied into the returned string
// before the exception reference goes out of scope; anything not derived from std::exception
// yields "?".
std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "?";
  }
}

// Makes an error without throwing it, for the calls that take an exception_ptr. Some tests pass a
// std::runtime_error directly instead, which covers that form of Reject and Rejected too.
std::exception_ptr Failure(const std::string& text) {
  return std::make_exception_ptr(std::runtime_error(text));
}

TEST(Promise, ResolvedPromiseGivesItsValueToThen) {
  Promise<int> size;
  std::optional<int> seen;
  Promise<int> doubled = size.Then([](int n) { return n * 2; });
  doubled.Then([&](int n) { seen = n; });
  // Attaching to a pending promise runs nothing. The Resolve below drives both links inside its
  // own call: 21 becomes 42 in doubled, whose continuation then stores it in seen.
  EXPECT_TRUE(doubled.IsPending());
  EXPECT_TRUE(size.Resolve(21));
  EXPECT_EQ(seen, 42);
  EXPECT_TRUE(doubled.IsResolved());
  EXPECT_EQ(doubled.Value(), 42);
}

// Continuations run in the order attached, whether attached before or after the settle; those
// attached before run inside the settle call, the others inside their own attach call.
TEST(Promise, ContinuationsRunInTheOrderAttachedAroundTheSettle) {
  struct Case {
    // How many of the five attach functions below run before the settle; the rest run after it.
    int attachedBeforeSettle;
    bool reject;
    std::vector<std::string> expected;
  };
  // A handler that doesn't match the outcome leaves no log entry. With 2 and a resolve, Then and
  // Catch are attached first, yet only "then" appears between "settling" and "settled". With 1 and
  // a reject, the early one is a Then without a rejection handler, so the expected log equals that
  // of 0.
  const std::vector<Case> cases = {
      {5, false, {"settling", "then", "finally", "both:value", "then again", "settled"}},
      {2, false, {"settling", "then", "settled", "finally", "both:value", "then again"}},
      {0, false, {"settling", "settled", "then", "finally", "both:value", "then again"}},
      {4, true, {"settling", "catch", "finally", "both:error", "settled"}},
      {1, true, {"settling", "settled", "catch", "finally", "both:error"}},
      {0, true, {"settling", "settled", "catch", "finally", "both:error"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "attached before settle: " << c.attachedBeforeSettle
                                    << (c.reject ? ", rejected" : ", resolved"));
    Promise<int> promise;
    std::vector<std::string> log;
    // The order of this list is the order attached, so the expected logs above depend on it. The
    // functions hold references to this iteration's promise and log.
    const std::vector<std::function<void()>> attach = {
        [&] { promise.Then([&](int) { log.push_back("then"); }); },
        [&] { promise.Catch([&](std::exception_ptr) { log.push_back("catch"); }); },
        [&] { promise.Finally([&] { log.push_back("finally"); }); },
        [&] {
          promise.Then([&](int) { log.push_back("both:value"); },
                       [&](std::exception_ptr) { log.push_back("both:error"); });
        },
        [&] { promise.Then([&](int) { log.push_back("then again"); }); },
    };
    int attached = 0;
    // The index carries on into the second loop after the settle, so each function attaches
    // exactly once.
    for (; attached < c.attachedBeforeSettle; ++attached) attach[attached]();
    log.push_back("settling");
    if (c.reject)
      promise.Reject(Failure("no"));
    else
      promise.Resolve(1);
    log.push_back("settled");
    for (; attached < static_cast<int>(attach.size()); ++attached) attach[attached]();
    EXPECT_EQ(log, c.expected);
  }
}

TEST(Promise, ContinuationAttachedToSettledPromiseRunsAtOnce) {
  auto promise = Promise<std::string>::Resolved("ready");
  std::string seen;
  promise.Then([&](const std::string& text) { seen = text; });
  EXPECT_EQ(seen, "ready");

  auto failed = Promise<void>::Rejected(std::runtime_error("offline"));
  std::string error;
  failed.Catch([&](std::exception_ptr e) { error = MessageOf(e); });
  EXPECT_EQ(error, "offline");
}

// Attention: a continuation attached from inside another continuation of the same promise does
// not run inside its Then call; it waits behind the continuations already queued, so the order
// attached holds. It still runs before the settle call returns.
TEST(Promise, ContinuationAttachedWhileContinuationsRunWaitsBehindThem) {
  Promise<void> promise;
  std::vector<std::string> log;
  promise.Then([&] {
    promise.Then([&] { log.push_back("nested"); });
    log.push_back("first ends");
  });
  promise.Then([&] { log.push_back("second"); });
  promise.Resolve();
  EXPECT_EQ(log, (std::vector<std::string>{"first ends", "second", "nested"}));
}

TEST(Promise, FirstSettleWinsAndLaterOnesAreIgnored) {
  Promise<int> promise;
  int calls = 0;
  promise.Then([&](int) { ++calls; });
  EXPECT_TRUE(promise.Resolve(1));
  EXPECT_FALSE(promise.Resolve(2));
  EXPECT_FALSE(promise.Reject(Failure("late")));
  EXPECT_EQ(promise.Value(), 1);
  EXPECT_EQ(promise.Error(), nullptr);
  EXPECT_EQ(calls, 1);
}

// A copy is another handle to the same state, not a snapshot. The exception test below relies on
// this when it passes its source promise by value and then settles the original.
TEST(Promise, CopiesShareOneState) {
  Promise<int> original;
  Promise<int> copy = original;
  copy.Resolve(5);
  EXPECT_TRUE(original.IsResolved());
  EXPECT_EQ(original.Value(), 5);
}

TEST(Promise, RejectWithoutAnErrorStillRejectsWithOne) {
  Promise<int> promise;
  promise.Reject(std::exception_ptr());
  ASSERT_TRUE(promise.IsRejected());
  // Must hold before MessageOf is called, since that rethrows the pointer.
  ASSERT_NE(promise.Error(), nullptr);
  EXPECT_EQ(MessageOf(promise.Error()), "promise rejected without an error");
}

// Value throws std::logic_error for a rejected promise as well as a pending one. Failure makes a
// std::runtime_error, which is not a logic_error, so the second check would fail if Value rethrew
// the stored error. Error does not throw while pending; it gives null.
TEST(Promise, ValueOfAnUnresolvedPromiseThrows) {
  Promise<int> pending;
  EXPECT_THROW(pending.Value(), std::logic_error);
  EXPECT_THROW(Promise<int>::Rejected(Failure("x")).Value(), std::logic_error);
  EXPECT_EQ(pending.Error(), nullptr);
}

TEST(Promise, ThenReturningAPromiseSettlesWhenTheInnerOneDoes) {
  Promise<int> outer;
  Promise<std::string> inner;
  // The handler returns a promise, yet the result is Promise<std::string> and not a promise of a
  // promise: chained takes over the outcome of inner. Resolving outer therefore only starts the
  // handler, and chained stays pending until inner settles.
  Promise<std::string> chained = outer.Then([&](int n) {
    EXPECT_EQ(n, 3);
    return inner;
  });
  outer.Resolve(3);
  EXPECT_TRUE(chained.IsPending());
  inner.Resolve("three");
  ASSERT_TRUE(chained.IsResolved());
  EXPECT_EQ(chained.Value(), "three");

  Promise<void> start;
  Promise<void> failing;
  Promise<void> afterFailure = start.Then([&] { return failing; });
  start.Resolve();
  failing.Reject(Failure("inner failed"));
  ASSERT_TRUE(afterFailure.IsRejected());
  EXPECT_EQ(MessageOf(afterFailure.Error()), "inner failed");
}

TEST(Promise, RejectionPassesThroughThenToTheNextHandler) {
  Promise<int> source;
  int thenCalls = 0;
  std::string caught;
  // The links change type from int to std::string and back to int, so the rejection must cross
  // promises of different value types unchanged. The value returned by Catch turns the chain back
  // into a resolved one, here with -1.
  Promise<int> recovered = source.Then([&](int n) {
                             ++thenCalls;
                             return n + 1;
                           })
                               .Then([&](int n) {
                                 ++thenCalls;
                                 return std::to_string(n);
                               })
                               .Then([&](const std::string&) {
                                 ++thenCalls;
                                 return 0;
                               })
                               .Catch([&](std::exception_ptr e) {
                                 caught = MessageOf(e);
                                 return -1;
                               });
  source.Reject(Failure("refused"));
  EXPECT_EQ(thenCalls, 0);
  EXPECT_EQ(caught, "refused");
  ASSERT_TRUE(recovered.IsResolved());
  EXPECT_EQ(recovered.Value(), -1);
}

// Catch forwards the value 7 without calling its handler, and Finally runs its function but keeps
// the value it received.
TEST(Promise, ValuePassesThroughCatchAndFinally) {
  bool caught = false, finished = false;
  auto result = Promise<int>::Resolved(7)
                    .Catch([&](std::exception_ptr) {
                      caught = true;
                      return 0;
                    })
                    .Finally([&] { finished = true; });
  EXPECT_FALSE(caught);
  EXPECT_TRUE(finished);
  EXPECT_EQ(result.Value(), 7);
}

// What the promise returned by a rejection handler does, by the handler's result type.
TEST(Promise, RejectionHandlerResultDecidesTheReturnedPromise) {
  // A void handler on a promise of a value only observes: the same rejection goes on.
  auto source = Promise<int>::Rejected(Failure("first"));
  bool observed = false;
  auto observedOnly = source.Catch([&](std::exception_ptr) { observed = true; });
  EXPECT_TRUE(observed);
  ASSERT_TRUE(observedOnly.IsRejected());
  // Comparing the pointers checks that the very same exception object is passed on, not a copy
  // with the same text.
  EXPECT_EQ(observedOnly.Error(), source.Error());

  // On a void promise a void handler recovers.
  auto recoveredVoid = Promise<void>::Rejected(Failure("x")).Catch([](std::exception_ptr) {});
  EXPECT_TRUE(recoveredVoid.IsResolved());

  // A handler returning a promise recovers when that promise resolves.
  Promise<int> retry;
  // source is already rejected, so the handler runs inside this call and returns retry while that
  // is still pending. The same rejected promise serves several handlers in this test, each with
  // its own returned promise.
  auto recoveredLater = source.Catch([&](std::exception_ptr) { return retry; });
  EXPECT_TRUE(recoveredLater.IsPending());
  retry.Resolve(9);
  EXPECT_EQ(recoveredLater.Value(), 9);

  // The second function of Then follows the same rules.
  auto both = source.Then([](int n) { return n; }, [](std::exception_ptr) { return 4; });
  EXPECT_EQ(both.Value(), 4);
}

TEST(Promise, ExceptionInContinuationRejectsTheReturnedPromise) {
  struct Case {
    const char* name;
    // Picks the settle that makes the throwing handler run: a Catch needs a rejection, a Then or
    // Finally case a resolve.
    bool rejectSource;
    std::function<Promise<int>(Promise<int>)> attach;
  };
  // The explicit "-> int" matters: a lambda that only throws deduces void, and Then would return a
  // Promise<void> that does not fit the attach signature. Catch with a void handler still gives
  // Promise<int>, so that case leaves it out.
  const std::vector<Case> cases = {
      {"Then", false, [](Promise<int> p) { return p.Then([](int) -> int { throw std::runtime_error("boom"); }); }},
      {"Then onRejected", true,
       [](Promise<int> p) {
         return p.Then([](int n) { return n; }, [](std::exception_ptr) -> int { throw std::runtime_error("boom"); });
       }},
      {"Catch", true, [](Promise<int> p) { return p.Catch([](std::exception_ptr) -> int { throw std::runtime_error("boom"); }); }},
      {"void Catch", true, [](Promise<int> p) { return p.Catch([](std::exception_ptr) { throw std::runtime_error("boom"); }); }},
      {"Finally", false, [](Promise<int> p) { return p.Finally([] { throw std::runtime_error("boom"); }); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Promise<int> source;
    Promise<int> returned = c.attach(source);
    bool settled = false;
    // The exception must stay in the returned promise and not escape into the code that settles,
    // which still gets true. "boom" also replaces the source's own error or value.
    EXPECT_NO_THROW(settled = c.rejectSource ? source.Reject(Failure("source")) : source.Resolve(1));
    EXPECT_TRUE(settled);
    ASSERT_TRUE(returned.IsRejected());
    EXPECT_EQ(MessageOf(returned.Error()), "boom");
  }
}

// second is not running continuations when it is resolved, so its handler runs within that call
// and pushes 2. first is still running this one, so its new handler waits and pushes 1 afterwards.
TEST(Promise, ContinuationMaySettleOtherPromisesAndAttachMore) {
  Promise<int> first;
  Promise<int> second;
  std::vector<int> seen;
  first.Then([&](int n) {
    second.Then([&](int m) { seen.push_back(m); });
    second.Resolve(n + 1);
    first.Then([&](int m) { seen.push_back(m); });
  });
  first.Resolve(1);
  EXPECT_EQ(seen, (std::vector<int>{2, 1}));
}

TEST(Promise, ContinuationMayDropTheLastHandleOfItsPromise) {
  auto holder = std::make_unique<Promise<int>>();
  int seen = 0;
  // Destroys the Promise object whose Resolve is still on the stack. The shared state has to
  // outlive that handle for the next queued continuation to receive 3.
  holder->Then([&](int n) { holder.reset(); });
  holder->Then([&](int n) { seen = n; });
  holder->Resolve(3);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(seen, 3);
}

TEST(Promise, AllResolvesWithValuesInListOrder) {
  // Creates three separate promises. Filling the vector from one prototype would make copies that
  // share a single state. They resolve in the order 2, 0, 1 to show that position, not time,
  // places the values.
  std::vector<Promise<int>> inputs(3);
  auto all = Promise<int>::All(inputs);
  inputs[2].Resolve(30);
  inputs[0].Resolve(10);
  EXPECT_TRUE(all.IsPending());
  inputs[1].Resolve(20);
  ASSERT_TRUE(all.IsResolved());
  EXPECT_EQ(all.Value(), (std::vector<int>{10, 20, 30}));
}

TEST(Promise, AllRejectsWithTheFirstRejection) {
  std::vector<Promise<int>> inputs(3);
  auto all = Promise<int>::All(inputs);
  inputs[0].Resolve(1);
  // Settles before inputs[1], so its error wins although its index is higher; the later rejection
  // changes nothing.
  inputs[2].Reject(Failure("second input"));
  inputs[1].Reject(Failure("third input"));
  ASSERT_TRUE(all.IsRejected());
  EXPECT_EQ(MessageOf(all.Error()), "second input");
}

// With no inputs, no later settle could complete the result, so All has to resolve it itself.
TEST(Promise, AllOfAnEmptyListResolvesAtOnce) {
  EXPECT_TRUE(Promise<int>::All({}).IsResolved());
  EXPECT_TRUE(Promise<int>::All({}).Value().empty());
  EXPECT_TRUE(Promise<void>::All({}).IsResolved());
}

TEST(Promise, AllOfVoidPromises) {
  std::vector<Promise<void>> inputs(2);
  auto all = Promise<void>::All(inputs);
  inputs[1].Resolve();
  EXPECT_TRUE(all.IsPending());
  inputs[0].Resolve();
  EXPECT_TRUE(all.IsResolved());

  std::vector<Promise<void>> failing(2);
  auto rejected = Promise<void>::All(failing);
  // The other input never settles; a single rejection is enough to reject the result without
  // waiting.
  failing[0].Reject(std::runtime_error("gone"));
  EXPECT_EQ(MessageOf(rejected.Error()), "gone");
}

TEST(Promise, VoidPromiseChainsToValuesAndBack) {
  Promise<void> ready;
  std::vector<std::string> log;
  Promise<std::string> named = ready.Then([] { return std::string("named"); });
  Promise<void> done = named.Then([&](const std::string& name) { log.push_back(name); })
                           .Finally([&] { log.push_back("finally"); });
  ready.Resolve();
  EXPECT_TRUE(done.IsResolved());
  EXPECT_EQ(log, (std::vector<std::string>{"named", "finally"}));
  EXPECT_FALSE(ready.Resolve());
}

TEST(Promise, DoneLogsARejectionThatReachesTheEndOfTheChain) {
  // Has to exist before Done is called, because both promises are already settled and the logging
  // happens inside that call. The resolved promise adds no entry, so the count stays at 1.
  Platform::LogCapture capture;
  Promise<int>::Rejected(std::runtime_error("lost connection")).Then([](int n) { return n; }).Done();
  Promise<int>::Resolved(1).Done();
  EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "[Promise] Unhandled rejection: lost connection"));
}

// Threads race to settle while others attach continuations: exactly one settle wins and every
// continuation runs exactly once, with the winner's value.
TEST(Promise, SettlingFromSeveralThreadsAtOnceHasOneWinner) {
  constexpr int kSettlers = 4;
  constexpr int kAttachers = 2;
  constexpr int kRounds = 50;
  for (int round = 0; round < kRounds; ++round) {
    Promise<int> promise;
    // Atomic because continuations may run on whichever thread settles or attaches.
    std::atomic<int> wins{0}, winner{-1}, runs{0};
    // The count must equal the number of threads started, or arrive_and_wait would block forever.
    // It releases them together to make the calls overlap.
    std::latch start(kSettlers + kAttachers);
    std::vector<std::thread> threads;
    for (int t = 0; t < kSettlers; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        // Even threads resolve with their number and odd ones reject with it as text, so the
        // winner's number also tells the expected outcome: 2 means value 2, 3 means error "3".
        bool won = (t % 2 == 0) ? promise.Resolve(t) : promise.Reject(Failure(std::to_string(t)));
        if (won) {
          ++wins;
          winner = t;
        }
      });
    for (int t = 0; t < kAttachers; ++t)
      threads.emplace_back([&] {
        start.arrive_and_wait();
        for (int i = 0; i < 10; ++i)
          promise.Then([&](int) { ++runs; }, [&](std::exception_ptr) { ++runs; });
      });
    for (auto& thread : threads) thread.join();
    // Stops the test here if nobody won, before winner is used with its initial -1. Joining first
    // ensures that all wins and runs are counted.
    ASSERT_EQ(wins, 1);
    EXPECT_EQ(runs, kAttachers * 10);
    if (winner % 2 == 0)
      EXPECT_EQ(promise.Value(), winner.load());
    else
      EXPECT_EQ(MessageOf(promise.Error()), std::to_string(winner.load()));
  }
}

}  // namespace
