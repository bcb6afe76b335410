// TestHooks: one reset for every process-wide state, for test fixtures. Each state (a static
// event, a held instance, a stand-in's script, a cache) registers its reset once, beside its
// definition, and a fixture calls ResetAll() before and after each test instead of a list of
// resets of its own:
//
//   PARVENZA_TEST_RESET("Platform::Device", State, &Device::ResetForTests);   // in Device.cpp
//   void SetUp() override { Platform::TestHooks::ResetAll(); }                 // in a fixture
//
// Test builds only: the hooks exist when PARVENZA_TEST_HOOKS is defined (the build defines it
// with PARVENZA_BUILD_TESTS). Elsewhere this header declares nothing and PARVENZA_TEST_RESET
// expands to an empty declaration, so registration lines need no guard of their own.
//
// ResetAll runs the resets by phase, then by name within a phase, so the order never depends on
// the order in which the files were initialised or linked. Names are the C++ qualified names of
// the states (unique: a second registration of a name is refused). Registration runs in static
// initialisers (the executables link the libraries whole) or on first use, from any thread.
#pragma once

#ifdef PARVENZA_TEST_HOOKS

#include <functional>
#include <string>
#include <vector>

namespace Platform::TestHooks {

enum class Phase {
  // The engine: deletes the scene, its routines and hooks. First, because the objects of the
  // scene may still write to any of the states below as they are deleted.
  Scene,
  // Every other state: settings held in memory, caches, static events, stand-ins' scripts.
  State,
  // The main-thread executor's queues. Last, because a reset above may still queue an action
  // (a dropped request rejecting its promise, a guard of a stopped routine).
  Queues,
};

// Adds a reset; returns whether it was added (false, with an error logged, for an empty name, a
// null function or a name already registered). The bool lets a static initialiser call it.
bool Register(std::string name, Phase phase, std::function<void()> reset);

// Runs every registered reset in order (phase, then name). afterScene, when given, runs right
// after the Scene phase, before the other resets: a fixture installs there what those resets
// read, such as its manual clock (a reset may take "now" as the start of a new run). A reset
// that throws is logged as an error naming it, and the others still run. Main thread, outside
// the frame loop. A reset registered while ResetAll runs is run from the next call on.
void ResetAll(const std::function<void()>& afterScene = {});

// The registered names in the order ResetAll runs them.
std::vector<std::string> Names();

}  // namespace Platform::TestHooks

#define PARVENZA_TEST_HOOKS_JOIN2(a, b) a##b
#define PARVENZA_TEST_HOOKS_JOIN(a, b) PARVENZA_TEST_HOOKS_JOIN2(a, b)
// Registers a reset from a static initialiser (at namespace scope in a .cpp) or on first use (as
// a line inside a function): name, phase (Scene, State or Queues), then the function.
#define PARVENZA_TEST_RESET(name, phase, ...)                                                   \
  [[maybe_unused]] static const bool PARVENZA_TEST_HOOKS_JOIN(parvenzaTestReset, __COUNTER__) = \
      ::Platform::TestHooks::Register(name, ::Platform::TestHooks::Phase::phase, __VA_ARGS__)

#else

#define PARVENZA_TEST_RESET(...) static_assert(true)

#endif
