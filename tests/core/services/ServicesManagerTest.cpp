/*
 * Drives the service registry through its whole start-up with fake services whose Init succeeds,
 * fails, throws or reports later. Start fills the settings with type names and adds the registry
 * to a scene object; that creates the services, fires "instantiated", then runs Init one service
 * at a time in list order. A synchronous service moves the chain on by its return value, an
 * asynchronous one by invoking OnInitialized or by running into the time-out, and the end of the
 * list fires "initialized". The registry obtains the fakes itself, so tests follow them through
 * the global g_calls and the static last pointers.
 */
#include "core/services/ServicesManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/services/ServicesManagerEvents.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {

using Platform::LogCapture;
using Platform::LogLevel;
using Selvik::Services::IService;
using Selvik::Services::IServiceAsync;
using Selvik::Services::ServicesManager;
using Selvik::Services::ServicesManagerEvents;
using Selvik::Services::ServicesManagerSettings;
using Selvik::Services::ServiceStatus;

// Every Init call, in order, as "Name" or "Name.end" once Init returned.
std::vector<std::string> g_calls;

// The result is a template argument because services are created from a type name, with no chance
// for a test to hand in a value. Each status thus becomes a type of its own with its own
// registered name.
template <ServiceStatus Result>
class SyncService : public Platform::Reflectable, public IService {
 public:
  ServiceStatus Init() override {
    g_calls.push_back(Name());
    return Result;
  }
  // Resets go into the same list as Init calls, so g_calls.back() shows whether a reset ran last.
  void Reset() override { g_calls.push_back(Name() + ".reset"); }
  static std::string Name() {
    switch (Result) {
      case ServiceStatus::SUCCESS: return "SyncOk";
      case ServiceStatus::FAILURE: return "SyncFail";
      default: return "SyncInProgress";
    }
  }
};
using SyncOk = SyncService<ServiceStatus::SUCCESS>;
using SyncFail = SyncService<ServiceStatus::FAILURE>;
using SyncInProgress = SyncService<ServiceStatus::IN_PROGRESS>;

class SyncThrows : public Platform::Reflectable, public IService {
 public:
  ServiceStatus Init() override {
    g_calls.push_back("SyncThrows");
    // The registry appends this text to its error line, which the test of throwing services
    // compares in full.
    throw std::runtime_error("disk on fire");
  }
  void Reset() override {}
};

// Reports when the test says so.
class AsyncLater : public Platform::Reflectable, public IServiceAsync {
 public:
  // Borrowed pointer to the instance that ran Init last; the test does not own it. The service
  // does not clear it when it goes away, so the fixture does that in SetUp.
  static inline AsyncLater* last = nullptr;
  ServiceStatus Init() override {
    g_calls.push_back("AsyncLater");
    last = this;
    return ServiceStatus::IN_PROGRESS;
  }
  void Reset() override {}
  void Report(ServiceStatus status) { OnInitialized.Invoke(this, status); }
};

// Reports from inside Init, twice.
class AsyncInside : public Platform::Reflectable, public IServiceAsync {
 public:
  ServiceStatus Init() override {
    g_calls.push_back("AsyncInside");
    // The first report starts the next service while this Init is still on the stack; the second
    // must not move the chain again.
    OnInitialized.Invoke(this, ServiceStatus::SUCCESS);
    OnInitialized.Invoke(this, ServiceStatus::SUCCESS);
    g_calls.push_back("AsyncInside.end");
    // By now the chain has moved past this service, so the registry must not take this IN_PROGRESS
    // as a reason to wait.
    return ServiceStatus::IN_PROGRESS;
  }
  void Reset() override {}
};

class AsyncThrows : public Platform::Reflectable, public IServiceAsync {
 public:
  ServiceStatus Init() override {
    g_calls.push_back("AsyncThrows");
    // Thrown without a report, so the registry has to end the wait itself rather than leave it to
    // the time-out.
    throw std::runtime_error("no network");
  }
  void Reset() override {}
};

// Its name contains "GDPRManager": no time-out.
class GDPRManager : public Platform::Reflectable, public IServiceAsync {
 public:
  static inline GDPRManager* last = nullptr;
  ServiceStatus Init() override {
    g_calls.push_back("GDPRManager");
    last = this;
    return ServiceStatus::IN_PROGRESS;
  }
  void Reset() override {}
};

class ComponentService : public Platform::Component, public IService {
 public:
  ServiceStatus Init() override {
    g_calls.push_back("ComponentService");
    return ServiceStatus::SUCCESS;
  }
  void Reset() override {}
};

// An asynchronous component service that reports when the test says so.
class AsyncComponent : public Platform::Component, public IServiceAsync {
 public:
  static inline AsyncComponent* last = nullptr;
  ServiceStatus Init() override {
    g_calls.push_back("AsyncComponent");
    last = this;
    return ServiceStatus::IN_PROGRESS;
  }
  void Reset() override { g_calls.push_back("AsyncComponent.reset"); }
};

// Can be created by name but offers no service interface, to see that the registry does not list
// it as a service.
class NotAService : public Platform::Reflectable {};

// These names must match what Start builds: "Tests.Services." plus the short name. An unmatched
// name leaves the service uncreated, as the Missing entry further down shows.
PLATFORM_REGISTER_TYPE(SyncOk, "Tests.Services.SyncOk");
PLATFORM_REGISTER_TYPE(SyncFail, "Tests.Services.SyncFail");
PLATFORM_REGISTER_TYPE(SyncInProgress, "Tests.Services.SyncInProgress");
PLATFORM_REGISTER_TYPE(SyncThrows, "Tests.Services.SyncThrows");
PLATFORM_REGISTER_TYPE(AsyncLater, "Tests.Services.AsyncLater");
PLATFORM_REGISTER_TYPE(AsyncInside, "Tests.Services.AsyncInside");
PLATFORM_REGISTER_TYPE(AsyncThrows, "Tests.Services.AsyncThrows");
PLATFORM_REGISTER_TYPE(GDPRManager, "Tests.Services.GDPRManager");
PLATFORM_REGISTER_COMPONENT(ComponentService, "Tests.Services.ComponentService");
PLATFORM_REGISTER_COMPONENT(AsyncComponent, "Tests.Services.AsyncComponent");
PLATFORM_REGISTER_TYPE(NotAService, "Tests.Services.NotAService");

class ServicesManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The call list and the last pointers are global and would otherwise carry over from one test
    // to the next.
    g_calls.clear();
    AsyncLater::last = nullptr;
    GDPRManager::last = nullptr;
    AsyncComponent::last = nullptr;
    // Subscribed before a registry exists, because a subscription made after the event has fired
    // is refused with an error.
    ServicesManagerEvents::AddOnServicesInstantiated({this, "events"}, [this] { events.push_back("instantiated"); });
    ServicesManagerEvents::AddOnServicesInitialized({this, "events"}, [this] { events.push_back("initialized"); });
  }

  // Starts a registry over these short names (each "Tests.Services." + name, ", Tests" appended).
  ServicesManager* Start(const std::vector<std::string>& names) {
    auto settings = std::make_shared<ServicesManagerSettings>();
    for (const auto& name : names) {
      // Both lists get one entry per service, in the same order; the position also decides when
      // the service's Init runs.
      settings->registeredServices.push_back("Tests.Services." + name);
      settings->servicesAssemblyNames.push_back("Tests.Services." + name + ", Tests");
    }
    // Adding the component to an active object runs creation, and each Init up to the first
    // service that is still waiting, before this returns. The registry handed back may therefore
    // be initialized already.
    return Platform::SceneObject::Create("Services")->AddComponent<ServicesManager>(settings);
  }

  std::vector<std::string> events;
  LogCapture capture;
};

TEST_F(ServicesManagerTest, InitialisesInListOrderWaitingForEachAsyncReport) {
  ServicesManager* registry = Start({"SyncOk", "AsyncLater", "SyncFail"});
  EXPECT_EQ(ServicesManager::Instance(), registry);
  EXPECT_TRUE(registry->IsInstantiated());
  EXPECT_FALSE(registry->IsInitialized());
  // SyncFail is not started yet: the chain stands still until AsyncLater reports, though all three
  // objects exist already.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"SyncOk", "AsyncLater"}));
  EXPECT_EQ(events, std::vector<std::string>{"instantiated"});

  StepFrames(3);
  // Runs the rest of the chain inside this call, so the checks below need no further frame.
  // SyncFail's failure is logged but does not keep "initialized" from firing.
  AsyncLater::last->Report(ServiceStatus::SUCCESS);

  EXPECT_EQ(g_calls, (std::vector<std::string>{"SyncOk", "AsyncLater", "SyncFail"}));
  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(events, (std::vector<std::string>{"instantiated", "initialized"}));
  // The three creation lines come before the first Init line: all services exist before one is
  // initialised.
  EXPECT_EQ(capture.Texts(LogLevel::Info),
            (std::vector<std::string>{
                "[ServicesManager] Created class of type Tests.Services.SyncOk.",
                "[ServicesManager] Created class of type Tests.Services.AsyncLater.",
                "[ServicesManager] Created class of type Tests.Services.SyncFail.",
                "[ServicesManager] Service Tests.Services.SyncOk Init with success.",
                "[ServicesManager] Service Tests.Services.AsyncLater Init with success.",
            }));
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{"[ServicesManager] Service error: Failed to Init service of type Tests.Services.SyncFail."});

  // Each event fires once: nothing after the time-out that was stopped.
  Step(20);
  // 20 seconds are well past the ten of the time-out; a timer left running would have added an
  // error or another event.
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Timeout"), 0);
}

TEST_F(ServicesManagerTest, EmptyListFinishesInsideCreation) {
  ServicesManager* registry = Start({});
  EXPECT_TRUE(registry->IsInstantiated());
  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(events, (std::vector<std::string>{"instantiated", "initialized"}));
}

TEST_F(ServicesManagerTest, ReportFromInsideInitStartsTheNextServiceBeforeInitReturns) {
  ServicesManager* registry = Start({"AsyncInside", "SyncOk"});
  // Reported twice: the chain moved on once.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"AsyncInside", "SyncOk", "AsyncInside.end"}));
  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(capture.Count(LogLevel::Info, "Init with success."), 2);
  Step(11);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Timeout"), 0);
}

TEST_F(ServicesManagerTest, SilentAsyncServiceTimesOutAfterTenScaledSeconds) {
  ServicesManager* registry = Start({"AsyncLater", "SyncOk"});
  Platform::Time::SetTimeScale(0);
  Step(30);  // frozen game time: the time-out does not advance
  EXPECT_FALSE(registry->IsInitialized());
  Platform::Time::SetTimeScale(1);
  // The 30 frozen seconds count for nothing, so 9.5 stays below the limit of ten and 9.5 + 0.6 =
  // 10.1 passes it.
  Step(9.5);
  EXPECT_FALSE(registry->IsInitialized());
  Step(0.6);
  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{
                "[ServicesManager] Timeout error: Failed to Init async service of type Tests.Services.AsyncLater."});

  // A report after the time-out is not heard: no second chain step.
  AsyncLater::last->Report(ServiceStatus::SUCCESS);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"AsyncLater", "SyncOk"}));
  EXPECT_EQ(capture.Count(LogLevel::Info, "AsyncLater Init with success"), 0);
  // A failed service stays registered.
  EXPECT_EQ(registry->GetService<AsyncLater>(), AsyncLater::last);
}

TEST_F(ServicesManagerTest, ConsentServiceHasNoTimeOut) {
  ServicesManager* registry = Start({"GDPRManager", "SyncOk"});
  // Passes the usual ten seconds first, then far more; the consent service still holds the chain,
  // so SyncOk waits as well.
  Step(10.5);
  Step(100);
  EXPECT_FALSE(registry->IsInitialized());
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  GDPRManager::last->OnInitialized.Invoke(GDPRManager::last, ServiceStatus::SUCCESS);
  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"GDPRManager", "SyncOk"}));
}

TEST_F(ServicesManagerTest, UnexpectedStatusesAreLoggedAndTheChainGoesOn) {
  struct Case {
    std::string service;
    ServiceStatus report;
    std::string error;
  };
  // Each case expects exactly one error and then SyncOk started. A report of IN_PROGRESS ends the
  // wait just as FAILURE does; it does not leave the service pending.
  const std::vector<Case> cases = {
      {"SyncInProgress", ServiceStatus::SUCCESS,
       "[ServicesManager] Service error: Service of type Tests.Services.SyncInProgress is synchronous, it should not return IN_PROGRESS."},
      {"AsyncLater", ServiceStatus::IN_PROGRESS,
       "[ServicesManager] Service error: Service of type Tests.Services.AsyncLater is supposed to be initialised, it should not return IN_PROGRESS."},
      {"AsyncLater", ServiceStatus::FAILURE,
       "[ServicesManager] Service error: Failed to Init service of type Tests.Services.AsyncLater."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Platform::Engine::ResetForTests();
    capture.Clear();
    g_calls.clear();
    ServicesManager* registry = Start({c.service, "SyncOk"});
    // Null for SyncInProgress, which answers by its return value; only the AsyncLater rounds need
    // a report.
    if (AsyncLater::last) AsyncLater::last->Report(c.report);
    // Forgotten before the engine is reset, so a later round cannot report through a stale
    // pointer.
    AsyncLater::last = nullptr;
    EXPECT_TRUE(registry->IsInitialized());
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{c.error});
    EXPECT_EQ(g_calls.back(), "SyncOk");
  }
}

TEST_F(ServicesManagerTest, ThrowingInitCountsAsThatServicesFailure) {
  ServicesManager* registry = Start({"SyncThrows", "AsyncThrows", "SyncOk"});
  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"SyncThrows", "AsyncThrows", "SyncOk"}));
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "[ServicesManager] Service error: Failed to Init service of type Tests.Services.SyncThrows. disk on fire",
                "[ServicesManager] Service error: Failed to Init service of type Tests.Services.AsyncThrows. no network",
            }));
  // The thrower's time-out was stopped with it.
  Step(11);
  EXPECT_EQ(capture.Count(LogLevel::Error, "Timeout"), 0);
}

TEST_F(ServicesManagerTest, OnlyRegisteredServiceTypesAreCreatedAndLookedUp) {
  auto settings = std::make_shared<ServicesManagerSettings>();
  // Pairs up by position with servicesAssemblyNames below: an unknown name, a registered type that
  // is no service, a proper service, and a name outside the type registry. SyncOk is found
  // although its entry lacks the ", Tests" suffix that Start adds.
  settings->registeredServices = {"Tests.Services.Missing", "Tests.Services.NotAService", "Tests.Services.SyncOk",
                                  "std.system"};
  settings->servicesAssemblyNames = {"Tests.Services.Missing, Tests", "Tests.Services.NotAService", "Tests.Services.SyncOk",
                                     "/bin/sh"};
  auto* registry = Platform::SceneObject::Create("Services")->AddComponent<ServicesManager>(settings);

  // NotAService is created, as the log line below shows, but only SyncOk counts as a service.
  EXPECT_EQ(registry->Services().size(), 1u);
  EXPECT_EQ(capture.Count(LogLevel::Info, "Missing"), 0);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ServicesManager] Created class of type Tests.Services.NotAService."));
  EXPECT_NE(registry->GetService<SyncOk>(), nullptr);
  EXPECT_EQ(registry->GetService<SyncFail>(), nullptr);  // registered type, not in this build's list
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);

  registry->ResetAllServices();
  EXPECT_EQ(g_calls.back(), "SyncOk.reset");
}

TEST_F(ServicesManagerTest, GetServiceBeforeInstantiationLogsAndAnswersNull) {
  auto* holder = Platform::SceneObject::Create("Services");
  // Switched off before the registry is added, so that adding it does not start creation as it
  // does in Start.
  holder->SetActive(false);
  auto* registry = holder->AddComponent<ServicesManager>(std::make_shared<ServicesManagerSettings>());
  EXPECT_EQ(registry->GetService<SyncOk>(), nullptr);
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{"[ServicesManager] Services have not yet been instantiated."});
}

TEST_F(ServicesManagerTest, ComponentServicesAreFoundInTheSceneOrCreatedUnderTheRegistry) {
  {
    SCOPED_TRACE("absent: created as a child named after the short name");
    ServicesManager* registry = Start({"ComponentService"});
    auto* service = registry->GetService<ComponentService>();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->Owner()->Name(), "ComponentService");
    EXPECT_EQ(service->Owner()->Parent(), registry->Owner());
    EXPECT_TRUE(capture.Contains(LogLevel::Info,
                                 "[ServicesManager] Created component of type Tests.Services.ComponentService. Please add "
                                 "this component to the scene if it needs configuration."));
  }
  // Without this reset the component created above would still be in the scene, and the second
  // half would find three instead of two.
  Platform::Engine::ResetForTests();
  capture.Clear();
  {
    SCOPED_TRACE("two in the scene: a warning, the first is used");
    auto* first = Platform::SceneObject::Create("A")->AddComponent<ComponentService>();
    Platform::SceneObject::Create("B")->AddComponent<ComponentService>();
    ServicesManager* registry = Start({"ComponentService"});
    EXPECT_EQ(registry->GetService<ComponentService>(), first);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                                 "[ServicesManager] More than one Component of type Tests.Services.ComponentService found. "
                                 "Please ensure that only one is present."));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "[ServicesManager] Found component of type Tests.Services.ComponentService."));
    // Still two: the registry used the first, made no third of its own and left the spare where it
    // was.
    EXPECT_EQ(Platform::FindObjectsOfType<ComponentService>().size(), 2u);
  }
}

TEST_F(ServicesManagerTest, ComponentServiceDestroyedWhileInitialisingIsForgottenNotTouched) {
  ServicesManager* registry = Start({"AsyncComponent", "SyncOk"});
  ASSERT_NE(AsyncComponent::last, nullptr);
  // Once the frame has ended, last points to freed memory, so nothing after that may read through
  // it.
  Platform::Destroy(AsyncComponent::last->Owner());
  StepFrames(2);  // deleted at the end of the first frame

  // The time-out still moves the chain on, without reaching into the freed service.
  Step(10.5);
  EXPECT_TRUE(registry->IsInitialized());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"AsyncComponent", "SyncOk"}));
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            std::vector<std::string>{
                "[ServicesManager] Timeout error: Failed to Init async service of type Tests.Services.AsyncComponent."});
  // A destroyed service is no longer handed out, and a reset of all passes it by.
  EXPECT_EQ(registry->GetService<AsyncComponent>(), nullptr);
  registry->ResetAllServices();
  EXPECT_EQ(g_calls.back(), "SyncOk.reset");
}

TEST_F(ServicesManagerTest, LateSubscriptionsAreRefusedAndEarlyOnesHeldOnce) {
  int early = 0, late = 0;
  // Before the registry exists: held; the same key twice is called once.
  ServicesManagerEvents::AddOnServicesInitialized({&early, "h"}, [&] { ++early; });
  ServicesManagerEvents::AddOnServicesInitialized({&early, "h"}, [&] { ++early; });
  // SyncOk finishes at once, so both events have fired when Start returns and the subscriptions
  // below come too late.
  Start({"SyncOk"});
  EXPECT_EQ(early, 1);

  ServicesManagerEvents::AddOnServicesInitialized({&late, "h"}, [&] { ++late; });
  ServicesManagerEvents::AddOnServicesInstantiated({&late, "h"}, [&] { ++late; });
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "[ServicesManager] Services were already initialized. You should subscribe to OnServicesInitialized "
                "event on OnCreate.",
                "[ServicesManager] Services were already instantiated. You should subscribe to OnServicesInstantiated "
                "event on OnCreate.",
            }));
  // Fires the event again by hand: late stays 0, so the refused handler was dropped, not stored
  // for a later firing.
  ServicesManagerEvents::InvokeOnServicesInitialized();
  EXPECT_EQ(late, 0);
}

}  // namespace
