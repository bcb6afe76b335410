/*
 * Checks the order in which an event calls its handlers and what happens when the list changes,
 * both between runs and in the middle of one. Handlers are plain, removed by token, or keyed by an
 * owner and a name.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Event, HandlersRunInOrderAddedAndStaySubscribed) {
  Platform::Event<int> event;
  std::vector<std::string> calls;
  event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

TEST(Event, KeyedHandlerIsHeldOnceAndMovesToTheEnd) {
  Platform::Event<> event;
  std::vector<std::string> calls;
  int owner = 0;
  // Adding under the same key drops the earlier handler and appends the new one, so "plain" now
  // runs first and the count is 2, not 3.
  event.Add({&owner, "first"}, [&] { calls.push_back("first"); });
  event.Add([&] { calls.push_back("plain"); });
  event.Add({&owner, "first"}, [&] { calls.push_back("first again"); });
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"plain", "first again"}));
  EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, HandlerMayRemoveItselfAndOthersWhileRunning) {
  Platform::Event<> event;
  int firstCalls = 0, secondCalls = 0;
  Platform::EventToken first = 0, second = 0;
  first = event.Add([&] {
    ++firstCalls;
    event.Remove(first);
    event.Remove(second);  // removed during the run: not called this time either
  });
  second = event.Add([&] { ++secondCalls; });
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, HandlerAddedWhileRunningWaitsForTheNextInvoke) {
  Platform::Event<> event;
  int added = 0;
  // Each run adds one more inner handler. The second Invoke calls only the one added by the first,
  // so added is 1.
  event.Add([&] { event.Add([&] { ++added; }); });
  event.Invoke();
  EXPECT_EQ(added, 0);
  event.Invoke();
  EXPECT_EQ(added, 1);
}

}  // namespace
