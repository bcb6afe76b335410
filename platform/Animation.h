// Animation: animator controllers as data (layers, states with clips or 1D blend trees,
// parameters, transitions on conditions), override controllers that swap clips by name, and
// the Animator component that evaluates one each frame: current state and normalized time per
// layer, clip information, clip events at set times, and the evaluated pose as named channel
// values (a club's swing angle, a chest lid's opening) for the renderer to read.
//
//   auto controller = Platform::AnimatorController::Load("Animation/Character");
//   auto* animator = character->AddComponent<Platform::Animator>(controller);
//   animator->SetFloat("Blend", -0.6f);         // the swing drawn back
//   float club = animator->Channel("ClubAngle"); // read by the renderer
//
// Times: a state's normalized time is its time in the state divided by its length (1 at the
// end of the first play; a looping state goes on 1.x, 2.x, ...). The animator advances by the
// frame's scaled delta (Time::DeltaTime) times its speed, in Update; Evaluate(dt) advances it by
// hand. Clip events of every clip with weight in a playing state fire when its clip time passes
// the event's time, once per loop; they reach the components of the animator's object that
// implement IAnimationEventReceiver, then OnClipEvent. Main-thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"

namespace Platform {

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
};

struct Keyframe {
  float time = 0;  // seconds
  float value = 0;
};

// A clip: a length, curves of named channels (piecewise linear between keyframes, held
// beyond the ends) and events.
class AnimationClip {
 public:
  struct Curve {
    std::string channel;
    std::vector<Keyframe> keys;  // by time
  };

  std::string name;
  float length = 1;  // seconds, > 0
  bool loop = false;
  std::vector<Curve> curves;
  std::vector<AnimationEvent> events;

  // The curve's value at `time` seconds; 0 for a curve without keys.
  static float Sample(const Curve& curve, float time);
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If / IfNot read a bool or trigger; Greater, Less, Equals, NotEqual compare a float or int.
struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string destination;  // a state of the same layer
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;  // also wait until the source's normalized time reaches exitTime
  float exitTime = 1;
  float duration = 0;  // seconds of cross-fade; 0 switches at once
};

struct BlendTreeChild {
  ClipPtr clip;
  float threshold = 0;
};

// A state plays one clip, or a 1D blend tree of clips along a float parameter.
struct AnimatorState {
  std::string name;
  ClipPtr clip;
  std::string blendParameter;              // with blendTree
  std::vector<BlendTreeChild> blendTree;   // by threshold
  float speed = 1;
  std::vector<AnimatorTransition> transitions;  // in priority order
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1;  // the base layer is always at weight 1
  std::string defaultState;  // the first state when empty
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;  // tried before the state's own
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // Every clip the controller plays, each once, in order of first use.
  std::vector<ClipPtr> AnimationClips() const;

  // A controller from its JSON form (resources/Animation/*.json shows it); nullptr and a
  // message in *error for malformed data (unknown clip, state, parameter or kind, bad
  // length). Transitions, states and blend trees name clips by name.
  static std::shared_ptr<AnimatorController> FromJson(std::string_view json, std::string* error = nullptr);
  // From the resources (Resources::LoadText): nullptr, with an error line naming the path,
  // when missing or malformed.
  static std::shared_ptr<AnimatorController> Load(std::string_view resourcePath);
};

// A controller whose clips are replaced (a skin's own swing, a country's own idle). Overrides
// belong to the base's clip objects, so two base clips of the same name can differ. An
// animator reads the overrides when it is given the controller (SetOverrideController); later
// changes reach it only when it is given the controller again.
class AnimatorOverrideController {
 public:
  // (base clip, override clip); a null override plays the base clip itself.
  using ClipPair = std::pair<ClipPtr, ClipPtr>;

  explicit AnimatorOverrideController(std::shared_ptr<const AnimatorController> base)
      : _base(std::move(base)) {}
  const std::shared_ptr<const AnimatorController>& Base() const { return _base; }
  // Plays `replacement` wherever the base plays a clip named originalName; nullptr removes
  // the override. A name no base clip has logs a warning and changes nothing.
  void SetClip(const std::string& originalName, ClipPtr replacement);
  // The clip played in place of `original` (original itself when not overridden).
  ClipPtr Resolve(const ClipPtr& original) const;
  // The number of base clips overridden now.
  std::size_t OverrideCount() const { return _overrides.size(); }

  // Fills `overrides` (emptied first) with one pair per clip of the base, in the order of
  // AnimatorController::AnimationClips.
  void GetOverrides(std::vector<ClipPair>& overrides) const;
  // Sets the override of each pair's base clip, in list order (a later pair for the same clip
  // wins); pairs whose base clip is not a clip of the base are ignored.
  void ApplyOverrides(const std::vector<ClipPair>& overrides);

 private:
  void Set(const ClipPtr& original, ClipPtr replacement);

  std::shared_ptr<const AnimatorController> _base;
  // Only the clips overridden; a handful per controller, so a list beats a map.
  std::vector<ClipPair> _overrides;
};

struct AnimatorStateInfo {
  std::string name;  // empty when the layer has no state
  int nameHash = 0;
  float normalizedTime = 0;
  float length = 0;  // seconds of one play at speed 1
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view stateName) const { return name == stateName; }
};

struct AnimatorClipInfo {
  ClipPtr clip;
  float weight = 0;
};

// A component of the animator's object that hears the clip events of its clips.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

class Animator : public Component {
 public:
  Animator();
  explicit Animator(std::shared_ptr<const AnimatorController> controller);
  Animator(const Animator& other);  // a clone starts at the default states with its own values
  ~Animator() override;

  // The hash of a parameter or state name (stable across runs); the string overloads hash.
  static int StringToHash(std::string_view name);

  // Replaces the controller (or the override controller, whose base is then played): parameter
  // values are reset to their defaults and every layer starts in its default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  void SetOverrideController(std::shared_ptr<const AnimatorOverrideController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }
  const std::shared_ptr<const AnimatorOverrideController>& OverrideController() const { return _override; }
  bool HasController() const { return _controller != nullptr; }
  // The clips this animator plays, overrides applied, each once.
  std::vector<ClipPtr> AnimationClips() const;

  // Parameters. Unknown names (or the wrong kind) log a warning once per name and read as 0.
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;
  void SetInteger(int id, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(int id) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  // A trigger stays set until a transition uses it (or ResetTrigger).
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);

  // Switches a layer (-1: every layer having the state) to the state at once; an unknown
  // state logs a warning and changes nothing.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
  // Cross-fades to the state over `seconds`.
  void CrossFade(std::string_view stateName, float seconds, int layer = -1);

  int LayerCount() const;
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty name outside transitions
  bool IsInTransition(int layer) const;
  // The clips playing in the layer's current state, with their blend weights (summing to 1).
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

  // The evaluated pose: layers in order, each blending its states' clips by weight and laid
  // over the layers below by its weight. 0 for a channel no clip has.
  float Channel(std::string_view channel) const;
  bool HasChannel(std::string_view channel) const;

  // Multiplies the time step (1: normal).
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  // One evaluation: time advances by deltaTime · speed, transitions are taken, events raised,
  // the pose computed.
  void Evaluate(float deltaTime);

  // Raised for each clip event, after the receivers. Transient event data.
  Event<const AnimationEvent&> OnClipEvent;

  void Update() override;

  struct Runtime;  // the controller resolved for evaluation (internal)

 private:
  void Rebuild();
  void RaiseEvent(const AnimationEvent& event);

  std::shared_ptr<const AnimatorController> _controller;
  std::shared_ptr<const AnimatorOverrideController> _override;
  float _speed = 1;
  std::unique_ptr<Runtime> _runtime;
};

}  // namespace Platform
