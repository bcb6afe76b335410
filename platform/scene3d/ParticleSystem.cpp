/*
 * Steps particles through time: Simulate ages and removes the live ones, emits new ones through
 * Spawn, and calls Finish once emission is over and the list is empty. Play resets the clock and
 * the owed fraction but keeps living particles. _emitting says whether the emission schedule still
 * runs, while _playing stays set until Finish. _finishedReported limits the end to one report per
 * run; it starts true, so until Play or Emit clears it there is nothing to report.
 */
#include "platform/scene3d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/engine/EngineCore.h"

namespace Platform {

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  if (t >= keys.back().time) return keys.back().color;
  // Keys must be in ascending time. For keys at 0 and 0.5, t = 0.25 gives u = 0.5, halfway between
  // the two colours.
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    if (t > b.time) continue;
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1;
    return {a.color.r + (b.color.r - a.color.r) * u, a.color.g + (b.color.g - a.color.g) * u,
            a.color.b + (b.color.b - a.color.b) * u, a.color.a + (b.color.a - a.color.a) * u};
  }
  return keys.back().color;
}

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      main(other.main),
      emission(other.emission),
      shape(other.shape),
      colorOverLifetime(other.colorOverLifetime),
      sizeOverLifetime(other.sizeOverLifetime) {}

void ParticleSystem::OnCreate() {
  if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
  // Each play deals from the engine's seeded source, so a seeded run repeats its effects.
  _random.Reseed(Random::Source().Next());
  _playing = _emitting = true;
  _finishedReported = false;
  _time = 0;
  _emitDebt = 0;
  // Bursts at time 0 go out at the first step, from where the emitter stands by then (an
  // effect is often made, then placed, then played within one frame).
  _startBurstsDue = true;
}

void ParticleSystem::Stop(bool clear) {
  _emitting = false;
  if (clear) _particles.clear();
  if (_particles.empty()) Finish();
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  // Reseeds only when idle, so extra particles during a run do not restart its random sequence.
  if (!_playing) _random.Reseed(Random::Source().Next());
  _finishedReported = false;
  Spawn(count);
}

void ParticleSystem::Spawn(int count) {
  const Platform::Transform& t = Owner()->Transform();
  const Vector3 origin = t.Position();
  const Quaternion rotation = t.Rotation();
  // Particles over the limit are dropped, not kept for later: with 995 of 1000 alive, a burst of
  // 12 adds 5.
  const int room = std::max(0, main.maxParticles - static_cast<int>(_particles.size()));
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) {
    // A direction in the shape, in the emitter's space (forward = +z).
    Vector3 dir = Vector3::Forward();
    if (shape.shape == Shape::Sphere) {
      // An even z with an even angle spreads directions evenly over the sphere.
      float z = _random.Range(-1.0f, 1.0f), a = _random.Range(0.0f, 6.2831853f);
      float r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {r * std::cos(a), r * std::sin(a), z};
    } else if (shape.shape == Shape::Cone) {
      // Uniform over the cap of the cone's half-angle.
      float cosMax = std::cos(std::clamp(shape.angle, 0.0f, 90.0f) * kDegToRad);
      // At 25 degrees z runs from about 0.906 to 1; at 90 the cap is a half sphere.
      float z = _random.Range(cosMax, 1.0f), a = _random.Range(0.0f, 6.2831853f);
      float r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {r * std::cos(a), r * std::sin(a), z};
    }
    Particle p;
    Vector3 worldDir = rotation * dir;
    p.position = origin + worldDir * (shape.radius * _random.Range(0.0f, 1.0f));
    float speed = main.startSpeed + main.startSpeedRange * _random.Range(-1.0f, 1.0f);
    p.velocity = worldDir * speed;
    p.startColor = p.color = main.startColor;
    p.startSize = p.size = main.startSize;
    // Simulate divides by the lifetime, so it must not be 0.
    p.lifetime = std::max(1e-4f, main.startLifetime);
    _particles.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  // Written this way round so that NaN is rejected along with zero and negative steps.
  if (!(dt > 0)) return;
  // These go out before ageing and so move during this step, while particles emitted in part 2
  // wait for the next.
  if (_startBurstsDue && _emitting) {
    for (const Burst& b : emission.bursts)
      if (b.time <= 0) Spawn(b.count);
  }
  _startBurstsDue = false;
  // 1. Age, move, die.
  const Vector3 gravity = Physics::Gravity() * main.gravityModifier;
  for (Particle& p : _particles) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    float life = std::min(p.age / p.lifetime, 1.0f);
    if (colorOverLifetime.enabled) {
      // Scaled from startColor rather than the last colour, so the factors do not pile up over the
      // steps.
      Color k = colorOverLifetime.gradient.Evaluate(life);
      p.color = {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
    }
    if (sizeOverLifetime.enabled)
      p.size = p.startSize * (sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * life);
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

  // 2. Emit: the rate, and bursts whose time this step passes (each cycle when looping).
  if (_emitting) {
    float before = _time;
    _time += dt;
    float duration = std::max(1e-4f, main.duration);
    float end = main.loop ? _time : std::min(_time, duration);
    // Without looping, only time up to duration counts: with duration 1 and rate 10, a step from
    // 0.95 to 1.05 owes 0.5. The inner min keeps the time span from going negative if duration is
    // shortened during play.
    _emitDebt += emission.rateOverTime * (end - std::min(before, end));
    // The small slack keeps float rounding from owing a particle one step late.
    int due = static_cast<int>(_emitDebt + 1e-4f);
    _emitDebt -= due;
    Spawn(due);
    for (const Burst& b : emission.bursts) {
      if (b.time <= 0 && !main.loop) continue;  // sent at the first step
      int firstCycle = static_cast<int>(std::floor(before / duration));
      int lastCycle = main.loop ? static_cast<int>(std::floor(_time / duration)) : 0;
      for (int c = firstCycle; c <= lastCycle; ++c) {
        float at = c * duration + b.time;
        // Open at the start and closed at the end, so a burst on a step's boundary goes out once.
        // Looping with duration 1, a step from 0.95 to 1.05 sends cycle 1's burst of time 0; cycle
        // 0's went out at the first step.
        if (at > before && at <= _time && (b.time > 0 || c > 0)) Spawn(b.count);
      }
    }
    if (!main.loop && _time >= duration) _emitting = false;
  }

  // 3. Finished: emission over and the last particle gone.
  if (!_emitting && _particles.empty() && !_finishedReported) Finish();
}

void ParticleSystem::Finish() {
  if (_finishedReported) return;
  // Set before the actions run, so a receiver that calls Stop does not get in here again, and one
  // that calls Play keeps its restart.
  _finishedReported = true;
  _playing = false;
  switch (main.stopAction) {
    case ParticleStopAction::None: break;
    case ParticleStopAction::Disable: Owner()->SetActive(false); break;
    case ParticleStopAction::Destroy: Platform::Destroy(Owner()); break;
    case ParticleStopAction::Callback: {
      std::vector<Component*> components = Owner()->Components();
      for (Component* c : components) {
        auto* receiver = dynamic_cast<IParticleSystemStoppedReceiver*>(c);
        if (receiver && c->IsActiveAndEnabled())
          Detail::Core().Invoke(c, "OnParticleSystemStopped", [&] { receiver->OnParticleSystemStopped(); });
      }
      break;
    }
  }
  OnStopped.Invoke();
}

void ParticleSystem::Update() { Simulate(static_cast<float>(Time::DeltaTime())); }

}  // namespace Platform
