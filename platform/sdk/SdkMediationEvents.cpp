/*
 * Connects the SDK's message delivery to static events that game code subscribes to. Several
 * components may exist at once, but one shared handle names the current receiver, and the Update
 * of that one alone calls SdkMediation::DeliverDue. Raise then turns a single message into the
 * single event that matches its callback. The handle and the events are static, so subscriptions
 * outlive the component that happens to be receiving.
 */
#include "platform/sdk/SdkMediationEvents.h"

#include "platform/Engine.h"
#include "platform/SdkMediation.h"

namespace Platform {
namespace {

// The handle is a function-local static, so it is constructed on first use, whichever caller comes
// first. Receiver and OnCreate both test it before writing, so a live receiver is not displaced.
Handle<SdkMediationEvents>& ReceiverHandle() {
  static Handle<SdkMediationEvents> receiver;
  return receiver;
}

}  // namespace

Event<> SdkMediationEvents::RewardedVideoAdClosed;
Event<const std::string&> SdkMediationEvents::RewardedVideoAdRewarded;
Event<const SdkError&> SdkMediationEvents::RewardedVideoAdShowFailed;
Event<> SdkMediationEvents::RewardedVideoAdOpened;
Event<> SdkMediationEvents::RewardedVideoAdStarted;
Event<> SdkMediationEvents::RewardedVideoAdEnded;
Event<bool> SdkMediationEvents::RewardedVideoAvailabilityChanged;
Event<> SdkMediationEvents::InterstitialAdReady;
Event<const SdkError&> SdkMediationEvents::InterstitialAdLoadFailed;
Event<> SdkMediationEvents::InterstitialAdShowSucceeded;
Event<const SdkError&> SdkMediationEvents::InterstitialAdShowFailed;
Event<> SdkMediationEvents::InterstitialAdClicked;
Event<> SdkMediationEvents::InterstitialAdOpened;
Event<> SdkMediationEvents::InterstitialAdClosed;
Event<> SdkMediationEvents::BannerAdLoaded;
Event<const SdkError&> SdkMediationEvents::BannerAdLoadFailed;
Event<> SdkMediationEvents::BannerAdClicked;
Event<> SdkMediationEvents::BannerAdScreenPresented;
Event<> SdkMediationEvents::BannerAdScreenDismissed;
Event<> SdkMediationEvents::BannerAdLeftApplication;
Event<> SdkMediationEvents::SdkInitializationCompleted;

// A receiver destroyed (a bridge replaced by a new one) hands over to another live one.
SdkMediationEvents* SdkMediationEvents::Receiver() {
  // The search runs while the handle is empty or its component is gone. If nothing is found the
  // result is null, and the next call searches again.
  if (!ReceiverHandle()) ReceiverHandle() = Handle<SdkMediationEvents>(FindObjectOfType<SdkMediationEvents>(true));
  return ReceiverHandle().Get();
}

void SdkMediationEvents::OnCreate() {
  // The first one created wins. With A created and then B, the handle stays on A; once A is
  // destroyed, the next Receiver call can pick B.
  if (!ReceiverHandle()) ReceiverHandle() = Handle<SdkMediationEvents>(this);
}

void SdkMediationEvents::Update() {
  // Going through Receiver rather than the raw handle lets a surviving component take over during
  // its own Update. The comparison also keeps two live components from both delivering in the same
  // frame.
  if (Receiver() == this) SdkMediation::DeliverDue();
}

void SdkMediationEvents::Raise(const SdkMessage& message) {
  // There is no default case, so compilers that check enum switches can point out a callback added
  // without an event. Each case passes on just the field that belongs to its callback; the other
  // fields of the message are ignored.
  switch (message.callback) {
    case SdkCallback::RewardedVideoAdClosed: RewardedVideoAdClosed.Invoke(); break;
    // The placement goes out by reference into the message, so a handler that needs it later must
    // copy it.
    case SdkCallback::RewardedVideoAdRewarded: RewardedVideoAdRewarded.Invoke(message.placement); break;
    case SdkCallback::RewardedVideoAdShowFailed: RewardedVideoAdShowFailed.Invoke(message.error); break;
    case SdkCallback::RewardedVideoAdOpened: RewardedVideoAdOpened.Invoke(); break;
    case SdkCallback::RewardedVideoAdStarted: RewardedVideoAdStarted.Invoke(); break;
    case SdkCallback::RewardedVideoAdEnded: RewardedVideoAdEnded.Invoke(); break;
    case SdkCallback::RewardedVideoAvailabilityChanged: RewardedVideoAvailabilityChanged.Invoke(message.available); break;
    case SdkCallback::InterstitialAdReady: InterstitialAdReady.Invoke(); break;
    case SdkCallback::InterstitialAdLoadFailed: InterstitialAdLoadFailed.Invoke(message.error); break;
    case SdkCallback::InterstitialAdShowSucceeded: InterstitialAdShowSucceeded.Invoke(); break;
    case SdkCallback::InterstitialAdShowFailed: InterstitialAdShowFailed.Invoke(message.error); break;
    case SdkCallback::InterstitialAdClicked: InterstitialAdClicked.Invoke(); break;
    case SdkCallback::InterstitialAdOpened: InterstitialAdOpened.Invoke(); break;
    case SdkCallback::InterstitialAdClosed: InterstitialAdClosed.Invoke(); break;
    case SdkCallback::BannerAdLoaded: BannerAdLoaded.Invoke(); break;
    case SdkCallback::BannerAdLoadFailed: BannerAdLoadFailed.Invoke(message.error); break;
    case SdkCallback::BannerAdClicked: BannerAdClicked.Invoke(); break;
    case SdkCallback::BannerAdScreenPresented: BannerAdScreenPresented.Invoke(); break;
    case SdkCallback::BannerAdScreenDismissed: BannerAdScreenDismissed.Invoke(); break;
    case SdkCallback::BannerAdLeftApplication: BannerAdLeftApplication.Invoke(); break;
    case SdkCallback::SdkInitializationCompleted: SdkInitializationCompleted.Invoke(); break;
  }
}

#ifdef PARVENZA_TEST_HOOKS
// The list is kept by hand: an event added to the class must be added here too, or its handlers
// carry over from one test to the next.
void SdkMediationEvents::ClearAllForTests() {
  RewardedVideoAdClosed.Clear();
  RewardedVideoAdRewarded.Clear();
  RewardedVideoAdShowFailed.Clear();
  RewardedVideoAdOpened.Clear();
  RewardedVideoAdStarted.Clear();
  RewardedVideoAdEnded.Clear();
  RewardedVideoAvailabilityChanged.Clear();
  InterstitialAdReady.Clear();
  InterstitialAdLoadFailed.Clear();
  InterstitialAdShowSucceeded.Clear();
  InterstitialAdShowFailed.Clear();
  InterstitialAdClicked.Clear();
  InterstitialAdOpened.Clear();
  InterstitialAdClosed.Clear();
  BannerAdLoaded.Clear();
  BannerAdLoadFailed.Clear();
  BannerAdClicked.Clear();
  BannerAdScreenPresented.Clear();
  BannerAdScreenDismissed.Clear();
  BannerAdLeftApplication.Clear();
  SdkInitializationCompleted.Clear();
  // With the handle empty, the next component created claims it, or the next Receiver call
  // searches for one.
  ReceiverHandle().Reset();
}
#endif

}  // namespace Platform
