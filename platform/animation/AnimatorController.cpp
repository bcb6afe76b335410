/*
 * Turns JSON text into an AnimatorController, or into null and one message if something is
 * malformed. Load fetches the text and hands it to FromJson, which parses it and passes the tree
 * to Read. The small readers take a default for a missing key but throw BadController on a value
 * of the wrong type, and FromJson turns that into the message. Read goes from parameters to clips
 * to layers, so that names can be checked against what was read before.
 */
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/Animation.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace Platform {

namespace {

using nlohmann::json;

// Malformed controller data; the message names the element.
struct BadController : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// find also yields end() for a value that is not an object, so a stray element reads as if its
// keys were missing. The readers below behave the same way.
std::string Text(const json& j, const char* key, const std::string& fallback = "") {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_string()) throw BadController(fmt::format("\"{}\" must be a text", key));
  return it->get<std::string>();
}

float Number(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw BadController(fmt::format("\"{}\" must be a number", key));
  float v = it->get<float>();
  // A number beyond the float range, such as 1e39, becomes infinite in the conversion and is
  // refused here.
  if (!std::isfinite(v)) throw BadController(fmt::format("\"{}\" must be finite", key));
  return v;
}

bool Flag(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) throw BadController(fmt::format("\"{}\" must be true or false", key));
  return it->get<bool>();
}

// Returns a reference into j, or to one static empty array when the key is missing, so callers can
// loop without a test. The result must not outlive the parsed document.
const json& Array(const json& j, const char* key) {
  static const json kEmpty = json::array();
  auto it = j.find(key);
  if (it == j.end()) return kEmpty;
  if (!it->is_array()) throw BadController(fmt::format("\"{}\" must be an array", key));
  return *it;
}

AnimatorParameterType ParameterType(const std::string& kind) {
  if (kind == "float") return AnimatorParameterType::Float;
  if (kind == "int") return AnimatorParameterType::Int;
  if (kind == "bool") return AnimatorParameterType::Bool;
  if (kind == "trigger") return AnimatorParameterType::Trigger;
  throw BadController(fmt::format("unknown parameter type \"{}\" (float, int, bool, trigger)", kind));
}

AnimatorConditionMode ConditionMode(const std::string& mode) {
  static const std::map<std::string, AnimatorConditionMode> kModes = {
      {"if", AnimatorConditionMode::If},          {"ifNot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
  auto it = kModes.find(mode);
  if (it == kModes.end())
    throw BadController(fmt::format("unknown condition mode \"{}\" (if, ifNot, greater, less, equals, notEqual)", mode));
  return it->second;
}

std::shared_ptr<AnimationClip> ReadClip(const json& j) {
  if (!j.is_object()) throw BadController("a clip must be an object");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = Text(j, "name");
  if (clip->name.empty()) throw BadController("a clip has no name");
  clip->length = Number(j, "length", 1);
  // Animator::Evaluate divides by the clip length, so zero must not get through.
  if (!(clip->length > 0)) throw BadController(fmt::format("clip \"{}\": length must be > 0", clip->name));
  clip->loop = Flag(j, "loop", false);
  if (auto it = j.find("curves"); it != j.end()) {
    if (!it->is_object()) throw BadController(fmt::format("clip \"{}\": \"curves\" must be an object", clip->name));
    for (auto& [channel, keys] : it->items()) {
      AnimationClip::Curve curve{channel, {}};
      if (!keys.is_array()) throw BadController(fmt::format("clip \"{}\": curve \"{}\" must be an array", clip->name, channel));
      for (const json& k : keys) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
          throw BadController(fmt::format("clip \"{}\": a key of \"{}\" must be [time, value]", clip->name, channel));
        curve.keys.push_back({k[0].get<float>(), k[1].get<float>()});
      }
      // AnimationClip::Sample does a binary search and needs ascending times. The stable sort
      // keeps file order for equal times, which decides the direction of a step.
      std::stable_sort(curve.keys.begin(), curve.keys.end(),
                       [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
      clip->curves.push_back(std::move(curve));
    }
  }
  for (const json& e : Array(j, "events")) {
    AnimationEvent event;
    event.time = Number(e, "time", 0);
    event.functionName = Text(e, "function");
    event.floatParameter = Number(e, "float", 0);
    // The fraction is cut off: 2.7 becomes 2.
    event.intParameter = static_cast<int>(Number(e, "int", 0));
    event.stringParameter = Text(e, "string");
    // Times are seconds within one play, with both ends allowed: in a 2 s clip 0 and 2 pass, 2.1
    // does not.
    if (event.time < 0 || event.time > clip->length)
      throw BadController(fmt::format("clip \"{}\": event \"{}\" at {} s lies outside the clip",
                                      clip->name, event.functionName, event.time));
    clip->events.push_back(std::move(event));
  }
  // Evaluate collects events in stored order, so sorting makes those of one play fire by time.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

// Checks just the form; Read checks the names once the states of the layer are known.
std::vector<AnimatorTransition> ReadTransitions(const json& list) {
  std::vector<AnimatorTransition> out;
  for (const json& t : list) {
    AnimatorTransition transition;
    transition.destination = Text(t, "to");
    if (transition.destination.empty()) throw BadController("a transition has no \"to\"");
    // The presence of the key switches the exit time on, so the fallback of 1 has no effect when
    // it is absent.
    transition.hasExitTime = t.contains("exitTime");
    transition.exitTime = Number(t, "exitTime", 1);
    // A negative duration becomes 0, which switches at once without a fade.
    transition.duration = std::max(0.0f, Number(t, "duration", 0));
    // The mode defaults to "if", so a condition with nothing but a "parameter" tests a bool or
    // trigger.
    for (const json& c : Array(t, "conditions"))
      transition.conditions.push_back({ConditionMode(Text(c, "mode", "if")), Text(c, "parameter"),
                                       Number(c, "threshold", 0)});
    out.push_back(std::move(transition));
  }
  return out;
}

std::shared_ptr<AnimatorController> Read(const json& root) {
  if (!root.is_object()) throw BadController("the controller must be a JSON object");
  auto controller = std::make_shared<AnimatorController>();
  controller->name = Text(root, "name");
  for (const json& p : Array(root, "parameters")) {
    AnimatorParameter parameter;
    parameter.name = Text(p, "name");
    parameter.type = ParameterType(Text(p, "type", "float"));
    // The default goes into the field of the declared type; for a trigger the key is ignored, as
    // triggers start unset.
    if (parameter.type == AnimatorParameterType::Bool) parameter.defaultBool = Flag(p, "default", false);
    if (parameter.type == AnimatorParameterType::Float) parameter.defaultFloat = Number(p, "default", 0);
    if (parameter.type == AnimatorParameterType::Int)
      parameter.defaultInt = static_cast<int>(Number(p, "default", 0));
    controller->parameters.push_back(std::move(parameter));
  }
  auto hasParameter = [&](const std::string& name) {
    for (const auto& p : controller->parameters)
      if (p.name == name) return true;
    return false;
  };
  // Lives for this call, so clips that no state refers to are released with it. States naming the
  // same clip share one object, which lets Rebuild store it once.
  std::map<std::string, ClipPtr> clips;
  for (const json& c : Array(root, "clips")) {
    auto clip = ReadClip(c);
    // States refer to clips by name, and emplace would quietly keep the first of two, so a
    // repeated name is an error.
    if (!clips.emplace(clip->name, clip).second)
      throw BadController(fmt::format("two clips are named \"{}\"", clip->name));
  }
  auto clipNamed = [&](const std::string& name) {
    auto it = clips.find(name);
    if (it == clips.end()) throw BadController(fmt::format("unknown clip \"{}\"", name));
    return it->second;
  };
  for (const json& l : Array(root, "layers")) {
    AnimatorLayer layer;
    layer.name = Text(l, "name", "Base Layer");
    layer.defaultWeight = Number(l, "weight", 1);
    layer.defaultState = Text(l, "default");
    for (const json& s : Array(l, "states")) {
      AnimatorState state;
      state.name = Text(s, "name");
      if (state.name.empty()) throw BadController(fmt::format("layer \"{}\": a state has no name", layer.name));
      state.speed = Number(s, "speed", 1);
      if (s.contains("clip")) state.clip = clipNamed(Text(s, "clip"));
      // A state may have both "clip" and "blend"; Rebuild then plays the tree if it has children.
      if (auto blend = s.find("blend"); blend != s.end()) {
        state.blendParameter = Text(*blend, "parameter");
        if (!hasParameter(state.blendParameter))
          throw BadController(fmt::format("state \"{}\": unknown blend parameter \"{}\"", state.name, state.blendParameter));
        for (const json& child : Array(*blend, "children"))
          state.blendTree.push_back({clipNamed(Text(child, "clip")), Number(child, "threshold", 0)});
      }
      state.transitions = ReadTransitions(Array(s, "transitions"));
      layer.states.push_back(std::move(state));
    }
    layer.anyStateTransitions = ReadTransitions(Array(l, "anyState"));
    // Used after the state loop, since a transition may lead to a state listed later.
    auto hasState = [&](const std::string& name) {
      for (const auto& st : layer.states)
        if (st.name == name) return true;
      return false;
    };
    // An empty name is allowed: Rebuild then starts in the first state.
    if (!layer.defaultState.empty() && !hasState(layer.defaultState))
      throw BadController(fmt::format("layer \"{}\": unknown default state \"{}\"", layer.name, layer.defaultState));
    // Rebuild would merely drop such a transition with a warning; here it fails the whole load.
    auto check = [&](const std::vector<AnimatorTransition>& list) {
      for (const auto& t : list) {
        if (!hasState(t.destination))
          throw BadController(fmt::format("layer \"{}\": a transition goes to unknown state \"{}\"", layer.name, t.destination));
        for (const auto& c : t.conditions)
          if (!hasParameter(c.parameter))
            throw BadController(fmt::format("layer \"{}\": a transition to \"{}\" reads unknown parameter \"{}\"",
                                            layer.name, t.destination, c.parameter));
      }
    };
    check(layer.anyStateTransitions);
    for (const auto& st : layer.states) check(st.transitions);
    controller->layers.push_back(std::move(layer));
  }
  return controller;
}

}  // namespace

// Catches the parser's errors too, along with whatever else derives from std::exception. error may
// be null and is left untouched on success.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, std::string* error) {
  try {
    json root = json::parse(text.begin(), text.end());
    return Read(root);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view resourcePath) {
  std::string path(resourcePath);
  // The size test comes first because size() - 5 would wrap on a shorter path. "enemy" becomes
  // "enemy.json"; the comparison is case-sensitive, so "enemy.JSON" gets a second ending.
  if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) path += ".json";
  std::optional<std::string> text = Resources::LoadText(path);
  if (!text) {
    Log::Error(fmt::format("[Animator] No animator controller at '{}'.", resourcePath));
    return nullptr;
  }
  std::string error;
  auto controller = FromJson(*text, &error);
  if (!controller)
    Log::Error(fmt::format("[Animator] The animator controller '{}' is malformed: {}.", resourcePath, error));
  return controller;
}

}  // namespace Platform
