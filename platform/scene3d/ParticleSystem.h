// ParticleSystem: particles simulated on the CPU (the window draws them as billboards): bursts
// and a steady rate, a lifetime, a start speed in a cone or a sphere, gravity, colour and
// size over their life, and a "stopped" callback when the system has finished (emission over
// and every particle dead).
//
//   auto* dust = ball->AddComponent<Platform::ParticleSystem>();
//   dust->main.loop = false;
//   dust->emission.rateOverTime = 0;
//   dust->emission.bursts = {{0, 12}};            // 12 at once
//   dust->OnStopped.Add([] { ... });              // or StopAction::Destroy
//   dust->Play();
//
// Time is the frame's scaled delta (Update); Simulate(dt) advances by hand. Particles live in
// world space: moving the emitter does not drag them. Each Play deals the particles' random
// starts from the engine's seeded source, so a seeded run repeats them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/rendering/Color.h"
#include "platform/scene3d/Renderer.h"

namespace Platform {

// What happens when a system has stopped and its last particle died.
enum class ParticleStopAction {
  None,
  Disable,   // its object is deactivated
  Destroy,   // its object is destroyed
  Callback,  // the components of its object implementing IParticleSystemStoppedReceiver hear it
};

class IParticleSystemStoppedReceiver {
 public:
  virtual ~IParticleSystemStoppedReceiver() = default;
  virtual void OnParticleSystemStopped() = 0;
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  Color startColor;
  Color color;
  float startSize = 0;
  float size = 0;
  float lifetime = 0;  // seconds it lives
  float age = 0;       // seconds lived
};

// Colour keys at normalized ages in [0, 1], linear between them, held beyond the ends.
struct Gradient {
  struct Key {
    float time;
    Color color;
  };
  std::vector<Key> keys;
  Color Evaluate(float t) const;
};

class ParticleSystem final : public Renderer {
 public:
  struct Burst {
    float time = 0;  // seconds into each cycle
    int count = 10;
  };
  struct MainModule {
    float duration = 1;  // seconds of one emission cycle
    bool loop = true;
    float startLifetime = 1;    // seconds
    float startSpeed = 5;       // m/s along the shape's direction
    float startSpeedRange = 0;  // ± m/s dealt at random
    float startSize = 0.1f;     // metres
    Color startColor = Color::White();
    float gravityModifier = 0;  // times Physics::Gravity()
    int maxParticles = 1000;
    bool playOnAwake = true;
    ParticleStopAction stopAction = ParticleStopAction::None;
  };
  struct EmissionModule {
    float rateOverTime = 10;  // particles per second
    std::vector<Burst> bursts;
  };
  enum class Shape { Point, Sphere, Cone };
  struct ShapeModule {
    Shape shape = Shape::Cone;
    float angle = 25;    // cone half-angle, degrees, around the object's forward
    float radius = 0;    // start positions within this distance of the emitter
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient gradient;  // multiplies the start colour
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    float start = 1;  // multiplier at birth
    float end = 0;    // multiplier at death
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;

  ParticleSystem() = default;
  // A clone starts stopped and empty with the same modules.
  ParticleSystem(const ParticleSystem& other);

  // Starts emitting from the start of a cycle (a playing system restarts its cycle; its
  // particles live on). Bursts at time 0 leave at the next step.
  void Play();
  // Stops emitting; with clear, the particles go too. OnStopped follows once none is left.
  void Stop(bool clear = false);
  void Clear();
  // Emits count particles now, playing or not.
  void Emit(int count);
  bool IsPlaying() const { return _playing; }
  bool IsEmitting() const { return _emitting; }
  // Emitting or with particles left.
  bool IsAlive() const { return _emitting || !_particles.empty(); }
  // Seconds into the current cycle.
  float CycleTime() const { return _time; }

  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  // Live particles. Valid until the next simulation step.
  const std::vector<Particle>& Particles() const { return _particles; }

  // Advances by dt seconds: age and move, die, emit.
  void Simulate(float dt);

  // Raised once each time the system has finished (after the stop action's receivers).
  Event<> OnStopped;

  void OnCreate() override;
  void Update() override;

 private:
  void Spawn(int count);
  void Finish();

  RandomSource _random;
  std::vector<Particle> _particles;
  float _time = 0;
  float _emitDebt = 0;  // fractional particles owed by the rate
  bool _playing = false;
  bool _emitting = false;
  bool _finishedReported = true;
  bool _startBurstsDue = false;
};

}  // namespace Platform
