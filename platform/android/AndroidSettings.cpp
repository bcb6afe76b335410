/*
 * Lays the members of a JSON resource over the defaults of StandInSettings. Each member is
 * optional and is read by itself, so a bad one does not affect the others. Nothing is kept here
 * between calls; callers that need a steady answer hold on to what they got.
 */
#include "platform/android/AndroidSettings.h"

#include <fmt/format.h>

#include "platform/JsonNode.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace Platform::AndroidInternal {
namespace {

constexpr const char* kResourcePath = "Android/AndroidSettings";

// The reply passed in doubles as the default: a missing key leaves it alone silently, an unknown
// name leaves it alone with a warning. Names must match exactly, so "atonce" is refused.
void ReadReply(const JsonNode& json, const char* key, ScriptedReply& reply) {
  if (!json.HasKey(key)) return;
  const std::string name = json[key].Value();
  if (auto parsed = ParseScriptedReply(name)) {
    reply = *parsed;
    return;
  }
  Log::Warning(fmt::format("[Android] {}: \"{}\" is \"{}\"; use AtOnce, Later or Never. Keeping {}.", kResourcePath,
                           key, name, ScriptedReplyName(reply)));
}

}  // namespace

StandInSettings ReadStandInSettings() {
  StandInSettings settings;
  JsonNode json = Resources::LoadJson(kResourcePath);
  // Anything but a JSON object at the top gives the defaults as a whole.
  if (!json.IsObject()) return settings;
  ReadReply(json, "popupReply", settings.popupReply);
  if (json.HasKey("popupButton")) settings.popupButton = json["popupButton"].Value();
  ReadReply(json, "advertisingIdReply", settings.advertisingIdReply);
  if (json.HasKey("advertisingId")) settings.advertisingId.advertisingId = json["advertisingId"].Value();
  if (json.HasKey("advertisingTrackingEnabled"))
    settings.advertisingId.trackingEnabled = json["advertisingTrackingEnabled"].AsBool();
  if (json.HasKey("advertisingIdError")) settings.advertisingId.error = json["advertisingIdError"].Value();
  if (json.HasKey("hasVibrator")) settings.hasVibrator = json["hasVibrator"].AsBool();
  // Without this key no permission is granted and nothing is logged; the warning is for a key with
  // the wrong shape.
  if (json.HasKey("grantedPermissions")) {
    const JsonNode permissions = json["grantedPermissions"].AsArray();
    if (permissions.IsAbsent())
      Log::Warning(fmt::format("[Android] {}: \"grantedPermissions\" is not a list of names; no permission is granted.",
                               kResourcePath));
    // Entries that are empty or not strings are skipped without a warning: ["a", 3, ""] grants
    // only "a".
    for (const JsonNode& permission : permissions.Children())
      if (permission.IsString() && !permission.Value().empty()) settings.grantedPermissions.push_back(permission.Value());
  }
  return settings;
}

}  // namespace Platform::AndroidInternal
