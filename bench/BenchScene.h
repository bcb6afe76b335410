// BenchScene: what a benchmark needs between two runs, from the engine's own operations (the
// test resets exist in test builds only, and benchmarks build in release): the scene emptied and
// the system clock behind the frames.
//
//   ClearScene();   // before a benchmark builds its scene, and after it
#pragma once

#include "platform/Engine.h"

// Destroys every root object not kept across loads, at once (OnDisable/OnDestroy run, routines
// on them stop), and installs a SystemClock. Objects kept across loads (the main-thread executor)
// and templates stay, as they do when a game loads its next scene.
inline void ClearScene() {
  Platform::Engine::LoadScene();
  Platform::Engine::SetClock(nullptr);
}
