/*
 * Turns scripted replies into their names and back, with the parser built on the naming function
 * so the two cannot disagree.
 */
#include "platform/ScriptedReply.h"

namespace Platform {

std::string_view ScriptedReplyName(ScriptedReply reply) {
  switch (reply) {
    case ScriptedReply::AtOnce: return "AtOnce";
    case ScriptedReply::Later: return "Later";
    case ScriptedReply::Never: return "Never";
  }
  // Reached only by a value outside the enumerators.
  return "AtOnce";
}

std::optional<ScriptedReply> ParseScriptedReply(std::string_view name) {
  for (ScriptedReply reply : {ScriptedReply::AtOnce, ScriptedReply::Later, ScriptedReply::Never})
    if (ScriptedReplyName(reply) == name) return reply;
  return std::nullopt;
}

}  // namespace Platform
