/*
 * Drives the engine with a manual clock and checks what components observe: callback order, fixed
 * steps, time, destruction, search, scene loads, application events and end-of-frame hooks. A
 * typical test builds scene objects, attaches a Recorder or Counter, steps some frames and
 * compares the journal or counts. Adding a component to an active object already runs OnCreate and
 * OnEnable, so tests about a later frame step once and clear the journal first. Frames of 0.001
 * seconds stay below the 0.02 second fixed step, which keeps FixedUpdate out of the journal.
 */
#include "platform/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "platform/Log.h"
#include "tests/platform/engine/Recorder.h"
#include "tests/support/EngineFixture.h"

using namespace Platform;
using EngineTests::Counter;
using EngineTests::Journal;
using EngineTests::Recorder;
using ::testing::ElementsAre;

namespace {

// The smallest behaviour: it moves its object along x by `speed` units per second.
class Mover : public Component {
 public:
  explicit Mover(float speed) : _speed(speed) {}
  void Update() override {
    // Scaling by the frame's delta makes the distance depend on elapsed time, not on the number of
    // frames: 2 units per second over 1/60 second moves about 0.033 per frame, and 30 such frames
    // add up to 1.
    Transform().Translate({_speed * static_cast<float>(Time::DeltaTime()), 0, 0});
  }

 private:
  float _speed;
};

}  // namespace

// The tutorial: build a scene, add a component, run frames, read the result.
TEST_F(EngineTest, AComponentMovesItsObjectFrameByFrame) {
  SceneObject* ball = SceneObject::Create("Ball");
  ball->AddComponent<Mover>(2.0f);  // 2 units per second

  StepFrames(30);  // half a second at 60 frames per second

  // The position is the sum of 30 rounded float moves, so it is compared with a tolerance.
  EXPECT_NEAR(ball->Transform().Position().x, 1.0f, 1e-4);
  EXPECT_EQ(Time::FrameCount(), 30);
}

TEST_F(EngineTest, OneFrameRunsStartFixedUpdateUpdateRoutinesLateUpdateEndOfFrameThenDestroys) {
  Journal journal;
  SceneObject* object = SceneObject::Create("A");
  auto* a = object->AddComponent<Recorder>(&journal, "a");
  // The component goes in as a parameter because a coroutine copies its parameters into its own
  // frame. A capture would live in the temporary lambda, which is gone by the time the routine
  // resumes.
  a->StartRoutine([](Recorder* self) -> Routine {
    co_await NextFrame{};
    self->Write("routine");
    co_await EndOfFrame{};
    self->Write("endOfFrame");
  }(a));
  // The hook destroys the object at the last point of the frame that user code reaches. OnDisable
  // and OnDestroy still follow in the same frame, so destruction is handled after the hooks.
  Engine::AddEndOfFrameHook([&] {
    journal.push_back("hook");
    Destroy(object);
  });

  // A frame exactly one fixed step long gives a single FixedUpdate, so the journal holds each
  // callback once.
  Step(Time::FixedDeltaTime());

  EXPECT_THAT(journal, ElementsAre("a.OnCreate", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                   "a.Update", "a.routine", "a.LateUpdate", "a.endOfFrame", "hook",
                                   "a.OnDisable", "a.OnDestroy"));
}

TEST_F(EngineTest, ComponentsRunInTheOrderTheyBecameActive) {
  Journal journal;
  SceneObject* first = SceneObject::Create("First");
  SceneObject* second = SceneObject::Create("Second");
  // The components are added in the reverse order of their objects' creation, so the expected b
  // before a can't come from the order of the objects.
  second->AddComponent<Recorder>(&journal, "b");
  first->AddComponent<Recorder>(&journal, "a");
  Step(0.001);
  journal.clear();

  Step(0.001);

  // The order holds per phase: both Updates finish before the first LateUpdate, instead of one
  // component running through all its callbacks.
  EXPECT_THAT(journal, ElementsAre("b.Update", "a.Update", "b.LateUpdate", "a.LateUpdate"));
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
  Journal journal;
  struct Spawner : Component {
    Journal* journal;
    explicit Spawner(Journal* j) : journal(j) {}
    void Update() override {
      // The frame counter is already 1 during the first step, so this spawns a single recorder and
      // the second frame adds nothing.
      if (Time::FrameCount() == 1) Owner()->AddComponent<Recorder>(journal, "late");
    }
  };
  SceneObject::Create("Spawner")->AddComponent<Spawner>(&journal);

  Step(0.001);
  // These two entries come from inside AddComponent. The new component misses the rest of this
  // frame, LateUpdate included, because its Start hasn't run yet.
  EXPECT_THAT(journal, ElementsAre("late.OnCreate", "late.OnEnable"))
      << "no per-frame callback before its Start";
  journal.clear();
  Step(0.001);
  EXPECT_THAT(journal, ElementsAre("late.Start", "late.Update", "late.LateUpdate"));
}

TEST_F(EngineTest, ComponentAddedByAStartStartsInTheSamePass) {
  Journal journal;
  struct Spawner : Component {
    Journal* journal;
    explicit Spawner(Journal* j) : journal(j) {}
    // The pass that runs Start must also pick up components appended while it is running. The
    // child then has its Start behind it when Update begins and takes part in the whole first
    // frame, unlike a component added during Update.
    void Start() override { Owner()->AddComponent<Recorder>(journal, "child"); }
  };
  SceneObject::Create("Spawner")->AddComponent<Spawner>(&journal);

  Step(0.001);

  EXPECT_THAT(journal, ElementsAre("child.OnCreate", "child.OnEnable", "child.Start",
                                   "child.Update", "child.LateUpdate"));
}

TEST_F(EngineTest, ComponentOnAnInactiveObjectIsCreatedAtTheFirstActivation) {
  Journal journal;
  SceneObject* object = SceneObject::Create("Sleeper");
  // The object must be asleep before the components are added, otherwise AddComponent would run
  // OnCreate and OnEnable at once.
  object->SetActive(false);
  auto* enabled = object->AddComponent<Recorder>(&journal, "on");
  auto* disabled = object->AddComponent<Recorder>(&journal, "off");
  disabled->SetEnabled(false);
  StepFrames(2);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(enabled->IsActiveAndEnabled());

  object->SetActive(true);

  // Activation creates both components in the order they were added, but the disabled one gets no
  // OnEnable. The entries are there without a step, so SetActive runs these callbacks itself.
  EXPECT_THAT(journal, ElementsAre("on.OnCreate", "on.OnEnable", "off.OnCreate"));
  EXPECT_TRUE(enabled->IsActiveAndEnabled());
  EXPECT_FALSE(disabled->IsActiveAndEnabled());
}

TEST_F(EngineTest, DisabledComponentStartsOnlyOnceEnabled) {
  Journal journal;
  auto* recorder = SceneObject::Create("A")->AddComponent<Recorder>(&journal, "a");
  // OnCreate and OnEnable have already run here, but no frame has passed, so Start is still owed.
  // It stays owed while the component is disabled.
  recorder->SetEnabled(false);
  Step(0.001);
  EXPECT_THAT(journal, ElementsAre("a.OnCreate", "a.OnEnable", "a.OnDisable"));
  journal.clear();

  recorder->SetEnabled(true);
  Step(0.001);
  // Switching off and on between two frames gives one OnDisable and one OnEnable. The Start that
  // ran in the previous frame isn't repeated.
  recorder->SetEnabled(false);
  recorder->SetEnabled(true);
  Step(0.001);

  EXPECT_THAT(journal, ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                   "a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"))
      << "Start runs once";
}

TEST_F(EngineTest, DeactivatingAParentDisablesTheWholeSubtree) {
  Journal journal;
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", parent);
  child->AddComponent<Recorder>(&journal, "child");
  Step();
  journal.clear();

  // OnDisable reaches the child during this call. The step that follows adds no entry, which shows
  // that the frame passes over a component below an inactive parent.
  parent->SetActive(false);
  Step();
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child's own flag stays set while its parent is inactive. That is why activating the parent
  // alone brings the child back.
  EXPECT_TRUE(child->ActiveSelf());
  parent->SetActive(true);

  EXPECT_THAT(journal, ElementsAre("child.OnDisable", "child.OnEnable"));
}

TEST_F(EngineTest, ExceptionInACallbackIsLoggedWithTheComponentNameAndTheFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  SceneObject::Create("Thrower")->AddComponent<Thrower>();
  // The counter becomes active after the thrower, so its Update comes after the exception in the
  // same frame. Two updates mean that neither frame was cut short.
  auto* counter = SceneObject::Create("Counter")->AddComponent<Counter>();
  LogCapture capture;

  StepFrames(2);

  EXPECT_EQ(counter->updates, 2);
  // Two frames give two log entries, so a component that throws isn't disabled and runs again in
  // the next frame.
  EXPECT_EQ(capture.Count(LogLevel::Error, "Exception in Update of 'Thrower'"), 2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
}

// ---- fixed steps ----

TEST_F(EngineTest, FixedStepsFitTheScaledTimeOfTheFrames) {
  // The expected count is the scaled time of all frames divided by the fixed step, rounded down.
  // Sixty frames of 1/60 second make 1 second, which holds 50 steps of 0.02. Five frames of 0.01
  // make 0.05 seconds, which holds 2 steps and leaves 0.01 over. At scale 0.5, ten frames of 0.02
  // count as 0.1 seconds and give 5 steps.
  struct Case {
    double frameSeconds;
    double timeScale;
    double fixedStep;
    int frames;
    int expectedSteps;
  };
  const Case cases[] = {
      {0.02, 1, 0.02, 1, 1},     {0.02, 1, 0.02, 10, 10},  {1 / 60.0, 1, 0.02, 60, 50},
      {0.04, 1, 0.02, 5, 10},    {0.1, 1, 0.02, 1, 5},     {0.01, 1, 0.02, 5, 2},
      {0.02, 2, 0.02, 5, 10},    {0.02, 0.5, 0.02, 10, 5}, {0.02, 0, 0.02, 10, 0},
      {1 / 60.0, 0, 0, 10, 0},   {1 / 60.0, 1, 0.01, 6, 10},
      {1.0, 1, 0.02, 1, Engine::kMaxFixedStepsPerFrame},  // capped, the rest dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.frameSeconds << " s, scale " << c.timeScale
                                      << ", step " << c.fixedStep << ", " << c.frames << " frames");
    // Each case needs a fresh engine, or leftover time and objects of the previous case would
    // change its count. The reset also puts the time settings back, so it has to come before they
    // are set.
    Engine::ResetForTests();
    clock = std::make_shared<ManualClock>();
    Engine::SetClock(clock);
    // The limit lies far above the longest frame, 1 second. That frame therefore reaches the
    // fixed-step loop at full length, where its 50 steps meet the cap on steps per frame.
    Time::SetMaximumDeltaTime(10);
    Time::SetTimeScale(c.timeScale);
    Time::SetFixedDeltaTime(c.fixedStep);
    auto* counter = SceneObject::Create("Physics")->AddComponent<Counter>();

    StepFrames(c.frames, c.frameSeconds);

    EXPECT_EQ(counter->fixedUpdates, c.expectedSteps);
    // Fixed time moves by whole steps that really ran. Steps dropped by the cap don't advance it,
    // nor does a remainder shorter than one step.
    EXPECT_NEAR(Time::FixedTime(), c.expectedSteps * Time::FixedDeltaTime(), 1e-9);
  }
}

TEST_F(EngineTest, InsideFixedUpdateTimeAndDeltaAreThoseOfTheFixedStep) {
  struct Probe : Component {
    std::vector<double> times, deltas;
    void FixedUpdate() override {
      times.push_back(Time::Time());
      deltas.push_back(Time::DeltaTime());
    }
  };
  auto* probe = SceneObject::Create("Probe")->AddComponent<Probe>();

  // A frame of 0.05 seconds holds two steps of 0.02, which end at 0.02 and 0.04. The last 0.01
  // isn't enough for a third.
  Step(0.05);

  EXPECT_THAT(probe->times, ElementsAre(::testing::DoubleNear(0.02, 1e-9),
                                        ::testing::DoubleNear(0.04, 1e-9)));
  EXPECT_THAT(probe->deltas, ElementsAre(0.02, 0.02));
  // Once the fixed steps are done, the delta is that of the frame again.
  EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.05);
}

TEST_F(EngineTest, ALongFrameCountsAsTheMaximumDeltaTime) {
  Time::SetMaximumDeltaTime(Time::kDefaultMaximumDeltaTime);

  Step(5.0);

  // The limit applies even to the unscaled delta, so a long stall doesn't show up in either delta
  // or in the game time.
  EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), Time::kDefaultMaximumDeltaTime);
  EXPECT_DOUBLE_EQ(Time::Time(), Time::kDefaultMaximumDeltaTime);
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 5.0) << "real time is not capped";
}

// ---- destroy ----

TEST_F(EngineTest, DestroyedObjectLivesUntilTheEndOfTheFrameThenItsHandlesAreNull) {
  Journal journal;
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", parent);
  auto* recorder = child->AddComponent<Recorder>(&journal, "child");
  // Handles are taken while the objects are alive, because a raw pointer can't be asked later
  // whether its object still exists.
  Handle<SceneObject> parentHandle = parent;
  Handle<SceneObject> childHandle = child;
  Handle<Recorder> recorderHandle = recorder;
  Step(0.001);
  journal.clear();

  Destroy(parent);
  // Destroy only marks the object. It keeps running through the next step, which is why Update and
  // LateUpdate come before OnDisable in the journal below.
  EXPECT_TRUE(parentHandle);
  Step(0.001);

  EXPECT_THAT(journal, ElementsAre("child.Update", "child.LateUpdate", "child.OnDisable",
                                   "child.OnDestroy"));
  EXPECT_FALSE(parentHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_EQ(recorderHandle.Get(), nullptr);
  EXPECT_TRUE(Engine::RootObjects().empty());
}

TEST_F(EngineTest, DestroyAfterADelayWaitsForThatMuchScaledTime) {
  Handle<SceneObject> object = SceneObject::Create("Fuse");
  Destroy(object.Get(), 1.0);

  Step(0.5);
  EXPECT_TRUE(object);
  Time::SetTimeScale(0);
  // Ten real seconds at scale 0 add nothing to the 0.5 seconds counted so far. The later step of
  // 0.5 brings the sum to exactly 1.0, and reaching the delay is enough.
  StepFrames(10, 1.0);
  EXPECT_TRUE(object) << "scaled time is frozen";
  Time::SetTimeScale(1);
  Step(0.5);

  EXPECT_FALSE(object);
}

TEST_F(EngineTest, DestroyingAComponentKeepsItsObject) {
  Journal journal;
  SceneObject* object = SceneObject::Create("Holder");
  auto* recorder = object->AddComponent<Recorder>(&journal, "a");
  Step(0.001);
  journal.clear();

  Destroy(recorder);
  Step(0.001);

  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  // The component is taken off the object's list as well, so no dead entry stays behind in the
  // object.
  EXPECT_TRUE(object->Components().empty());
  EXPECT_THAT(journal, ElementsAre("a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
}

TEST_F(EngineTest, ComponentThatNeverWokeIsDestroyedWithoutOnDestroy) {
  Journal journal;
  SceneObject* object = SceneObject::Create("Sleeper");
  // The object sleeps before the recorder is added, so OnCreate never runs. OnDestroy is the
  // counterpart of OnCreate and is left out along with it.
  object->SetActive(false);
  object->AddComponent<Recorder>(&journal, "a");

  Destroy(object);
  Step();

  EXPECT_TRUE(journal.empty());
}

TEST_F(EngineTest, DestroyInsideCallbacksIsSafe) {
  // Each component destroys itself, the next one and a third object in Update; all of them
  // still run this frame and are gone afterwards.
  struct Wrecker : Component {
    Handle<SceneObject> victim;
    int* updates;
    explicit Wrecker(int* u) : updates(u) {}
    void Update() override {
      ++*updates;
      Destroy(Owner());
      // The two objects name each other as victims, so each is destroyed twice in the same frame,
      // by itself and by the other. The handle is tested first because the victim may be gone or
      // unset.
      if (victim) Destroy(victim.Get());
    }
    // This creates and destroys an object while destruction is already under way, so the engine's
    // list of pending objects grows as it is being worked through.
    void OnDestroy() override { Destroy(SceneObject::Create("Debris")); }
  };
  int updates = 0;
  auto* first = SceneObject::Create("First")->AddComponent<Wrecker>(&updates);
  auto* second = SceneObject::Create("Second")->AddComponent<Wrecker>(&updates);
  first->victim = second->Owner();
  second->victim = first->Owner();

  Step();
  EXPECT_EQ(updates, 2);
  // The second step gives the debris a frame to disappear in, and shows that the wreckers don't
  // update again.
  Step();

  EXPECT_TRUE(Engine::RootObjects().empty()) << "the debris too";
  EXPECT_EQ(updates, 2);
}

TEST_F(EngineTest, DestroyingTwiceOrNullIsHarmless) {
  SceneObject* object = SceneObject::Create("Once");
  Destroy(object);
  // A later request with a delay doesn't postpone the first one. The three frames of 1 second
  // below match its delay of 3, so an outdated request would show up there.
  Destroy(object, 3);
  Destroy(nullptr);
  Step();
  StepFrames(3, 1.0);
  EXPECT_TRUE(Engine::RootObjects().empty());
}

// ---- find ----

namespace {
// The interface has no tie to Component, so a search by it has to look at the real type of each
// component.
struct IFlying {
  virtual ~IFlying() = default;
  virtual int Altitude() const = 0;
};
struct Bird : Component, IFlying {
  int altitude = 0;
  explicit Bird(int a = 0) : altitude(a) {}
  int Altitude() const override { return altitude; }
};
struct Stone : Component {};
}  // namespace

TEST_F(EngineTest, FindObjectsOfTypeSkipsInactiveObjectsUnlessAsked) {
  SceneObject* flock = SceneObject::Create("Flock");
  auto* active = SceneObject::Create("Active", flock)->AddComponent<Bird>(1);
  SceneObject* sleeping = SceneObject::Create("Sleeping", flock);
  auto* inactive = sleeping->AddComponent<Bird>(2);
  sleeping->SetActive(false);
  auto* disabled = SceneObject::Create("Disabled")->AddComponent<Bird>(3);
  // Being disabled doesn't hide a component from the search. Only the active state of its object
  // counts, so this bird is found without asking for inactive ones.
  disabled->SetEnabled(false);
  SceneObject::Create("Stone")->AddComponent<Stone>();
  SceneObject::CreateTemplate("Template")->AddComponent<Bird>(4);

  EXPECT_THAT(FindObjectsOfType<Bird>(), ElementsAre(active, disabled));
  EXPECT_THAT(FindObjectsOfType<Bird>(true), ElementsAre(active, inactive, disabled));
  EXPECT_EQ(FindObjectOfType<Bird>(), active);
  // The cast gives the IFlying part of the bird, which is the pointer a search by interface
  // returns.
  EXPECT_EQ(FindObjectOfType<IFlying>(), static_cast<IFlying*>(active)) << "by interface";
  EXPECT_EQ(FindObjectsOfType<IFlying>(true).size(), 3u) << "templates are never found";
}

TEST_F(EngineTest, FindComponentsTakesAnyPredicateAndSkipsDestroyedObjects) {
  auto* high = SceneObject::Create("High")->AddComponent<Bird>(100);
  auto* low = SceneObject::Create("Low")->AddComponent<Bird>(1);
  // The predicate sees components of every type, so the cast may give null and has to be tested
  // before the altitude is read.
  auto isHigh = [](const Component& c) {
    auto* bird = dynamic_cast<const Bird*>(&c);
    return bird && bird->altitude > 10;
  };
  EXPECT_THAT(FindComponents(isHigh, false), ElementsAre(high));

  // No step follows: the object is still waiting for its destruction, yet the search leaves it out
  // even when inactive objects are asked for.
  Destroy(high->Owner());
  EXPECT_TRUE(FindComponents(isHigh, true).empty()) << "gone from find at once";
  EXPECT_EQ(FindObjectOfType<Bird>(), low);
}

// ---- scene loads ----

TEST_F(EngineTest, LoadSceneDestroysEveryRootButTheKeptOnes) {
  Journal journal;
  SceneObject* level = SceneObject::Create("Level");
  level->AddComponent<Recorder>(&journal, "level");
  SceneObject* services = SceneObject::Create("Services");
  SceneObject* executor = SceneObject::Create("Executor", services);
  KeepAcrossLoads(executor);  // a child keeps its whole tree
  SceneObject* templ = SceneObject::CreateTemplate("Enemy");
  Handle<SceneObject> levelHandle = level;
  journal.clear();

  // Called outside a frame, the load takes effect before it returns, so the handle is null and the
  // journal complete without a step.
  Engine::LoadScene();

  EXPECT_FALSE(levelHandle);
  EXPECT_THAT(journal, ElementsAre("level.OnDisable", "level.OnDestroy"));
  // The marked object is the child, but its root is what survives, and the child stays in place
  // below it.
  EXPECT_THAT(Engine::RootObjects(), ElementsAre(services));
  EXPECT_TRUE(executor->IsKeptAcrossLoads());
  EXPECT_EQ(templ->Name(), "Enemy") << "templates stay";
}

TEST_F(EngineTest, LoadSceneFromACallbackTakesEffectAtTheEndOfTheFrame) {
  struct Loader : Component {
    // The load is requested while the loader's own Update is running, and the loader is among the
    // objects it removes. Destroying it on the spot would pull the component away from under its
    // running method.
    void Update() override { Engine::LoadScene(); }
  };
  Handle<SceneObject> loader = SceneObject::Create("Loader");
  loader->AddComponent<Loader>();
  auto* counter = SceneObject::Create("Level")->AddComponent<Counter>();
  Handle<Counter> counterHandle = counter;

  Step();

  EXPECT_FALSE(loader);
  EXPECT_FALSE(counterHandle);
}

TEST_F(EngineTest, KeepAcrossLoadsIgnoresTemplatesWithAWarning) {
  SceneObject* templ = SceneObject::CreateTemplate("Prefab");
  LogCapture capture;
  KeepAcrossLoads(templ);
  // Null is accepted as well. The test expects nothing from this call except that it returns.
  KeepAcrossLoads(nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "KeepAcrossLoads ignores 'Prefab'"));
  EXPECT_FALSE(templ->IsKeptAcrossLoads());
}

// ---- application events ----

TEST_F(EngineTest, FocusAndPauseReachOnlyActiveAndEnabledComponentsThenTheEvents) {
  Journal journal;
  SceneObject::Create("On")->AddComponent<Recorder>(&journal, "on");
  SceneObject::Create("Off")->AddComponent<Recorder>(&journal, "off")->SetEnabled(false);
  SceneObject* asleep = SceneObject::Create("Asleep");
  // This object is inactive before it gets its recorder, so it covers a component that was never
  // created, next to the disabled one above.
  asleep->SetActive(false);
  asleep->AddComponent<Recorder>(&journal, "asleep");
  Engine::OnFocusChanged.Add([&](bool focus) { journal.push_back(focus ? "event(true)" : "event(false)"); });
  Engine::OnPauseChanged.Add([&](bool paused) { journal.push_back(paused ? "paused" : "resumed"); });
  journal.clear();

  // The engine starts with focus, so this first call is a real change. Components hear of it
  // before the listeners of the event do.
  Engine::RaiseFocus(false);
  Engine::RaiseFocus(false);  // already without focus: nothing
  Engine::RaisePause(true);
  Engine::RaisePause(false);
  Engine::RaiseFocus(true);

  EXPECT_THAT(journal, ElementsAre("on.Focus(false)", "event(false)", "on.Pause(true)", "paused",
                                   "on.Pause(false)", "resumed", "on.Focus(true)", "event(true)"));
}

TEST_F(EngineTest, QuitLosesFocusOnceThenQuitsEveryComponentThenRaisesOnQuitting) {
  Journal journal;
  SceneObject::Create("A")->AddComponent<Recorder>(&journal, "a");
  Engine::OnQuitting.Add([&] { journal.push_back("quitting"); });
  journal.clear();
  EXPECT_FALSE(Engine::QuitRequested());

  Engine::Quit();
  // The second call adds nothing to the journal, so neither the components nor the listeners are
  // told twice.
  Engine::Quit();

  EXPECT_THAT(journal, ElementsAre("a.Focus(false)", "a.Quit", "quitting"));
  EXPECT_TRUE(Engine::IsQuitting());
  EXPECT_TRUE(Engine::QuitRequested());
  EXPECT_FALSE(Engine::HasFocus());
}

TEST_F(EngineTest, QuitWithoutFocusRaisesNoSecondFocusLoss) {
  Journal journal;
  SceneObject::Create("A")->AddComponent<Recorder>(&journal, "a");
  // With the focus already gone, Quit has no loss left to report and goes straight to the quit
  // callback.
  Engine::RaiseFocus(false);
  journal.clear();

  Engine::Quit();

  EXPECT_THAT(journal, ElementsAre("a.Quit"));
}

TEST_F(EngineTest, SignalBecomesFocusLossAndQuitAtTheNextStep) {
  Journal journal;
  SceneObject::Create("A")->AddComponent<Recorder>(&journal, "a");
  Step(0.001);
  journal.clear();
  Engine::InstallSignalHandlers();

  // raise returns after the handler has run, so the checks below see the state between the signal
  // and the next frame.
  std::raise(SIGTERM);  // the handler only sets a flag
  EXPECT_FALSE(Engine::QuitRequested());
  EXPECT_TRUE(journal.empty());
  Step(0.001);

  EXPECT_TRUE(Engine::QuitRequested());
  // The signal is handled at the beginning of the step, before Update. The frame then runs to its
  // end even though quitting has been requested.
  EXPECT_THAT(journal, ElementsAre("a.Focus(false)", "a.Quit", "a.Update", "a.LateUpdate"));
}

TEST_F(EngineTest, InterruptSignalQuitsToo) {
  Engine::InstallSignalHandlers();
  std::raise(SIGINT);
  Step();
  EXPECT_TRUE(Engine::IsQuitting());
}

TEST_F(EngineTest, MainThreadIsTheOneThatRunsTheFrames) {
  Step();
  EXPECT_TRUE(Engine::IsMainThread());
  // The flag starts with the value that would fail the test, so the result must come from the
  // thread. The join makes the write visible here.
  bool otherIsMain = true;
  std::thread([&] { otherIsMain = Engine::IsMainThread(); }).join();
  EXPECT_FALSE(otherIsMain);

  Engine::ResetForTests();
  bool stepperIsMain = false;
  // After the reset, the thread that steps first becomes the main one, so the test's own thread
  // loses that role until Start claims it back.
  std::thread([&] {
    Engine::Step();
    stepperIsMain = Engine::IsMainThread();
  }).join();
  EXPECT_TRUE(stepperIsMain);
  EXPECT_FALSE(Engine::IsMainThread());
  Engine::Start();
  EXPECT_TRUE(Engine::IsMainThread());
}

// ---- end-of-frame hooks ----

TEST_F(EngineTest, EndOfFrameHooksRunEveryFrameInOrderAndMayRemoveThemselves) {
  Journal journal;
  EndOfFrameHookToken once = 0;
  // The hook captures the token by reference because its value is known only after registration
  // returns. Removing itself during the run must not make the next hook miss its turn, so "always"
  // is expected in both frames.
  once = Engine::AddEndOfFrameHook([&] {
    journal.push_back("once");
    Engine::RemoveEndOfFrameHook(once);
  });
  Engine::AddEndOfFrameHook([&] { journal.push_back("always"); });
  Engine::AddEndOfFrameHook([] { throw std::runtime_error("hook failed"); });
  LogCapture capture;

  StepFrames(2);

  EXPECT_THAT(journal, ElementsAre("once", "always", "always"));
  // A hook that throws stays registered: it fails once in each of the two frames.
  EXPECT_EQ(capture.Count(LogLevel::Error, "Exception in an end-of-frame hook: hook failed"), 2);
}

TEST_F(EngineTest, ResetForTestsClearsHooksEventsAndTime) {
  int calls = 0;
  Engine::AddEndOfFrameHook([&] { ++calls; });
  Engine::OnFocusChanged.Add([&](bool) { ++calls; });
  Time::SetTimeScale(3);
  SceneObject::Create("Left");
  KeepAcrossLoads(SceneObject::Create("Kept"));
  StepFrames(2);
  // The hook has counted the two frames above, so the count starts over. Anything added from here
  // on comes from a callback that outlived the reset.
  calls = 0;

  Engine::ResetForTests();
  Engine::RaiseFocus(false);
  Engine::Step();

  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Engine::RootObjects().empty());
  EXPECT_EQ(Time::TimeScale(), 1);
  // The counter went back to 0 with the reset, and the single step after it makes 1.
  EXPECT_EQ(Time::FrameCount(), 1);
}
