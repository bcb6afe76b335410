// Internal to platform/android: the desktop answers of the Android stand-ins, read from the
// settings asset "Android/AndroidSettings" (see resources/Android/AndroidSettings.json).
//
//   StandInSettings settings = ReadStandInSettings();
//   if (settings.popupReply == ScriptedReply::AtOnce) Answer(settings.popupButton);
//   bool motor = settings.hasVibrator;
#pragma once

#include <string>
#include <vector>

#include "platform/AdvertisingIdentifier.h"
#include "platform/ScriptedReply.h"

namespace Platform::AndroidInternal {

struct StandInSettings {
  // How the native pop-up plug-in's dialogs answer, and with which button index.
  ScriptedReply popupReply = ScriptedReply::AtOnce;
  std::string popupButton = "1";
  // How the advertising-identifier request answers, and with what.
  ScriptedReply advertisingIdReply = ScriptedReply::AtOnce;
  AdvertisingIdAnswer advertisingId;
  // What the vibrator service answers to "hasVibrator".
  bool hasVibrator = false;
  // The run-time permissions the player has granted (AndroidPermission), by name.
  std::vector<std::string> grantedPermissions;
};

// The settings file read now; missing members keep the defaults above, a reply that is not
// "AtOnce", "Later" or "Never" is logged and keeps its default.
StandInSettings ReadStandInSettings();

}  // namespace Platform::AndroidInternal
