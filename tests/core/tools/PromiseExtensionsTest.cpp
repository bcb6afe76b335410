/*
 * Pins down when and on which thread promise continuations run. Tests attach a continuation,
 * settle the source, sometimes from a worker thread, and then call Step or StepFrames to let
 * queued work run. A continuation that applies to the outcome waits for a frame, while an outcome
 * it does not handle passes to the returned promise at once. Some log entries carry the frame
 * number, so one comparison covers both order and timing.
 */
#include "core/tools/PromiseExtensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/runtime/ArgumentNullException.h"
#include "platform/Log.h"
#include "platform/Promise.h"
#include "tests/core/runtime/RuntimeTest.h"

namespace {

using Platform::Engine;
using Platform::LogCapture;
using Platform::LogLevel;
using Platform::Promise;
using Selvik::Shell::MainThreadExecutor;
using Selvik::Tools::Extensions::PromiseExtensions;
using ::testing::ElementsAre;

using PromiseExtensionsTest = RuntimeTest;

std::string What(const std::exception_ptr& error) { return Platform::PromiseDetail::DescribeError(error); }

// Suffix for log entries, for example "@1" in frame 1.
std::string Frame() { return "@" + std::to_string(Platform::Time::FrameCount()); }

}  // namespace

TEST_F(PromiseExtensionsTest, ThenInMainThreadOnAResolvedPromiseRunsInALaterFrameThenResolvesTheResult) {
  std::vector<std::string> log;
  auto result = PromiseExtensions::ThenInMainThread(Promise<int>::Resolved(4), [&](const int& value) {
    log.push_back("action " + std::to_string(value) + " " + Frame());
  });
  result.Then([&](int value) { log.push_back("result " + std::to_string(value) + " " + Frame()); });
  // The source was resolved before attaching, yet nothing runs inside the attaching call. One Step
  // then runs the action and, in the same frame, resolves the promise that the plain Then listens
  // to.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(result.IsPending());

  Step();

  EXPECT_THAT(log, ElementsAre("action 4 @1", "result 4 @1"));
}

TEST_F(PromiseExtensionsTest, ThenInMainThreadRunsTheActionOnTheMainThreadWhateverThreadResolves) {
  MainThreadExecutor::initEngineThread(true);
  Promise<bool> shown;
  bool onMain = false;
  auto result = PromiseExtensions::ThenInMainThread(shown, [&](bool value) { onMain = Engine::IsMainThread() && value; });
  std::thread worker([shown] { shown.Resolve(true); });
  // The join makes the resolve finish before onMain is read, so the two threads do not touch it at
  // the same time. Had the action run on the worker, onMain would stay false after Step too.
  worker.join();
  EXPECT_FALSE(onMain);

  Step();

  EXPECT_TRUE(onMain);
  EXPECT_TRUE(result.IsResolved());
}

TEST_F(PromiseExtensionsTest, ThenInMainThreadPassesARejectionOnAtOnceWithoutCallingTheAction) {
  MainThreadExecutor::initEngineThread(true);
  Promise<int> source;
  bool called = false;
  auto result = PromiseExtensions::ThenInMainThread(source, [&](int) { called = true; });
  auto error = std::make_exception_ptr(std::runtime_error("offline"));
  std::thread worker([source, error] { source.Reject(error); });
  worker.join();

  EXPECT_TRUE(result.IsRejected());  // before any frame
  // Equal exception_ptr values refer to the same exception object, so the error is passed on and
  // not rebuilt.
  EXPECT_EQ(result.Error(), error);
  StepFrames(2);
  EXPECT_FALSE(called);
}

TEST_F(PromiseExtensionsTest, PromiseFunctionFormSettlesAsThePromiseTheFunctionReturns) {
  struct Case {
    const char* name;
    bool innerResolves;
  };
  for (const Case c : {Case{"inner resolves", true}, Case{"inner rejects", false}}) {
    SCOPED_TRACE(c.name);
    Promise<std::string> inner;
    int seen = 0;
    Promise<std::string> result = PromiseExtensions::ThenInMainThread(Promise<int>::Resolved(7), [&](const int& v) {
      seen = v;
      return inner;
    });
    // One Step runs the function, but the promise it returned is still open, so the outer one
    // stays pending. Settling inner afterwards takes effect without a further frame.
    Step();
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(result.IsPending());

    if (c.innerResolves) {
      inner.Resolve("seven");
      ASSERT_TRUE(result.IsResolved());
      EXPECT_EQ(result.Value(), "seven");
    } else {
      inner.Reject(std::runtime_error("no seven"));
      ASSERT_TRUE(result.IsRejected());
      EXPECT_EQ(What(result.Error()), "no seven");
    }
  }
}

TEST_F(PromiseExtensionsTest, UntypedSourceFormCallsTheFunctionWithoutAnArgument) {
  Promise<void> loaded;
  auto result = PromiseExtensions::ThenInMainThread(loaded, [] { return Promise<int>::Resolved(3); });
  loaded.Resolve();
  EXPECT_TRUE(result.IsPending());
  Step();
  ASSERT_TRUE(result.IsResolved());
  EXPECT_EQ(result.Value(), 3);

  auto rejected = PromiseExtensions::ThenInMainThread(Promise<void>::Rejected(std::runtime_error("gone")),
                                                      [] { return Promise<int>::Resolved(3); });
  EXPECT_TRUE(rejected.IsRejected());
}

TEST_F(PromiseExtensionsTest, CatchInMainThreadPassesAValueOnAtOnceWithoutCallingTheHandler) {
  bool called = false;
  auto result = PromiseExtensions::CatchInMainThread(Promise<int>::Resolved(9), [&](std::exception_ptr) { called = true; });
  ASSERT_TRUE(result.IsResolved());
  EXPECT_EQ(result.Value(), 9);
  StepFrames(2);
  EXPECT_FALSE(called);
}

TEST_F(PromiseExtensionsTest, CatchInMainThreadRunsTheHandlerInTheLateFrameThenRejectsWithTheSameError) {
  // A component's Update reads the state of the frame in which the handler runs.
  struct Probe : Platform::Component {
    std::vector<std::string>* log;
    explicit Probe(std::vector<std::string>* l) : log(l) {}
    void Update() override { log->push_back("update " + Frame()); }
  };
  std::vector<std::string> log;
  MainThreadExecutor::initEngineThread(true);
  Platform::SceneObject::Create("Probe")->AddComponent<Probe>(&log);
  auto error = std::make_exception_ptr(std::runtime_error("refused"));

  auto result = PromiseExtensions::CatchInMainThread(Promise<std::string>::Rejected(error), [&](std::exception_ptr e) {
    log.push_back("handler " + What(e) + " " + Frame());
  });
  result.Catch([&](std::exception_ptr e) { log.push_back("rejected " + std::string(e == error ? "same" : "other")); });
  // The handler has to run before the result settles, so even a source rejected beforehand leaves
  // this pending until a Step.
  EXPECT_TRUE(result.IsPending());

  Step();

  // Update and handler share frame 1, with the update first. The returned promise rejects only
  // after the handler, with the very same exception object.
  EXPECT_THAT(log, ElementsAre("update @1", "handler refused @1", "rejected same"));
}

TEST_F(PromiseExtensionsTest, FinallyInMainThreadRunsItsActionOnceEitherWay) {
  for (bool resolve : {true, false}) {
    SCOPED_TRACE(resolve ? "resolved" : "rejected");
    Promise<int> source;
    int runs = 0;
    auto result = PromiseExtensions::FinallyInMainThread(source, [&] { ++runs; });
    if (resolve)
      source.Resolve(1);
    else
      source.Reject(std::runtime_error("x"));
    // Settled as soon as the action is queued, as the library's Finally does.
    EXPECT_EQ(result.IsResolved(), resolve);
    EXPECT_EQ(result.IsRejected(), !resolve);
    EXPECT_EQ(runs, 0);
    // Three frames rather than one, so that a second run of the action would show up in the count.
    StepFrames(3);
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(PromiseExtensionsTest, FinallyInMainThreadWithoutAnActionRejectsWithTheArgumentError) {
  // The missing action is reported through the returned promise, not thrown from the call, and the
  // rejection is there before any frame runs.
  auto result = PromiseExtensions::FinallyInMainThread(Promise<int>::Resolved(1), nullptr);
  ASSERT_TRUE(result.IsRejected());
  EXPECT_THROW(std::rethrow_exception(result.Error()), Selvik::Shell::ArgumentNullException);
}

TEST_F(PromiseExtensionsTest, ContinuationThatThrowsRejectsTheReturnedPromiseWithALoggedError) {
  struct Case {
    const char* name;
    // Called inside the loop, once the log capture is in place, so that the error line falls
    // within the capture.
    std::function<Promise<int>()> attach;
    const char* line;
  };
  // Each row expects an error line with the name of the extension method and the text of the
  // thrown exception. An empty std::function needs no row format of its own: calling it throws
  // std::bad_function_call, which is reported like any other.
  const std::vector<Case> cases = {
      {"action form",
       [] {
         return PromiseExtensions::ThenInMainThread(Promise<int>::Resolved(1),
                                                    [](int) { throw std::runtime_error("boom"); });
       },
       "[shell]: ThenInMainThread: the continuation threw: boom"},
      {"promise-function form",
       [] {
         // A body that only throws deduces void, so the explicit return type is what picks the
         // promise-function form.
         return PromiseExtensions::ThenInMainThread(Promise<int>::Resolved(1), [](int) -> Promise<int> {
           throw std::runtime_error("boom");
         });
       },
       "[shell]: ThenInMainThread: the continuation threw: boom"},
      {"empty function",
       [] { return PromiseExtensions::ThenInMainThread(Promise<int>::Resolved(1), std::function<void(int)>()); },
       "[shell]: ThenInMainThread: the continuation threw: bad_function_call"},
      {"catch form",
       [] {
         return PromiseExtensions::CatchInMainThread(Promise<int>::Rejected(std::logic_error("first")),
                                                     [](std::exception_ptr) { throw std::runtime_error("boom"); });
       },
       "[shell]: CatchInMainThread: the continuation threw: boom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    Promise<int> result = c.attach();
    StepFrames(2);
    ASSERT_TRUE(result.IsRejected());
    // A single expected entry also means that the two frames log the error once. In the catch form
    // that entry names "boom" from the handler, not the "first" that the source was rejected with.
    EXPECT_THAT(capture.Texts(LogLevel::Error), ElementsAre(c.line));
  }
}
