/*
 * Plays animation state machines and turns them into one float per named channel. Rebuild compiles
 * the shared controller into this animator's own Runtime, where names have become indices; the
 * setters write parameters there and Evaluate reads them. An evaluation advances the playing
 * states, takes transitions, blends the clips into the pose that Channel reads, and raises clip
 * events last. Without a controller there is no Runtime, and the calls fall back to zero, empty or
 * no action. Setting a controller rebuilds everything, so parameter values, layer weights and
 * playing positions start over.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Animation.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/engine/EngineCore.h"

namespace Platform {

namespace {

// Longest clip time one evaluation walks through for events (a hitch of minutes must not loop
// over thousands of plays).
constexpr int kMaxLoopsPerEvaluation = 8;

// One live parameter value. The type tells which field counts: f for Float, i for Int, b for Bool
// and Trigger, where true means a trigger is waiting to be spent.
struct ParamValue {
  int hash;
  AnimatorParameterType type;
  float f = 0;
  int i = 0;
  bool b = false;
};

}  // namespace

// ---- clips and controllers ----

float AnimationClip::Sample(const Curve& curve, float time) {
  const auto& keys = curve.keys;
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Needs keys in ascending time, as ReadClip stores them. upper_bound finds the first key later
  // than time, and the returns above keep it off both begin() and end(), so next - 1 and *next
  // exist. Of several keys at one time in mid-curve the last becomes a, which makes a step.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float span = b.time - a.time;
  // Keys (0 s, 0) and (2 s, 10) at 0.5 s give 0 + 10 * 0.5 / 2 = 2.5.
  return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}

// Lists each distinct clip once, compared by pointer, in order of first use. A state's plain clip
// counts even if it also has a blend tree, which Rebuild would prefer.
std::vector<ClipPtr> AnimatorController::AnimationClips() const {
  std::vector<ClipPtr> clips;
  auto add = [&](const ClipPtr& c) {
    if (c && std::find(clips.begin(), clips.end(), c) == clips.end()) clips.push_back(c);
  };
  for (const AnimatorLayer& layer : layers)
    for (const AnimatorState& state : layer.states) {
      add(state.clip);
      for (const BlendTreeChild& child : state.blendTree) add(child.clip);
    }
  return clips;
}

// Keeps at most one pair per original and stores no null replacement: null removes the override.
// Rebuild depends on this, since it dereferences whatever Resolve returns.
void AnimatorOverrideController::Set(const ClipPtr& original, ClipPtr replacement) {
  auto it = std::find_if(_overrides.begin(), _overrides.end(),
                         [&](const ClipPair& pair) { return pair.first == original; });
  if (!replacement) {
    if (it != _overrides.end()) _overrides.erase(it);
  } else if (it != _overrides.end()) {
    it->second = std::move(replacement);
  } else {
    _overrides.emplace_back(original, std::move(replacement));
  }
}

// Several base clips may share the name and each of them gets the replacement, which is why the
// loop goes on after a match and passes a copy instead of moving it.
void AnimatorOverrideController::SetClip(const std::string& originalName, ClipPtr replacement) {
  bool found = false;
  if (_base)
    for (const ClipPtr& clip : _base->AnimationClips())
      if (clip->name == originalName) {
        Set(clip, replacement);
        found = true;
      }
  if (!found)
    Log::Warning(fmt::format("[Animator] Controller '{}' has no clip '{}' to override.",
                             _base ? _base->name : std::string(), originalName));
}

ClipPtr AnimatorOverrideController::Resolve(const ClipPtr& original) const {
  for (const ClipPair& pair : _overrides)
    if (pair.first == original) return pair.second;
  return original;
}

// Gives one pair per base clip, with a null second where nothing is overridden. ApplyOverrides
// accepts the same list back, and its null entries then clear overrides.
void AnimatorOverrideController::GetOverrides(std::vector<ClipPair>& overrides) const {
  overrides.clear();
  if (!_base) return;
  for (ClipPtr& clip : _base->AnimationClips()) {
    ClipPtr replacement;
    for (const ClipPair& pair : _overrides)
      if (pair.first == clip) replacement = pair.second;
    overrides.emplace_back(std::move(clip), std::move(replacement));
  }
}

void AnimatorOverrideController::ApplyOverrides(const std::vector<ClipPair>& overrides) {
  if (!_base || overrides.empty()) return;
  const std::vector<ClipPtr> clips = _base->AnimationClips();
  for (const ClipPair& pair : overrides)
    if (std::find(clips.begin(), clips.end(), pair.first) != clips.end()) Set(pair.first, pair.second);
}

// ---- the runtime of one animator ----

// Everything resolved once per controller, so an evaluation is index work without lookups or
// allocation: clips with their curves mapped to channel slots, states with transitions mapped
// to state and parameter indices.
struct Animator::Runtime {
  struct Clip {
    ClipPtr clip;
    // Parallel to clip->curves: entry k is the index in channels that curve k writes to.
    std::vector<int> channelOfCurve;
  };
  struct Condition {
    AnimatorConditionMode mode;
    int param;  // index in params
    float threshold;
  };
  struct Transition {
    int destination;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
    float duration;
  };
  struct Child {
    int clip;  // index in clips
    float threshold;
  };
  struct State {
    std::string name;
    int hash;
    std::vector<Child> children;  // one child without a blend parameter for a plain clip
    // Index in params; at -1 Weights gives the first child everything.
    int blendParam = -1;
    float speed;
    std::vector<Transition> transitions;
  };
  struct Layer {
    std::string name;
    std::vector<State> states;
    std::vector<Transition> anyState;
    int defaultState = 0;
    float weight;
    // Playing.
    int current = -1;
    // The whole part counts finished plays: 2.25 is a quarter into the third. It is kept
    // unwrapped, so exit times and events can see where a play ended.
    float time = 0;  // normalized
    bool fresh = true;  // entered since the last evaluation: events at time 0 fire
    int next = -1;
    float nextTime = 0;
    bool nextFresh = true;
    // Advances by the scaled dt, so at an animator speed of 2 a fade of 1 s ends after half a
    // second.
    float fadeElapsed = 0;
    float fadeDuration = 0;
  };

  std::vector<Clip> clips;
  std::vector<ParamValue> params;
  std::vector<Layer> layers;
  std::vector<std::string> channels;
  std::vector<float> pose;
  std::vector<float> layerPose;
  std::vector<float> weightSum;
  // Holds the weights of whichever state was last passed to Weights or Length, so read them before
  // the next such call.
  std::vector<float> childWeights;  // scratch
  std::set<int> warned;             // parameter hashes already warned about

  int Param(int hash) const {
    for (std::size_t i = 0; i < params.size(); ++i)
      if (params[i].hash == hash) return static_cast<int>(i);
    return -1;
  }
  int Channel(std::string_view name) const {
    for (std::size_t i = 0; i < channels.size(); ++i)
      if (channels[i] == name) return static_cast<int>(i);
    return -1;
  }

  // Weights of a state's children for the current parameter values (into childWeights).
  void Weights(const State& s) {
    // At most two neighbours get a weight, and the weights add up to 1. The children must be in
    // ascending threshold order, which Rebuild provides.
    childWeights.assign(s.children.size(), 0.0f);
    if (s.children.empty()) return;
    if (s.children.size() == 1 || s.blendParam < 0) {
      childWeights[0] = 1;
      return;
    }
    float p = params[s.blendParam].f;
    const auto& c = s.children;
    if (p <= c.front().threshold) {
      childWeights.front() = 1;
      return;
    }
    if (p >= c.back().threshold) {
      childWeights.back() = 1;
      return;
    }
    // Finds the first interval whose upper threshold reaches p. Thresholds 0, 2 and 6 with p = 3:
    // the interval from 2 to 6 gives t = 1 / 4, so the weights are 0, 0.75 and 0.25.
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
      if (p > c[i + 1].threshold) continue;
      float span = c[i + 1].threshold - c[i].threshold;
      float t = span > 0 ? (p - c[i].threshold) / span : 1;
      childWeights[i] = 1 - t;
      childWeights[i + 1] = t;
      return;
    }
  }

  // Length of one play: the weighted length of the playing clips.
  float Length(const State& s) {
    // Fills childWeights as a side effect that advance relies on. Lengths 1 and 2 at weights 0.25
    // and 0.75 give 1.75.
    Weights(s);
    float length = 0;
    for (std::size_t i = 0; i < s.children.size(); ++i)
      length += childWeights[i] * clips[s.children[i].clip].clip->length;
    // A state without clips counts as 1 s long, so callers can divide by the length and its time
    // still moves towards exit times.
    return length > 0 ? length : 1;
  }

  bool Loops(const State& s) const {
    for (const Child& c : s.children)
      if (clips[c.clip].clip->loop) return true;
    return false;
  }

  bool Holds(const Condition& c) const {
    const ParamValue& p = params[c.param];
    float value = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
    switch (c.mode) {
      case AnimatorConditionMode::If: return p.b;
      case AnimatorConditionMode::IfNot: return !p.b;
      case AnimatorConditionMode::Greater: return value > c.threshold;
      case AnimatorConditionMode::Less: return value < c.threshold;
      case AnimatorConditionMode::Equals: return value == c.threshold;
      case AnimatorConditionMode::NotEqual: return value != c.threshold;
    }
    return false;
  }
};

namespace {

// Hashes byte by byte with FNV-1a in unsigned arithmetic, where overflow wraps. unsigned char
// keeps bytes from 0x80 up from being sign-extended. The result can be a negative int, so a
// negative id does not mean a missing one.
int Fnv1a(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

}  // namespace

int Animator::StringToHash(std::string_view name) { return Fnv1a(name); }

Animator::Animator() = default;

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
  SetController(std::move(controller));
}

// The copy shares the controller and overrides but builds its own Runtime, so it starts from
// default parameters and states instead of where the other one is.
Animator::Animator(const Animator& other)
    : Component(other), _controller(other._controller), _override(other._override), _speed(other._speed) {
  Rebuild();
}

Animator::~Animator() = default;

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  _override.reset();
  _controller = std::move(controller);
  Rebuild();
}

// Null leaves the animator without a controller. Clips are resolved during Rebuild, so overrides
// edited afterwards take effect at the next rebuild, for example by passing the same controller
// here again.
void Animator::SetOverrideController(std::shared_ptr<const AnimatorOverrideController> controller) {
  _override = std::move(controller);
  _controller = _override ? _override->Base() : nullptr;
  Rebuild();
}

// Fills a local Runtime and installs it once complete. The order matters: parameters come first
// because blend trees and conditions look up their indices, clips and channels are gathered while
// the states are read, and the pose buffers are sized when the last channel is known.
void Animator::Rebuild() {
  _runtime.reset();
  if (!_controller) return;
  auto rt = std::make_unique<Runtime>();
  const AnimatorController& ctl = *_controller;
  for (const AnimatorParameter& p : ctl.parameters) {
    ParamValue v{StringToHash(p.name), p.type};
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    rt->params.push_back(v);
  }
  // Returns the index of the clip that will really play, adding it and its channels on first use.
  // Comparing after Resolve lets two originals with one replacement share an entry. A channel used
  // by several clips keeps one slot, which is what lets them blend. The clip must not be null;
  // both callers test that.
  auto clipIndex = [&](const ClipPtr& original) {
    ClipPtr clip = _override ? _override->Resolve(original) : original;
    for (std::size_t i = 0; i < rt->clips.size(); ++i)
      if (rt->clips[i].clip == clip) return static_cast<int>(i);
    Runtime::Clip entry{clip, {}};
    for (const AnimationClip::Curve& curve : clip->curves) {
      int slot = rt->Channel(curve.channel);
      if (slot < 0) {
        slot = static_cast<int>(rt->channels.size());
        rt->channels.push_back(curve.channel);
      }
      entry.channelOfCurve.push_back(slot);
    }
    rt->clips.push_back(std::move(entry));
    return static_cast<int>(rt->clips.size() - 1);
  };
  for (const AnimatorLayer& layer : ctl.layers) {
    Runtime::Layer l;
    l.name = layer.name;
    l.weight = rt->layers.empty() ? 1.0f : layer.defaultWeight;
    for (const AnimatorState& state : layer.states) {
      Runtime::State s;
      s.name = state.name;
      s.hash = StringToHash(state.name);
      s.speed = state.speed;
      if (!state.blendTree.empty()) {
        // Sorted as a copy, since the controller is shared and const; Weights needs ascending
        // thresholds.
        std::vector<BlendTreeChild> children = state.blendTree;
        std::stable_sort(children.begin(), children.end(),
                         [](const auto& a, const auto& b) { return a.threshold < b.threshold; });
        for (const BlendTreeChild& c : children)
          if (c.clip) s.children.push_back({clipIndex(c.clip), c.threshold});
        s.blendParam = rt->Param(StringToHash(state.blendParameter));
      } else if (state.clip) {
        s.children.push_back({clipIndex(state.clip), 0});
      }
      // Pushed even without clips, so that indices in l.states and layer.states agree; transitions
      // and the default state depend on that.
      l.states.push_back(std::move(s));
    }
    // Turns names into indices. A transition with an unknown target or parameter is dropped whole:
    // Holds indexes params without a check, and leaving out just the one condition would let the
    // transition fire too easily.
    auto mapTransitions = [&](const std::vector<AnimatorTransition>& from) {
      std::vector<Runtime::Transition> out;
      for (const AnimatorTransition& t : from) {
        Runtime::Transition rtT{-1, {}, t.hasExitTime, t.exitTime, t.duration};
        for (std::size_t i = 0; i < layer.states.size(); ++i)
          if (layer.states[i].name == t.destination) rtT.destination = static_cast<int>(i);
        bool ok = rtT.destination >= 0;
        for (const AnimatorCondition& c : t.conditions) {
          int p = rt->Param(StringToHash(c.parameter));
          if (p < 0) ok = false;
          rtT.conditions.push_back({c.mode, p, c.threshold});
        }
        if (ok) {
          out.push_back(std::move(rtT));
        } else {
          Log::Warning(fmt::format("[Animator] Controller '{}': a transition to '{}' names a "
                                   "state or parameter it lacks; it is left out.",
                                   ctl.name, t.destination));
        }
      }
      return out;
    };
    for (std::size_t i = 0; i < layer.states.size(); ++i)
      l.states[i].transitions = mapTransitions(layer.states[i].transitions);
    l.anyState = mapTransitions(layer.anyStateTransitions);
    // An empty or unknown default name leaves index 0, the first state.
    for (std::size_t i = 0; i < layer.states.size(); ++i)
      if (layer.states[i].name == layer.defaultState) l.defaultState = static_cast<int>(i);
    l.current = l.states.empty() ? -1 : l.defaultState;
    rt->layers.push_back(std::move(l));
  }
  rt->pose.assign(rt->channels.size(), 0.0f);
  rt->layerPose.assign(rt->channels.size(), 0.0f);
  rt->weightSum.assign(rt->channels.size(), 0.0f);
  _runtime = std::move(rt);
}

// ---- parameters ----

namespace {
const char* KindName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

// Shared lookup of the setters. It expects id in scope, declares index and param in the caller,
// and runs onMissing when there is no Runtime or the parameter is absent or of another kind. The
// insert into warned limits the message to one per hash until the next Rebuild.
#define PARVENZA_FIND_PARAM(kind, onMissing)                                                    \
  if (!_runtime) onMissing;                                                                     \
  int index = _runtime->Param(id);                                                              \
  if (index < 0 || _runtime->params[index].type != kind) {                                      \
    if (_runtime->warned.insert(id).second)                                                     \
      Log::Warning(fmt::format("[Animator] '{}' has no {} parameter of hash {}.", Name(),       \
                               KindName(kind), id));                                            \
    onMissing;                                                                                  \
  }                                                                                             \
  ParamValue& param = _runtime->params[index];

void Animator::SetFloat(int id, float value) {
  PARVENZA_FIND_PARAM(AnimatorParameterType::Float, return);
  param.f = value;
}
float Animator::GetFloat(int id) const {
  auto* self = const_cast<Animator*>(this);  // the warning set is bookkeeping
  if (!self->_runtime) return 0;
  int index = _runtime->Param(id);
  if (index < 0 || _runtime->params[index].type != AnimatorParameterType::Float) {
    if (self->_runtime->warned.insert(id).second)
      Log::Warning(fmt::format("[Animator] '{}' has no float parameter of hash {}.", Name(), id));
    return 0;
  }
  return _runtime->params[index].f;
}
void Animator::SetInteger(int id, int value) {
  PARVENZA_FIND_PARAM(AnimatorParameterType::Int, return);
  param.i = value;
}
int Animator::GetInteger(int id) const {
  if (!_runtime) return 0;
  int index = _runtime->Param(id);
  return index >= 0 && _runtime->params[index].type == AnimatorParameterType::Int ? _runtime->params[index].i : 0;
}
void Animator::SetBool(int id, bool value) {
  PARVENZA_FIND_PARAM(AnimatorParameterType::Bool, return);
  param.b = value;
}
bool Animator::GetBool(int id) const {
  if (!_runtime) return false;
  int index = _runtime->Param(id);
  // There is no type test: for a trigger this tells whether it is still pending, and for Float and
  // Int b stays false.
  return index >= 0 && _runtime->params[index].b;
}
// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it, so
// one set early is kept for later.
void Animator::SetTrigger(int id) {
  PARVENZA_FIND_PARAM(AnimatorParameterType::Trigger, return);
  param.b = true;
}
void Animator::ResetTrigger(int id) {
  PARVENZA_FIND_PARAM(AnimatorParameterType::Trigger, return);
  param.b = false;
}
#undef PARVENZA_FIND_PARAM

// ---- states ----

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  // A fade of 0 s enters the state at once at time 0; the loop below then moves it to
  // normalizedTime. fresh stays true, so an event exactly at that point fires in the next
  // evaluation.
  CrossFade(stateName, 0, layer);
  if (!_runtime) return;
  for (int i = 0; i < LayerCount(); ++i) {
    auto& l = _runtime->layers[i];
    if ((layer < 0 || layer == i) && l.current >= 0 && l.states[l.current].name == stateName)
      l.time = normalizedTime;
  }
}

// A negative layer means every layer that has the state. A fade already running is replaced: the
// current state stays and the former target is dropped.
void Animator::CrossFade(std::string_view stateName, float seconds, int layer) {
  if (!_runtime) return;
  bool found = false;
  for (int i = 0; i < LayerCount(); ++i) {
    if (layer >= 0 && layer != i) continue;
    auto& l = _runtime->layers[i];
    for (std::size_t s = 0; s < l.states.size(); ++s) {
      if (l.states[s].name != stateName) continue;
      found = true;
      if (seconds > 0 && l.current >= 0) {
        l.next = static_cast<int>(s);
        l.nextTime = 0;
        l.nextFresh = true;
        l.fadeElapsed = 0;
        l.fadeDuration = seconds;
      } else {
        l.current = static_cast<int>(s);
        l.time = 0;
        l.fresh = true;
        l.next = -1;
      }
      break;
    }
  }
  if (!found)
    Log::Warning(fmt::format("[Animator] '{}' has no state '{}'{}.", Name(), stateName,
                             layer >= 0 ? fmt::format(" in layer {}", layer) : std::string()));
}

std::vector<ClipPtr> Animator::AnimationClips() const {
  std::vector<ClipPtr> clips;
  if (_runtime)
    for (const Runtime::Clip& c : _runtime->clips) clips.push_back(c.clip);
  return clips;
}

int Animator::LayerCount() const { return _runtime ? static_cast<int>(_runtime->layers.size()) : 0; }

std::string Animator::GetLayerName(int layer) const {
  return layer >= 0 && layer < LayerCount() ? _runtime->layers[layer].name : std::string();
}

int Animator::GetLayerIndex(std::string_view name) const {
  for (int i = 0; i < LayerCount(); ++i)
    if (_runtime->layers[i].name == name) return i;
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < LayerCount() ? _runtime->layers[layer].weight : 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer > 0 && layer < LayerCount()) _runtime->layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

namespace {
AnimatorStateInfo Info(Animator::Runtime& rt, const Animator::Runtime::Layer& l, int state, float time);
}  // namespace

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  const auto& l = _runtime->layers[layer];
  return Info(*_runtime, l, l.current, l.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return {};
  const auto& l = _runtime->layers[layer];
  return Info(*_runtime, l, l.next, l.nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && _runtime->layers[layer].next >= 0;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
  std::vector<AnimatorClipInfo> out;
  if (layer < 0 || layer >= LayerCount()) return out;
  auto& l = _runtime->layers[layer];
  if (l.current < 0) return out;
  const auto& s = l.states[l.current];
  _runtime->Weights(s);
  for (std::size_t i = 0; i < s.children.size(); ++i)
    if (_runtime->childWeights[i] > 0)
      out.push_back({_runtime->clips[s.children[i].clip].clip, _runtime->childWeights[i]});
  return out;
}

namespace {
AnimatorStateInfo Info(Animator::Runtime& rt, const Animator::Runtime::Layer& l, int state, float time) {
  AnimatorStateInfo info;
  if (state < 0) return info;
  const auto& s = l.states[state];
  info.name = s.name;
  info.nameHash = s.hash;
  info.normalizedTime = time;
  info.length = rt.Length(s);
  info.speed = s.speed;
  info.loop = rt.Loops(s);
  return info;
}
}  // namespace

float Animator::Channel(std::string_view channel) const {
  if (!_runtime) return 0;
  int slot = _runtime->Channel(channel);
  return slot >= 0 ? _runtime->pose[slot] : 0;
}

bool Animator::HasChannel(std::string_view channel) const {
  return _runtime && _runtime->Channel(channel) >= 0;
}

// ---- evaluation ----

void Animator::RaiseEvent(const AnimationEvent& event) {
  if (SceneObject* owner = Owner()) {
    // Walks a local list, so a handler that adds or removes components does not change the list
    // under the loop.
    std::vector<Component*> components = owner->Components();
    for (Component* c : components) {
      auto* receiver = dynamic_cast<IAnimationEventReceiver*>(c);
      if (!receiver || !c->IsActiveAndEnabled()) continue;
      Detail::Core().Invoke(c, "OnAnimationEvent", [&] { receiver->OnAnimationEvent(event); });
    }
  }
  OnClipEvent.Invoke(event);
}

void Animator::Evaluate(float deltaTime) {
  if (!_runtime) return;
  Runtime& rt = *_runtime;
  const float dt = std::max(0.0f, deltaTime * _speed);
  std::vector<AnimationEvent> events;  // raised after the pose, so handlers see this frame's state

  // Advances a state from `time` (normalized) by dt, collecting the events its clips pass.
  auto advance = [&](const Runtime::State& s, float& time, bool& fresh) {
    float length = rt.Length(s);
    float before = time;
    // The children share this normalized time, so clips of different length stay in step: at 0.5 a
    // 1 s clip is at 0.5 s and a 2 s clip at 1 s.
    time += dt * s.speed / length;
    for (std::size_t i = 0; i < s.children.size(); ++i) {
      if (rt.childWeights[i] <= 0) continue;
      const AnimationClip& clip = *rt.clips[s.children[i].clip].clip;
      if (clip.events.empty()) continue;
      // Clip seconds through all plays so far; a non-looping clip stops at its end.
      float from = before * clip.length, to = time * clip.length;
      if (!clip.loop) {
        from = std::min(from, clip.length);
        to = std::min(to, clip.length);
      }
      // The plays this step touches. A looping 2 s clip going from 0.9 to 1.1 has from = 1.8 and
      // to = 2.2, hence plays 0 and 1; an event at 0 s lies at 2.0 in play 1 and fires.
      int firstLoop = static_cast<int>(std::floor(from / clip.length));
      int lastLoop = std::min(static_cast<int>(std::floor(to / clip.length)), firstLoop + kMaxLoopsPerEvaluation);
      for (int loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const AnimationEvent& e : clip.events) {
          float at = loop * clip.length + e.time;
          // from itself is excluded because the previous step has covered it, except just after
          // entry, when no step has.
          bool passed = (at > from || (fresh && at == from)) && at <= to;
          // At the end of a non-looping clip to equals the length and floor yields play 1, where
          // an event at 0 s would seem to be passed again.
          if (!clip.loop && loop > 0) passed = false;
          if (passed) events.push_back(e);
        }
      }
    }
    fresh = false;
  };

  // Layers run in order and share the parameters, so a trigger spent by one is gone when the next
  // tests it. Layers of weight 0 also move on here and collect events.
  for (Runtime::Layer& l : rt.layers) {
    if (l.current < 0) continue;
    // 1. Time.
    rt.Weights(l.states[l.current]);
    advance(l.states[l.current], l.time, l.fresh);
    if (l.next >= 0) {
      rt.Weights(l.states[l.next]);
      advance(l.states[l.next], l.nextTime, l.nextFresh);
      l.fadeElapsed += dt;
      if (l.fadeElapsed >= l.fadeDuration) {
        // The target keeps the time it gathered during the fade, so its motion runs on without a
        // jump. With next cleared, the transition test below runs in this same evaluation.
        l.current = l.next;
        l.time = l.nextTime;
        l.next = -1;
      }
    }
    // 2. Transitions, when not already fading: any-state first, then the state's own.
    if (l.next < 0) {
      auto tryTake = [&](const std::vector<Runtime::Transition>& list, bool anyState) {
        for (const Runtime::Transition& t : list) {
          // Otherwise an any-state condition that stays true would keep restarting its own target.
          if (anyState && t.destination == l.current) continue;
          // time is not wrapped, so in a looping state an exit time of 0.75 stays met from that
          // point of the first play on.
          if (t.hasExitTime && l.time < t.exitTime) continue;
          bool holds = true;
          for (const Runtime::Condition& c : t.conditions) holds = holds && rt.Holds(c);
          if (!holds) continue;
          // The triggers it used are spent: one trigger, one transition.
          for (const Runtime::Condition& c : t.conditions)
            if (rt.params[c.param].type == AnimatorParameterType::Trigger) rt.params[c.param].b = false;
          if (t.duration > 0) {
            l.next = t.destination;
            l.nextTime = 0;
            l.nextFresh = true;
            l.fadeElapsed = 0;
            l.fadeDuration = t.duration;
          } else {
            l.current = t.destination;
            l.time = 0;
            l.fresh = true;
          }
          return true;
        }
        return false;
      };
      if (!tryTake(l.anyState, true)) tryTake(l.states[l.current].transitions, false);
    }
  }

  // 3. Pose: each layer blends its playing clips, then lies over the layers below.
  std::fill(rt.pose.begin(), rt.pose.end(), 0.0f);
  for (std::size_t li = 0; li < rt.layers.size(); ++li) {
    Runtime::Layer& l = rt.layers[li];
    if (l.current < 0 || l.weight <= 0) continue;
    std::fill(rt.layerPose.begin(), rt.layerPose.end(), 0.0f);
    std::fill(rt.weightSum.begin(), rt.weightSum.end(), 0.0f);
    float fade = l.next >= 0 && l.fadeDuration > 0 ? std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f) : 0;
    auto addState = [&](int state, float time, float stateWeight) {
      if (stateWeight <= 0) return;
      const Runtime::State& s = l.states[state];
      rt.Weights(s);
      for (std::size_t i = 0; i < s.children.size(); ++i) {
        float w = rt.childWeights[i] * stateWeight;
        if (w <= 0) continue;
        const Runtime::Clip& c = rt.clips[s.children[i].clip];
        float clipTime = time * c.clip->length;
        // A looping clip wraps: 1.25 plays of 2 s are 2.5 s, less 2 s is 0.5 s. A non-looping one
        // holds its end.
        clipTime = c.clip->loop ? clipTime - std::floor(clipTime / c.clip->length) * c.clip->length
                                : std::min(clipTime, c.clip->length);
        for (std::size_t k = 0; k < c.clip->curves.size(); ++k) {
          int slot = c.channelOfCurve[k];
          rt.layerPose[slot] += w * AnimationClip::Sample(c.clip->curves[k], clipTime);
          rt.weightSum[slot] += w;
        }
      }
    };
    addState(l.current, l.time, 1 - fade);
    if (l.next >= 0) addState(l.next, l.nextTime, fade);
    float layerWeight = li == 0 ? 1.0f : l.weight;
    for (std::size_t c = 0; c < rt.pose.size(); ++c) {
      if (rt.weightSum[c] <= 0) continue;
      // Dividing by the weight really gathered keeps a channel that just some of the clips drive
      // from sinking towards 0: one clip at weight 0.3 with value 5 gives 1.5 / 0.3 = 5.
      float value = rt.layerPose[c] / rt.weightSum[c];
      // Over a lower value of 10, a value of 20 at layer weight 0.25 gives 12.5. Channels this
      // layer does not drive were skipped above and keep the lower value.
      rt.pose[c] += (value - rt.pose[c]) * layerWeight;
    }
  }

  // Raised from copies and after the last use of rt, because a handler may set another controller,
  // which frees this Runtime.
  for (const AnimationEvent& e : events) RaiseEvent(e);
}

void Animator::Update() { Evaluate(static_cast<float>(Time::DeltaTime())); }

}  // namespace Platform
