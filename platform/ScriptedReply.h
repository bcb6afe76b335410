// ScriptedReply: how a stand-in of an outside peer (a plug-in, a platform request) answers what it
// is asked, as a test or the desktop settings choose.
//
//   Platform::NativePopups::Script(Platform::ScriptedReply::Later);   // kept until answered
//   Platform::NativePopups::Answer("2");                              // the test answers
//   Platform::AdvertisingIdentifier::Script(Platform::ScriptedReply::Never, {});
#pragma once

#include <optional>
#include <string_view>

namespace Platform {

enum class ScriptedReply {
  AtOnce,  // answered when asked: the answer is queued for the main thread at once
  Later,   // kept waiting until the test answers it
  Never,   // never answered
};

// "AtOnce", "Later", "Never".
std::string_view ScriptedReplyName(ScriptedReply reply);
// The reply of that name; nullopt for another text.
std::optional<ScriptedReply> ParseScriptedReply(std::string_view name);

}  // namespace Platform
