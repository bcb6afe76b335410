// Engine: the scene and the frame loop. Include this header for everything of the engine
// layer: scene objects, components, transforms, handles, routines and time.
//
//   auto* player = Platform::SceneObject::Create("Player");
//   player->AddComponent<Mover>();
//   while (!Platform::Engine::QuitRequested()) Platform::Engine::Step();
//
// Order of one Step():
//   1. Time: the clock's delta since the last frame, capped at Time::MaximumDeltaTime(),
//      advances unscaled time; times the time scale it advances scaled time; FrameCount + 1.
//      Input latches what was fed since the last frame (Input.h).
//   2. A pending SIGTERM/SIGINT (InstallSignalHandlers) becomes focus loss + Quit().
//   3. Start pass: Start of every component enabled since the last pass and not yet started
//      (repeated until none is left, so a component added by a Start starts too).
//   4. Fixed steps: as many as fit the scaled time gained since the last fixed step, at
//      Time::FixedDeltaTime() each, at most kMaxFixedStepsPerFrame (the rest is dropped so a
//      slow frame cannot snowball); each is a start pass, FixedUpdate of every component, then
//      the physics world's step with its contact callbacks (Physics.h). A time scale of 0 runs
//      none.
//   5. Start pass, then Update of every active and enabled component.
//   6. Routines: every routine whose wait is over resumes (NextFrame, seconds, predicates...).
//   7. LateUpdate.
//   8. End of frame: routines waiting EndOfFrame, then the web requests' pump (answers that
//      arrived settle their promises: WebRequests.h), then the Android bridge's pump (UI work
//      and answers of the Java side: Android.h), then the additive scene loads asked so far
//      (SceneManager.h), then the end-of-frame hooks (in the order added), then destroys:
//      delayed destroys whose time has come and every Destroy of the frame (OnDisable,
//      OnDestroy, then deletion, which turns their handles null).
// Components take part in a pass in the order they started (a re-enabled one goes last), and
// only in the passes they override: a component without Update costs nothing in it. Exceptions
// thrown by callbacks, routines and hooks are caught and logged as errors; the frame goes on.
//
// Everything here is main-thread only (the thread that runs the frame loop), except
// IsMainThread and QuitRequested.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/CloneMap.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routines.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace Platform {

using EndOfFrameHookToken = std::uint64_t;

class Engine {
 public:
  // At most this many fixed steps run in one frame.
  static constexpr int kMaxFixedStepsPerFrame = 20;

  // Makes the calling thread the main thread and takes the frame clock from now, so that the
  // first frame does not count the time spent setting up.
  static void Start();
  // Runs one frame (order above). The first Step without Start makes its thread the main one.
  static void Step();

  // Whether the calling thread runs the frame loop. Before Start or the first Step, the main
  // thread is the one that started the program (or called ResetForTests).
  static bool IsMainThread();

  // Application events, from the window or the platform. Each reaches OnApplicationFocus /
  // OnApplicationPause of every active and enabled component, then the event below. Raising
  // the state the application is already in does nothing.
  static void RaiseFocus(bool hasFocus);
  static void RaisePause(bool paused);
  static bool HasFocus();
  static bool IsPaused();

  // Ends the application: IsQuitting() becomes true, then focus loss (when it has focus),
  // then OnApplicationQuit on every active and enabled component, then OnQuitting. Only the
  // first call does anything. The frame loop goes on until the app loop stops stepping.
  static void Quit();
  static bool IsQuitting();
  // Tells the app loop to stop: true once Quit() has run (directly or from a signal).
  static bool QuitRequested();

  static Event<bool> OnFocusChanged;  // true: focus gained
  static Event<bool> OnPauseChanged;  // true: paused
  static Event<> OnQuitting;

  // SIGTERM and SIGINT set a flag only (async-signal-safe); the next Step turns it into focus
  // loss and Quit() on the main thread. Uninstall restores the previous handlers.
  static void InstallSignalHandlers();
  static void UninstallSignalHandlers();

  // Installs the clock behind every time of the engine and restarts RealtimeSinceStartup at 0.
  // nullptr installs a SystemClock. Real time follows this clock until SetRealClock says otherwise.
  static void SetClock(std::shared_ptr<Clock> clock);

  // Gives RealtimeSinceStartup (and the real-seconds waits and web time-outs that count on it)
  // a clock of its own, restarted at 0; nullptr makes it follow the game clock again. A headless
  // run steps its game clock by hand, far faster than the wall clock, while real time stays real.
  static void SetRealClock(std::shared_ptr<Clock> clock);

  // A function run at every end of frame, after the EndOfFrame waits, before the destroys.
  static EndOfFrameHookToken AddEndOfFrameHook(std::function<void()> hook);
  static void RemoveEndOfFrameHook(EndOfFrameHookToken token);

  // Destroys every root object not kept across loads (see KeepAcrossLoads); templates stay.
  // At once when called outside the frame loop's callbacks; from inside a callback or a
  // routine the objects leave the find functions at once and are deleted at the end of frame.
  static void LoadScene();

  // The root objects of the scene, in creation order (templates excluded).
  static std::vector<SceneObject*> RootObjects();

#ifdef PARVENZA_TEST_HOOKS
  // Tests: stops every routine (their RAII guards run), deletes every object (kept objects
  // and templates too) without OnDisable/OnDestroy (a test resets after its locals are gone),
  // drops every web request in flight without settling its promise (same reason), resets
  // the physics world, the input state, the render settings, the Android bridge and its
  // stand-ins (Android::ResetForTests), clears hooks, events and
  // signal state, installs a SystemClock and resets time, time scale, fixed step and frame
  // count to their defaults. The calling thread becomes the main thread until the first Step.
  static void ResetForTests();
#endif
};

// Marks the tree of the object to survive Engine::LoadScene. A child marks its whole tree:
// the flag belongs to the root. Ignored, with a warning, for a template.
void KeepAcrossLoads(SceneObject* object);

// Destroys a scene object (with its children and components) or a component after
// delaySeconds of scaled time, at the end of the frame; 0 means this frame's end. Safe inside
// callbacks and routines: the object stays usable until then. nullptr is ignored.
void Destroy(Object* object, double delaySeconds = 0);

// Deep-clones an object and its subtree into the scene (under parent, or as a root; into a
// template when parent belongs to one). The clone keeps names, tags, layers, active flags and
// local poses; components are cloned, RemapReferences runs on each, then the clone is
// activated (OnCreate/OnEnable) when it is active in the hierarchy.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
// Clones the component's scene object (and subtree) and returns the clone of the component;
// nullptr when the component has no owner or could not be cloned.
template <class T>
  requires std::derived_from<T, Component>
T* Instantiate(const T& originalComponent, SceneObject* parent = nullptr);

// Components of the scene (templates never), depth first from the roots in creation order.
// Without includeInactive only those whose object is active in the hierarchy; disabled
// components are included either way. Objects waiting for destruction are left out.
std::vector<Component*> FindComponents(const std::function<bool(const Component&)>& match,
                                       bool includeInactive = false);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  auto found = FindComponents(
      [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, includeInactive);
  return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> result;
  for (Component* c : FindComponents(
           [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
           includeInactive))
    result.push_back(dynamic_cast<T*>(c));
  return result;
}

namespace Detail {
// Instantiate of a component's tree; returns the clone of `component`.
Component* InstantiateComponent(const Component& component, SceneObject* parent);
}  // namespace Detail

template <class T>
  requires std::derived_from<T, Component>
T* Instantiate(const T& originalComponent, SceneObject* parent) {
  return dynamic_cast<T*>(Detail::InstantiateComponent(originalComponent, parent));
}

}  // namespace Platform
