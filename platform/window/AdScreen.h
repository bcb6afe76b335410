// AdScreen: the mediation stand-in's simulated ad screen in the desktop window. A rewarded or
// interstitial show covers the screen with a dark page, the kind of ad and a countdown; when the
// countdown is over a close button appears, and its click ends the show (SdkMediation::
// CloseAdScreen delivers the ended, rewarded and closed callbacks as a scripted close would).
//
//   AdScreen::Install();     // the window, once it is open
//   AdScreen::Uninstall();   // closes an open screen first, so no show stays unanswered
//
// The page is a UI tree of its own (a canvas over every other one), built in code and kept
// across scene loads; it counts down in real time, so a paused game still sees the ad end.
#pragma once

namespace Platform::WindowDetail::AdScreen {

// Seconds of the countdown before the close button shows.
inline constexpr double kRewardedSeconds = 5;
inline constexpr double kInterstitialSeconds = 3;

void Install();
void Uninstall();

}  // namespace Platform::WindowDetail::AdScreen
