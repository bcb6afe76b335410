/*
 * Simulates an ad-mediation SDK inside the process: a request takes a scripted answer, or a
 * default one, and turns it into callbacks. Everything lives in one State behind a mutex. Schedule
 * runs an action at once or queues it, DeliverDue runs the queued ones when their time comes, and
 * ApplyAndDeliver changes the state before it raises the callback. Loads made before the start has
 * completed wait for it, while shows made then are refused. Callbacks, the presenter and scheduled
 * actions run with the mutex released, because they may call back into these operations.
 */
#include "platform/SdkMediation.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TestHooks.h"

namespace Platform {
namespace {

// An answer waiting for its time, run by the receiver's Update.
struct Pending {
  // A moment on the Now() clock, not a delay.
  double due = 0;
  // Breaks ties: actions due at the same moment run in the order they were queued.
  std::uint64_t order = 0;
  std::function<void()> action;
};

SdkShowScript DefaultInterstitialShow() {
  // StepMessage maps Started to InterstitialAdShowSucceeded here, so handlers see Opened,
  // ShowSucceeded, Closed.
  return {SdkShowStep::Opened(), SdkShowStep::Started(), SdkShowStep::Closed()};
}

SdkShowScript DefaultRewardedShow() {
  // The reward comes before the close, so a handler of the close can already know whether it was
  // earned.
  return {SdkShowStep::Opened(), SdkShowStep::Started(), SdkShowStep::Ended(), SdkShowStep::Rewarded(),
          SdkShowStep::Closed()};
}

struct State {
  // Guards every field below and is not recursive: code that holds it must not call Record,
  // Schedule or ApplyAndDeliver, which lock it themselves.
  std::mutex mutex;

  // Scripted answers, used from the front, one for each request. An empty queue falls back to the
  // matching default below.
  std::deque<SdkAnswer> startScript;
  std::deque<SdkAnswer> interstitialLoads;
  std::deque<SdkAnswer> rewardedLoads;
  std::deque<SdkAnswer> bannerLoads;
  std::deque<SdkShowScript> interstitialShows;
  std::deque<SdkShowScript> rewardedShows;
  SdkAnswer defaultStart;
  SdkAnswer defaultLoad;
  SdkShowScript defaultInterstitialShow = DefaultInterstitialShow();
  SdkShowScript defaultRewardedShow = DefaultRewardedShow();
  // A negative value turns the automatic retry off.
  double rewardedRetrySeconds = 5;

  // Set by the first init, while started waits for a successful answer. After a failed start this
  // stays true and started stays false, so another init changes nothing.
  bool initCalled = false;
  bool started = false;
  // Loads asked for before the start, in call order; Started runs them.
  std::vector<std::function<void()>> waitingForStart;

  bool interstitialLoaded = false;
  bool rewardedAvailable = false;
  // Keeps rewarded loads to one at a time. An answer of kind Never leaves it set, which blocks
  // further loads.
  bool rewardedLoading = false;
  bool bannerLoaded = false;
  bool bannerHidden = false;
  bool bannerVisible = false;
  SdkBannerPosition bannerPosition = SdkBannerPosition::BOTTOM;
  // Where the latest banner request wants it; bannerPosition follows only when a load succeeds.
  SdkBannerPosition requestedBannerPosition = SdkBannerPosition::BOTTOM;
  // Set when a show is accepted and cleared by that kind's close or show failure. While it is set,
  // other shows are refused.
  std::optional<SdkAdScreen> openScreen;
  // The simulated ad screen, and the steps of its show that wait for its close button.
  SdkMediation::AdScreenPresenter presenter;
  std::vector<SdkMessage> heldSteps;
  bool held = false;
  std::optional<bool> consent;
  std::string segment;
  bool paused = false;

  std::vector<Pending> pending;
  std::uint64_t nextOrder = 0;

  // These three lists grow until ClearRecords or a test reset empties them.
  std::vector<SdkMediationCall> calls;
  std::vector<SdkMediationDelivery> deliveries;
  std::vector<SdkBannerVisibility> visibility;
};

State& S() {
  static State state;
  return state;
}

double Now() { return Time::RealtimeSinceStartup(); }

// Operations call this before they take the lock and before any refusal, so a repeated init or a
// refused show is recorded too.
void Record(std::string operation, std::string arguments = {}) {
  // The frame count belongs to the main thread; other threads record -1.
  const std::int64_t frame = Engine::IsMainThread() ? Time::FrameCount() : -1;
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.calls.push_back({std::move(operation), std::move(arguments), Now(), frame});
}

template <class T>
T Take(std::deque<T>& script, const T& fallback) {
  // Called under the lock. The fallback is copied and stays in place, while a scripted entry is
  // used up: with one error queued, the first load fails and the second gets the default.
  if (script.empty()) return fallback;
  T next = std::move(script.front());
  script.pop_front();
  return next;
}

// Runs the action inside the call when it is due now and the caller is the main thread;
// otherwise the receiver's Update runs it once its time has come.
void Schedule(double delay, std::function<void()> action, bool allowNow = true) {
  // On this path the callback arrives before the caller's own call returns, so the caller must
  // have released the lock.
  if (allowNow && delay <= 0 && Engine::IsMainThread()) {
    action();
    return;
  }
  State& s = S();
  std::lock_guard lock(s.mutex);
  // A negative delay counts as 0. A delay of 2 when Now() is 10 gives a due time of 12.
  s.pending.push_back({Now() + std::max(0.0, delay), s.nextOrder++, std::move(action)});
}

// Under the lock.
void UpdateBannerVisibility(State& s) {
  const bool visible = s.bannerLoaded && !s.bannerHidden;
  // Only real changes are recorded: hiding a banner that has not loaded leaves it invisible and
  // adds no entry.
  if (visible == s.bannerVisible) return;
  s.bannerVisible = visible;
  s.visibility.push_back({visible, Now()});
}

// Declared early because this function and ApplyAndDeliver call each other.
void StartRewardedLoad();

// Hands the callback to the receiver (main thread), after the state change it stands for.
void ApplyAndDeliver(const SdkMessage& message) {
  State& s = S();
  bool reloadRewarded = false;
  {
    std::lock_guard lock(s.mutex);
    // The state changes first, so a handler that asks for it, or starts another show, sees the
    // result of this callback.
    switch (message.callback) {
      case SdkCallback::RewardedVideoAdClosed:
      case SdkCallback::RewardedVideoAdShowFailed:
        // Only a screen of the same kind is cleared. A rewarded show refused because an
        // interstitial is open also ends up here, and the interstitial must stay open.
        if (s.openScreen == SdkAdScreen::RewardedVideo) s.openScreen.reset();
        reloadRewarded = true;  // the SDK fetches the next video by itself
        break;
      case SdkCallback::InterstitialAdClosed:
      case SdkCallback::InterstitialAdShowFailed:
        if (s.openScreen == SdkAdScreen::Interstitial) s.openScreen.reset();
        break;
      case SdkCallback::InterstitialAdReady: s.interstitialLoaded = true; break;
      // Unlike a failed banner load, this also drops an ad loaded earlier.
      case SdkCallback::InterstitialAdLoadFailed: s.interstitialLoaded = false; break;
      case SdkCallback::RewardedVideoAvailabilityChanged: s.rewardedAvailable = message.available; break;
      case SdkCallback::BannerAdLoaded:
        s.bannerLoaded = true;
        // Moves only on success, so a failed load leaves the previous position in force.
        s.bannerPosition = s.requestedBannerPosition;
        UpdateBannerVisibility(s);
        break;
      // BannerAdLoadFailed lands here: a banner that was already loaded stays loaded and visible.
      default: break;
    }
  }

  SdkMediationEvents* receiver = SdkMediationEvents::Receiver();
  {
    std::lock_guard lock(s.mutex);
    // Recorded before the handler runs, so deliveries that the handler causes come after this one
    // in the list.
    s.deliveries.push_back({message, Now(), receiver == nullptr});
  }
  if (receiver == nullptr)
    Log::Warning(fmt::format("[SdkMediation] No event receiver: {} dropped.", SdkCallbackName(message.callback)));
  else
    SdkMediationEvents::Raise(message);

  // Done after the handlers have seen the close and without the lock, which StartRewardedLoad
  // takes itself. It returns at once if a video is already available or loading.
  if (reloadRewarded) StartRewardedLoad();
}

// Answers one load or start: `success` or `failure` (with the scripted error) at the scripted time.
void Answer(const SdkAnswer& answer, SdkMessage success, SdkMessage failure) {
  switch (answer.kind) {
    case SdkAnswer::Kind::Now:
    case SdkAnswer::Kind::Later:
      Schedule(answer.Delay(), [success = std::move(success)] { ApplyAndDeliver(success); });
      break;
    case SdkAnswer::Kind::Error:
      failure.error = answer.error;
      Schedule(answer.seconds, [failure = std::move(failure)] { ApplyAndDeliver(failure); });
      break;
    // No callback of either sort: the request simply stays unanswered.
    case SdkAnswer::Kind::Never: break;
  }
}

// Runs the request now when the SDK has started, else once it does.
void WhenStarted(std::function<void()> request) {
  State& s = S();
  {
    std::lock_guard lock(s.mutex);
    // The test and the push share one lock, so Started cannot empty the list between them and
    // leave this request behind.
    if (!s.started) {
      s.waitingForStart.push_back(std::move(request));
      return;
    }
  }
  request();
}

void StartRewardedLoad() {
  State& s = S();
  SdkAnswer answer;
  {
    std::lock_guard lock(s.mutex);
    // Close, retry and start can all ask for a load; this makes the extra requests harmless.
    if (!s.started || s.rewardedAvailable || s.rewardedLoading) return;
    s.rewardedLoading = true;
    answer = Take(s.rewardedLoads, s.defaultLoad);
  }
  if (answer.kind == SdkAnswer::Kind::Never) return;  // stays loading: no video ever comes
  const bool success = answer.Succeeds();
  // Never inside a call: these loads are the SDK's own, not the answer to anything asked.
  Schedule(answer.Delay(), [success] {
    State& s = S();
    double retry;
    {
      std::lock_guard lock(s.mutex);
      // Cleared before the callback, otherwise the retry below would find a load still running and
      // give up.
      s.rewardedLoading = false;
      retry = s.rewardedRetrySeconds;
    }
    // A failed load is reported as well, as availability false.
    ApplyAndDeliver({SdkCallback::RewardedVideoAvailabilityChanged, {}, success, {}});
    // Never at once: a failing default would otherwise retry inside this call for ever.
    if (!success && retry >= 0) Schedule(retry, [] { StartRewardedLoad(); }, /*allowNow=*/false);
  }, /*allowNow=*/false);
}

void Started() {
  State& s = S();
  std::vector<std::function<void()>> waiting;
  {
    std::lock_guard lock(s.mutex);
    if (s.started) return;
    s.started = true;
    // Taken out under the lock so the requests can run without it. From here on WhenStarted runs
    // new requests directly.
    waiting.swap(s.waitingForStart);
  }
  // Goes out before the waiting loads are answered. A load made by its handler runs at once, ahead
  // of those that waited.
  ApplyAndDeliver({SdkCallback::SdkInitializationCompleted, {}, false, {}});
  for (auto& request : waiting) request();
  StartRewardedLoad();
}

// The callback a show step stands for in a show of that kind; nullopt when the kind has none.
std::optional<SdkMessage> StepMessage(const SdkShowStep& step, SdkAdScreen screen) {
  const bool rewarded = screen == SdkAdScreen::RewardedVideo;
  SdkMessage message;
  switch (step.kind) {
    case SdkShowStep::Kind::Opened:
      message.callback = rewarded ? SdkCallback::RewardedVideoAdOpened : SdkCallback::InterstitialAdOpened;
      break;
    case SdkShowStep::Kind::Started:
      message.callback = rewarded ? SdkCallback::RewardedVideoAdStarted : SdkCallback::InterstitialAdShowSucceeded;
      break;
    case SdkShowStep::Kind::Rewarded:
      // Interstitials have no reward or ended callback, and rewarded videos have no click callback
      // here. Such a step is left out of the show without an error.
      if (!rewarded) return std::nullopt;
      message.callback = SdkCallback::RewardedVideoAdRewarded;
      message.placement = step.placement;
      break;
    case SdkShowStep::Kind::Ended:
      if (!rewarded) return std::nullopt;
      message.callback = SdkCallback::RewardedVideoAdEnded;
      break;
    case SdkShowStep::Kind::Clicked:
      if (rewarded) return std::nullopt;
      message.callback = SdkCallback::InterstitialAdClicked;
      break;
    case SdkShowStep::Kind::Closed:
      message.callback = rewarded ? SdkCallback::RewardedVideoAdClosed : SdkCallback::InterstitialAdClosed;
      break;
    case SdkShowStep::Kind::ShowFailed:
      message.callback = rewarded ? SdkCallback::RewardedVideoAdShowFailed : SdkCallback::InterstitialAdShowFailed;
      message.error = step.error;
      break;
  }
  return message;
}

// A show that closes and never fails, on the main thread, with a presenter: the screen shows it.
bool ShowsOnScreen(const SdkShowScript& script, SdkMediation::AdScreenPresenter& presenter) {
  {
    std::lock_guard lock(S().mutex);
    // Copied out so that PlayShow can call it without the lock, even if another one is set
    // meanwhile.
    presenter = S().presenter;
  }
  if (!presenter || !Engine::IsMainThread()) return false;
  const auto has = [&](SdkShowStep::Kind kind) {
    return std::any_of(script.begin(), script.end(), [&](const SdkShowStep& step) { return step.kind == kind; });
  };
  // The player's close has to release a Closed step, which frees openScreen. A script without one,
  // or one that fails, plays by its own times instead.
  return has(SdkShowStep::Kind::Closed) && !has(SdkShowStep::Kind::ShowFailed);
}

void PlayShow(SdkShowScript script, SdkAdScreen screen) {
  // Stable, so steps with equal times keep their script order; a reward written before a close at
  // the same time still comes first.
  std::stable_sort(script.begin(), script.end(),
                   [](const SdkShowStep& a, const SdkShowStep& b) { return a.at < b.at; });
  SdkMediation::AdScreenPresenter presenter;
  if (ShowsOnScreen(script, presenter)) {
    // The opening plays now; the rest waits for the player's close.
    std::vector<SdkMessage> held;
    SdkShowScript opening;
    // For the default rewarded show, Opened and Started play now, while Ended, Rewarded and Closed
    // are held. Held steps lose their times, as CloseAdScreen delivers them together.
    for (const SdkShowStep& step : script) {
      if (step.kind == SdkShowStep::Kind::Opened || step.kind == SdkShowStep::Kind::Started)
        opening.push_back(step);
      else if (auto message = StepMessage(step, screen))
        held.push_back(std::move(*message));
    }
    {
      std::lock_guard lock(S().mutex);
      // Stored before the presenter is called, since CloseAdScreen does nothing until held is set.
      S().heldSteps = std::move(held);
      S().held = true;
    }
    script = std::move(opening);
    presenter(screen);
  }
  // Every step is scheduled before the first runs, so a step at once that opens another show
  // (a handler reacting to a close) cannot slip in between this show's steps of equal time.
  std::vector<std::pair<double, SdkMessage>> steps;
  for (const SdkShowStep& step : script)
    if (auto message = StepMessage(step, screen)) steps.emplace_back(step.at, std::move(*message));
  std::vector<SdkMessage> now;
  // With Opened at 0 and Closed at 3, Closed is queued first and Opened is delivered by the loop
  // below. Off the main thread every step is queued.
  for (auto& [at, message] : steps) {
    if (at <= 0 && Engine::IsMainThread())
      now.push_back(message);
    else
      // Captured by init: a structured binding is no variable to capture before C++20 compilers
      // all take it (clang 14 does not).
      Schedule(at, [message = message] { ApplyAndDeliver(message); }, /*allowNow=*/false);
  }
  for (const SdkMessage& message : now) ApplyAndDeliver(message);
}

void ShowFailedNow(SdkAdScreen screen, SdkError error) {
  SdkMessage message;
  message.callback = screen == SdkAdScreen::RewardedVideo ? SdkCallback::RewardedVideoAdShowFailed
                                                           : SdkCallback::InterstitialAdShowFailed;
  message.error = std::move(error);
  // Leaves openScreen alone, as the refused show never owned it. On the main thread the failure
  // arrives before the show call returns.
  Schedule(0, [message] { ApplyAndDeliver(message); });
}

// Why a show cannot start now, under the lock; nullopt when it can.
std::optional<SdkError> RefuseShow(const State& s, bool hasAd) {
  // The order decides which error is reported: before the start there is usually no ad either, yet
  // the answer is 508 and not 509.
  if (!s.started) return SdkError{SdkError::kNotInitialised, "Show Fail - SDK not initialized"};
  if (s.openScreen) return SdkError{SdkError::kAlreadyShowing, "Show Fail - An ad is already showing"};
  if (!hasAd) return SdkError{SdkError::kNoFill, "Show Fail - No ads to show"};
  return std::nullopt;
}

// The spelling under which bool arguments are recorded; code that searches the calls has to match
// it.
const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

// ---- Operations ------------------------------------------------------------------------------

void SdkMediation::init(std::string_view appKey) {
  Record("init", std::string(appKey));
  State& s = S();
  SdkAnswer answer;
  {
    std::lock_guard lock(s.mutex);
    if (s.initCalled) return;  // the SDK starts once per run
    s.initCalled = true;
    answer = Take(s.startScript, s.defaultStart);
  }
  // With no delay on the main thread, the whole start, including its callback and the waiting
  // loads, happens inside init.
  if (answer.Succeeds()) Schedule(answer.Delay(), [] { Started(); });
  // A failed start and one that never answers both leave the SDK unstarted.
}

// Only recorded, like the next two operations: none of them changes how ads behave.
void SdkMediation::shouldTrackNetworkState(bool track) { Record("shouldTrackNetworkState", BoolText(track)); }

void SdkMediation::validateIntegration() { Record("validateIntegration"); }

void SdkMediation::setAdaptersDebug(bool enabled) { Record("setAdaptersDebug", BoolText(enabled)); }

void SdkMediation::setConsent(bool consent) {
  Record("setConsent", BoolText(consent));
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Kept for Consent() to read back; it has no influence on the answers. The segment below works
  // the same way.
  s.consent = consent;
}

void SdkMediation::setSegment(std::string_view segmentName) {
  Record("setSegment", std::string(segmentName));
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.segment = std::string(segmentName);
}

void SdkMediation::loadInterstitial() {
  Record("loadInterstitial");
  WhenStarted([] {
    State& s = S();
    SdkAnswer answer;
    {
      std::lock_guard lock(s.mutex);
      // Taken when the request runs, not when it was made, so an answer scripted while the start
      // is pending still counts.
      answer = Take(s.interstitialLoads, s.defaultLoad);
    }
    Answer(answer, {SdkCallback::InterstitialAdReady, {}, false, {}},
           {SdkCallback::InterstitialAdLoadFailed, {}, false, {}});
  });
}

void SdkMediation::showInterstitial() {
  Record("showInterstitial");
  State& s = S();
  SdkShowScript script;
  std::optional<SdkError> refusal;
  {
    std::lock_guard lock(s.mutex);
    refusal = RefuseShow(s, s.interstitialLoaded);
    // Check and claim happen under one lock, so two shows cannot both take the same ad. It is used
    // up on acceptance, even if its script ends in a failure.
    if (!refusal) {
      s.interstitialLoaded = false;
      s.openScreen = SdkAdScreen::Interstitial;
      script = Take(s.interstitialShows, s.defaultInterstitialShow);
    }
  }
  if (refusal) {
    ShowFailedNow(SdkAdScreen::Interstitial, std::move(*refusal));
    return;
  }
  PlayShow(std::move(script), SdkAdScreen::Interstitial);
}

bool SdkMediation::isRewardedVideoAvailable() {
  // Polling adds an entry each time, so call counts for this name include every check.
  Record("isRewardedVideoAvailable");
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.started && s.rewardedAvailable;
}

void SdkMediation::showRewardedVideo() {
  Record("showRewardedVideo");
  State& s = S();
  SdkShowScript script;
  std::optional<SdkError> refusal;
  {
    std::lock_guard lock(s.mutex);
    refusal = RefuseShow(s, s.rewardedAvailable);
    if (!refusal) {
      // The replacement is fetched once this show closes or fails, not now.
      s.rewardedAvailable = false;
      s.openScreen = SdkAdScreen::RewardedVideo;
      script = Take(s.rewardedShows, s.defaultRewardedShow);
    }
  }
  if (refusal) {
    ShowFailedNow(SdkAdScreen::RewardedVideo, std::move(*refusal));
    return;
  }
  PlayShow(std::move(script), SdkAdScreen::RewardedVideo);
}

void SdkMediation::loadBanner(SdkBannerSize size, SdkBannerPosition position) {
  // The size is only recorded; it plays no part in the load.
  Record("loadBanner", fmt::format("{}, {}", SdkBannerSizeName(size), SdkBannerPositionName(position)));
  WhenStarted([position] {
    State& s = S();
    SdkAnswer answer;
    {
      std::lock_guard lock(s.mutex);
      s.requestedBannerPosition = position;
      answer = Take(s.bannerLoads, s.defaultLoad);
    }
    Answer(answer, {SdkCallback::BannerAdLoaded, {}, false, {}}, {SdkCallback::BannerAdLoadFailed, {}, false, {}});
  });
}

void SdkMediation::displayBanner() {
  Record("displayBanner");
  State& s = S();
  std::lock_guard lock(s.mutex);
  // May come before the load: the banner then appears as soon as it has loaded.
  s.bannerHidden = false;
  UpdateBannerVisibility(s);
}

void SdkMediation::hideBanner() {
  Record("hideBanner");
  State& s = S();
  std::lock_guard lock(s.mutex);
  // The banner stays loaded, so displayBanner brings it back without a new load. A load that
  // completes while hidden stays invisible.
  s.bannerHidden = true;
  UpdateBannerVisibility(s);
}

void SdkMediation::onApplicationPause(bool paused) {
  Record("onApplicationPause", BoolText(paused));
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Does not stop the queue: DeliverDue still runs due actions while paused.
  s.paused = paused;
}

// ---- Script ----------------------------------------------------------------------------------

void SdkMediation::ScriptStart(SdkAnswer answer) {
  std::lock_guard lock(S().mutex);
  S().startScript.push_back(std::move(answer));
}

void SdkMediation::ScriptInterstitialLoad(SdkAnswer answer) {
  std::lock_guard lock(S().mutex);
  S().interstitialLoads.push_back(std::move(answer));
}

void SdkMediation::ScriptRewardedLoad(SdkAnswer answer) {
  std::lock_guard lock(S().mutex);
  // Used by the automatic loads, including retries. To decide the load that follows the start,
  // script it before the start completes.
  S().rewardedLoads.push_back(std::move(answer));
}

void SdkMediation::ScriptBannerLoad(SdkAnswer answer) {
  std::lock_guard lock(S().mutex);
  S().bannerLoads.push_back(std::move(answer));
}

void SdkMediation::ScriptInterstitialShow(SdkShowScript script) {
  std::lock_guard lock(S().mutex);
  // Steps need not be in time order, as PlayShow sorts them.
  S().interstitialShows.push_back(std::move(script));
}

void SdkMediation::ScriptRewardedShow(SdkShowScript script) {
  std::lock_guard lock(S().mutex);
  S().rewardedShows.push_back(std::move(script));
}

void SdkMediation::SetDefaultStart(SdkAnswer answer) {
  std::lock_guard lock(S().mutex);
  // A default serves every request that finds its queue empty, until it is replaced.
  S().defaultStart = std::move(answer);
}

void SdkMediation::SetDefaultLoad(SdkAnswer answer) {
  std::lock_guard lock(S().mutex);
  S().defaultLoad = std::move(answer);
}

void SdkMediation::SetDefaultInterstitialShow(SdkShowScript script) {
  std::lock_guard lock(S().mutex);
  S().defaultInterstitialShow = std::move(script);
}

void SdkMediation::SetDefaultRewardedShow(SdkShowScript script) {
  std::lock_guard lock(S().mutex);
  S().defaultRewardedShow = std::move(script);
}

void SdkMediation::SetRewardedRetrySeconds(double seconds) {
  std::lock_guard lock(S().mutex);
  // Read when a load is answered, so a change also applies to one already under way.
  S().rewardedRetrySeconds = seconds;
}

void SdkMediation::Emit(SdkMessage message) {
  // Takes the same path as a simulated callback, so the state follows: emitting BannerAdLoaded
  // makes IsBannerLoaded true.
  Schedule(0, [message = std::move(message)] { ApplyAndDeliver(message); });
}

// ---- State -----------------------------------------------------------------------------------

bool SdkMediation::IsStarted() {
  std::lock_guard lock(S().mutex);
  return S().started;
}

bool SdkMediation::IsInterstitialLoaded() {
  // The plain state readers add no entry to the calls, unlike isRewardedVideoAvailable.
  std::lock_guard lock(S().mutex);
  return S().interstitialLoaded;
}

bool SdkMediation::IsBannerLoaded() {
  std::lock_guard lock(S().mutex);
  return S().bannerLoaded;
}

bool SdkMediation::IsBannerVisible() {
  std::lock_guard lock(S().mutex);
  return S().bannerVisible;
}

SdkBannerPosition SdkMediation::BannerPosition() {
  std::lock_guard lock(S().mutex);
  return S().bannerPosition;
}

std::optional<SdkAdScreen> SdkMediation::OpenAdScreen() {
  std::lock_guard lock(S().mutex);
  return S().openScreen;
}

std::optional<bool> SdkMediation::Consent() {
  std::lock_guard lock(S().mutex);
  // nullopt until setConsent has been called, which keeps "not asked" apart from "refused".
  return S().consent;
}

std::string SdkMediation::Segment() {
  std::lock_guard lock(S().mutex);
  return S().segment;
}

bool SdkMediation::IsPaused() {
  std::lock_guard lock(S().mutex);
  return S().paused;
}

// ---- Records ---------------------------------------------------------------------------------

std::vector<SdkMediationCall> SdkMediation::Calls() {
  std::lock_guard lock(S().mutex);
  // A copy, made under the lock; later calls do not show up in it.
  return S().calls;
}

std::vector<SdkMediationCall> SdkMediation::CallsOf(std::string_view operation) {
  std::lock_guard lock(S().mutex);
  std::vector<SdkMediationCall> found;
  for (const auto& call : S().calls)
    if (call.operation == operation) found.push_back(call);
  return found;
}

int SdkMediation::CallCount(std::string_view operation) {
  std::lock_guard lock(S().mutex);
  return static_cast<int>(std::count_if(S().calls.begin(), S().calls.end(),
                                        [&](const SdkMediationCall& call) { return call.operation == operation; }));
}

std::vector<SdkMediationDelivery> SdkMediation::Deliveries() {
  std::lock_guard lock(S().mutex);
  return S().deliveries;
}

std::vector<SdkBannerVisibility> SdkMediation::BannerVisibilityChanges() {
  std::lock_guard lock(S().mutex);
  return S().visibility;
}

void SdkMediation::ClearRecords() {
  // Clears the history only: scripts, loaded ads and queued actions stay.
  std::lock_guard lock(S().mutex);
  S().calls.clear();
  S().deliveries.clear();
  S().visibility.clear();
}

void SdkMediation::DeliverDue() {
  State& s = S();
  // One action at a time, with a new search after each, because an action may queue others and
  // invalidate iterators. What it queues runs in this same call if already due.
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard lock(s.mutex);
      if (s.pending.empty()) return;
      const double now = Now();
      auto next = s.pending.end();
      for (auto it = s.pending.begin(); it != s.pending.end(); ++it) {
        if (it->due > now) continue;
        // Earliest due first, then lowest order. At 10, entries due at 9, 8 and 12 run as 8, then
        // 9, and 12 stays queued.
        if (next == s.pending.end() || it->due < next->due || (it->due == next->due && it->order < next->order))
          next = it;
      }
      if (next == s.pending.end()) return;
      action = std::move(next->action);
      // Removed before it runs, so a nested DeliverDue cannot run it twice.
      s.pending.erase(next);
    }
    action();
  }
}

void SdkMediation::SetAdScreenPresenter(AdScreenPresenter presenter) {
  std::lock_guard lock(S().mutex);
  // With an empty presenter, shows play by their scripted times. A show already held is not
  // affected.
  S().presenter = std::move(presenter);
}

bool SdkMediation::IsAdScreenHeld() {
  std::lock_guard lock(S().mutex);
  return S().held;
}

void SdkMediation::CloseAdScreen() {
  std::vector<SdkMessage> steps;
  {
    std::lock_guard lock(S().mutex);
    // A second close, or one with no held show, does nothing.
    if (!S().held) return;
    // Taken out before delivery, so a show opened by one of these handlers can hold its own steps
    // without mixing with the old ones.
    steps = std::move(S().heldSteps);
    S().heldSteps.clear();
    S().held = false;
  }
  for (const SdkMessage& message : steps) ApplyAndDeliver(message);
}

#ifdef PARVENZA_TEST_HOOKS
void SdkMediation::ResetForTests() {
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.startScript.clear();
    s.interstitialLoads.clear();
    s.rewardedLoads.clear();
    s.bannerLoads.clear();
    s.interstitialShows.clear();
    s.rewardedShows.clear();
    s.defaultStart = {};
    s.defaultLoad = {};
    s.defaultInterstitialShow = DefaultInterstitialShow();
    s.defaultRewardedShow = DefaultRewardedShow();
    s.rewardedRetrySeconds = 5;
    s.initCalled = false;
    s.started = false;
    s.waitingForStart.clear();
    s.interstitialLoaded = false;
    s.rewardedAvailable = false;
    s.rewardedLoading = false;
    s.bannerLoaded = false;
    s.bannerHidden = false;
    s.bannerVisible = false;
    s.bannerPosition = SdkBannerPosition::BOTTOM;
    s.requestedBannerPosition = SdkBannerPosition::BOTTOM;
    s.openScreen.reset();
    s.heldSteps.clear();
    s.held = false;
    s.consent.reset();
    s.segment.clear();
    s.paused = false;
    // Without this, an action queued in one test could fire in the next.
    s.pending.clear();
    s.calls.clear();
    s.deliveries.clear();
    s.visibility.clear();
  }
  // Called after the block so that the mutex is no longer held.
  SdkMediationEvents::ClearAllForTests();
}
PARVENZA_TEST_RESET("Platform::SdkMediation", State, &SdkMediation::ResetForTests);
#endif

}  // namespace Platform
