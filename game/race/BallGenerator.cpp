/*
 * Builds ball templates, copies them into play for racers and removes balls that are finished. A
 * request for a ball asks the template source first and falls back to a default template, built on
 * demand from the shared config. Each new ball is recorded in a list that the per-frame update
 * scans for balls that fell too low or lay still too long. The list holds handles, so balls
 * destroyed elsewhere are noticed and dropped.
 */
#include "game/race/BallGenerator.h"

#include <algorithm>

#include "game/presentation/CharacterAnimator.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/TrailRenderer.h"

namespace Parvenza::Ball {

PLATFORM_REGISTER_COMPONENT(BallGenerator, "Parvenza.Ball.BallGenerator");

namespace {

// Builds a one-shot effect that stays quiet until BallEntity plays it.
Platform::ParticleSystem* AddPuff(Platform::SceneObject* parent, const char* name, int count, float speed,
                                  Platform::Color color) {
  auto* object = Platform::SceneObject::Create(name, parent);
  auto* fx = object->AddComponent<Platform::ParticleSystem>();
  fx->main.loop = false;
  fx->main.playOnAwake = false;
  fx->main.duration = 0.3f;
  fx->main.startLifetime = 0.4f;
  fx->main.startSpeed = speed;
  fx->main.startSize = 0.05f;
  fx->main.startColor = color;
  fx->emission.rateOverTime = 0;
  // With a rate of 0, the whole puff comes from this single burst of `count` particles at time 0.
  fx->emission.bursts = {{0, count}};
  fx->shape.shape = Platform::ParticleSystem::Shape::Sphere;
  return fx;
}

Platform::SceneObject* AddTrail(Platform::SceneObject* parent, const char* name, Platform::Color color, float width) {
  auto* object = Platform::SceneObject::Create(name, parent);
  auto* trail = object->AddComponent<Platform::TrailRenderer>();
  trail->time = 0.5f;
  trail->startWidth = width;
  trail->SetSharedMaterial(std::make_shared<Platform::Material>("Unlit", color));
  return object;
}

void SetLayerOfTree(Platform::SceneObject* root, int layer) {
  root->SetLayer(layer);
  // Walks a copy of the child list, so the loop does not depend on the list staying unchanged.
  for (Platform::SceneObject* child : std::vector<Platform::SceneObject*>(root->Children()))
    SetLayerOfTree(child, layer);
}

}  // namespace

void BallGenerator::OnCreate() { Platform::Physics::IgnoreLayerCollision(BallConfig::kBallLayer, BallConfig::kBallLayer); }

void BallGenerator::OnDestroy() {
  if (_defaultTemplate) Platform::Destroy(_defaultTemplate.Get());
}

// Drops the default template too, as it was built from the old config; the next DefaultTemplate
// call rebuilds it. Balls already in play keep the config they hold, but Update applies the new
// kill height to them. A null config makes Config load the asset on its next call.
void BallGenerator::SetConfig(std::shared_ptr<const BallConfig> config) {
  _config = std::move(config);
  if (_defaultTemplate) Platform::Destroy(_defaultTemplate.Get());
  _defaultTemplate = nullptr;
}

const BallConfig& BallGenerator::Config() {
  if (!_config) _config = BallConfig::Load();
  return *_config;
}

Platform::SceneObject* BallGenerator::BuildTemplate(const BallConfig::BallShape& shape,
                                                    std::shared_ptr<const BallConfig> config) {
  auto* root = Platform::SceneObject::CreateTemplate("Ball");
  root->AddComponent<Platform::SphereCollider>(shape.radius)->SetMaterial(shape.surface);
  auto* body = root->AddComponent<Platform::Rigidbody>();
  body->SetMass(shape.mass);
  body->SetDrag(shape.drag);
  auto* mesh = Platform::SceneObject::Create("Mesh", root);
  mesh->AddComponent<Platform::MeshFilter>(Platform::Mesh::Sphere(shape.radius, 12, 6));
  mesh->AddComponent<Platform::MeshRenderer>(std::make_shared<Platform::Material>("Lit", shape.color));
  BallEntity* ball = MakeRaceBall(root, std::move(config));
  // Trail widths follow the radius: at 0.1 the special one starts 0.15 wide, the ordinary one 0.1.
  ball->_trails[0] = AddTrail(root, "SpecialTrail", Platform::Color{1, 0.8f, 0.1f, 1}, shape.radius * 1.5f);
  ball->_trails[1] = AddTrail(root, "Trail", Platform::Color{1, 1, 1, 0.6f}, shape.radius);
  // Comes last so that the mesh, effects and trails added above are all moved to the ball layer.
  SetLayerOfTree(root, BallConfig::kBallLayer);
  return root;
}

BallEntity* BallGenerator::MakeRaceBall(Platform::SceneObject* root, std::shared_ptr<const BallConfig> config) {
  // An existing BallEntity is returned untouched, and the `config` passed in is then ignored.
  if (auto* existing = root->GetComponent<BallEntity>()) return existing;
  auto* ball = root->AddComponent<BallEntity>();
  ball->ballConfig = std::move(config);
  ball->_onHit = AddPuff(root, "HitFx", 8, 1.5f, Platform::Color::White());
  ball->_onGroundHit = AddPuff(root, "GroundHitFx", 12, 0.8f, Platform::Color{0.55f, 0.45f, 0.3f, 1});
  return ball;
}

const Platform::SceneObject& BallGenerator::DefaultTemplate() {
  if (!_defaultTemplate) {
    // Called for its side effect: it fills `_config`, which the next line dereferences.
    Config();
    _defaultTemplate = BuildTemplate(_config->defaultBall, _config);
  }
  return *_defaultTemplate;
}

// The result belongs to the scene and this generator, which may destroy it in Update or
// CleanAllBalls; callers should not keep the raw pointer for long.
BallEntity* BallGenerator::CreateBall(Platform::SceneObject* character, Platform::Vector3 position) {
  if (!character) return nullptr;
  auto* animator = character->GetComponentInChildren<Animations::CharacterAnimator>(true);
  if (!animator) return nullptr;
  const Platform::SceneObject* original = _templateSource ? _templateSource(*animator) : nullptr;
  // Everything after this relies on a BallEntity, so a template without one is reported and
  // replaced rather than copied.
  if (original && !original->GetComponent<BallEntity>()) {
    Platform::Log::Error("BallGenerator: the ball template \"" + original->Name() +
                         "\" has no BallEntity; the default ball is used");
    original = nullptr;
  }
  if (!original) original = &DefaultTemplate();
  Platform::SceneObject* object = Platform::Instantiate(*original);
  // A template from the source may sit on another layer; its copy must be on the ball layer to
  // ignore other balls and be skipped by the ground ray.
  SetLayerOfTree(object, BallConfig::kBallLayer);
  object->Transform().SetPosition(position);
  auto* ball = object->GetComponent<BallEntity>();
  // Covers templates whose BallEntity was made without a config.
  if (!ball->ballConfig) ball->ballConfig = _config ? _config : BallConfig::Load();
  _allBalls.emplace_back(ball);
  return ball;
}

void BallGenerator::CleanAllBalls() {
  for (const Made& made : _allBalls)
    if (made.ball) Platform::Destroy(made.ball->Owner());
  _allBalls.clear();
}

std::vector<BallEntity*> BallGenerator::Balls() const {
  std::vector<BallEntity*> balls;
  for (const Made& made : _allBalls)
    if (made.ball) balls.push_back(made.ball.Get());
  return balls;
}

void BallGenerator::Update() {
  const float killHeight = Config().killHeight;
  const double now = Platform::Time::Time();
  // The predicate also does the work: it updates the rest timer and destroys the ball in the same
  // pass that drops its entry.
  std::erase_if(_allBalls, [&](Made& made) {
    BallEntity* ball = made.ball.Get();
    if (!ball) return true;
    // Applies in every status, so holed balls falling through the cup end here too.
    bool out = ball->Transform().Position().y < killHeight;
    // A miss at rest: shot, not holed, still. A holed ball is the referee's to see.
    const Platform::Rigidbody* body = ball->Body();
    // Requiring a ground contact first keeps a slow moment in the air from counting as rest.
    const bool resting = ball->CurrentStatus() == BallEntity::Status::IN_AIR && body &&
                         body->Velocity().Magnitude() < kRestSpeed && !ball->HitOnce();
    if (!resting) {
      // Any movement restarts the count. A ball still since 10.0 s goes at 12.0 s, but if it stirs
      // at 11.5 s it needs two more seconds from when it next lies still.
      made.restSince = -1;
    } else if (made.restSince < 0) {
      made.restSince = now;
    } else if (now - made.restSince >= kRestSeconds) {
      out = true;
    }
    if (out) Platform::Destroy(ball->Owner());
    return out;
  });
}

}  // namespace Parvenza::Ball
