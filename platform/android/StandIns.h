// Internal to platform/android: the Java classes the bridge registers on first use (and again
// after a reset), each a stand-in of the real peer.
//
//   for (auto javaClass : {MakePlayerClass(), MakeNativePopupsClass()})
//     classes.try_emplace(javaClass->ClassName(), javaClass);
//   // Android::FindClass(Android::kPlayerClass) then finds the player class
#pragma once

#include <memory>

#include "platform/AndroidJavaObject.h"

namespace Platform::AndroidInternal {

// The engine's player class (Android::kPlayerClass): its static "currentActivity" is a new
// activity that runs "runOnUiThread" on the bridge's UI queue and hands out the vibrator service.
std::shared_ptr<AndroidJavaClass> MakePlayerClass();
// The native pop-up plug-in's popup-manager class (NativePopups::kClassName).
std::shared_ptr<AndroidJavaClass> MakeNativePopupsClass();

}  // namespace Platform::AndroidInternal
