/*
 * Connects the collider and rigidbody components and the global physics functions to the one
 * PhysicsWorld. Setters check and store a value in the component, then mark its record in the
 * world; the Bullet objects are rebuilt later, in the world's Refresh. A component's _impl points
 * to that record while it is registered, from OnEnable to OnDisable, and is null otherwise. Get()
 * creates the world on demand, while Existing() may return null and is used where there is no
 * reason to create one.
 */
#include "platform/Physics.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

using Detail::PhysicsWorld;

namespace {

// The finite test also refuses infinity, which the comparison alone would let through.
bool Positive(float v) { return std::isfinite(v) && v > 0; }
bool NonNegative(float v) { return std::isfinite(v) && v >= 0; }

void Refuse(const Component& c, std::string_view what, float value, std::string_view rule) {
  Log::Error(fmt::format("[Physics] {} {} of '{}' refused: it must be {}.", what, value, c.Name(),
                         rule));
}

}  // namespace

// The result refers into contacts, or to a shared empty point when there are none, so don't keep
// it longer than the Collision. Of equally high points the first wins.
const ContactPoint& Collision::HighestContact() const {
  static const ContactPoint kNone{};
  if (contacts.empty()) return kNone;
  const ContactPoint* best = &contacts.front();
  for (const ContactPoint& c : contacts)
    if (c.point.y > best->point.y) best = &c;
  return *best;
}

// ---- Collider ----

Collider::Collider(const Collider& other)
    : Component(other),
      _isTrigger(other._isTrigger),
      _material(other._material),
      _center(other._center) {}

// Passing false puts off the rebuild of the body's shape to the next Refresh, since a rebuild here
// would run in the middle of destruction.
Collider::~Collider() {
  if (_impl)
    if (auto* world = PhysicsWorld::Existing()) world->RemoveCollider(this, false);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }

void Collider::OnDisable() {
  if (auto* world = PhysicsWorld::Existing()) world->RemoveCollider(this);
}

// Only marks the shape, so several edits in a row cost one rebuild. An unregistered collider needs
// no mark: its shape is built from the stored fields once it is enabled.
void Collider::ShapeChanged() {
  if (auto* world = PhysicsWorld::Existing()) world->ColliderChanged(this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  // Being a trigger changes where the collider stands (alone or in a body): re-register it.
  if (_impl) {
    // The new record gets a new id, so a pair that was already touching counts as new and can
    // report its enter again.
    PhysicsWorld::Get().RemoveCollider(this);
    PhysicsWorld::Get().AddCollider(this);
  }
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  _material = material;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
  _center = center;
  ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
  auto* world = PhysicsWorld::Existing();
  if (!world || !_impl) return nullptr;
  // Colliders join bodies only in Refresh; without it, one enabled just now would report no body.
  world->Refresh();
  return world->AttachedBody(this);
}

void SphereCollider::SetRadius(float radius) {
  if (!Positive(radius)) return Refuse(*this, "Radius", radius, "a finite number > 0");
  _radius = radius;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
  // One bad side refuses the whole size: (2, -1, 1) logs -1 and the old size stays.
  if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z))
    return Refuse(*this, "A side of size", std::min({size.x, size.y, size.z}), "a finite number > 0");
  _size = size;
  ShapeChanged();
}

// Null is accepted: the collider then gets an empty shape and touches nothing.
void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
  _mesh = std::move(mesh);
  ShapeChanged();
}

// ---- Rigidbody ----

Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      _mass(other._mass),
      _drag(other._drag),
      _angularDrag(other._angularDrag),
      _useGravity(other._useGravity),
      _isKinematic(other._isKinematic) {}

// _impl is already null if OnDisable ran or the world was dropped first, so the record is removed
// once at most.
Rigidbody::~Rigidbody() {
  if (_impl)
    if (auto* world = PhysicsWorld::Existing()) world->RemoveBody(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }

void Rigidbody::OnDisable() {
  if (auto* world = PhysicsWorld::Existing()) world->RemoveBody(this);
}

namespace {
// The rigid body is rebuilt at the next Refresh, which carries its current velocity over.
void Changed(Rigidbody* body) {
  if (auto* world = PhysicsWorld::Existing()) world->BodySettingsChanged(body);
}
}  // namespace

void Rigidbody::SetMass(float mass) {
  // Zero is refused because Bullet takes a mass of 0 to mean an immovable body.
  if (!Positive(mass)) return Refuse(*this, "Mass", mass, "a finite number > 0");
  _mass = mass;
  Changed(this);
}

void Rigidbody::SetDrag(float drag) {
  if (!NonNegative(drag)) return Refuse(*this, "Drag", drag, "a finite number >= 0");
  _drag = drag;
  Changed(this);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!NonNegative(drag)) return Refuse(*this, "Angular drag", drag, "a finite number >= 0");
  _angularDrag = drag;
  Changed(this);
}

void Rigidbody::SetUseGravity(bool use) {
  _useGravity = use;
  Changed(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  _isKinematic = kinematic;
  Changed(this);
}

Vector3 Rigidbody::Velocity() const {
  auto* world = PhysicsWorld::Existing();
  return world ? world->BodyVelocity(this) : _pendingVelocity;
}

// Before registration the velocity waits in the component; the world uses the same field until the
// rigid body exists. Refresh then hands it to the new body and clears it.
void Rigidbody::SetVelocity(Vector3 velocity) {
  if (_impl) return PhysicsWorld::Get().SetBodyVelocity(this, velocity);
  _pendingVelocity = velocity;
}

Vector3 Rigidbody::AngularVelocity() const {
  auto* world = PhysicsWorld::Existing();
  return world ? world->BodyAngularVelocity(this) : _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
  if (_impl) return PhysicsWorld::Get().SetBodyAngularVelocity(this, velocity);
  _pendingAngularVelocity = velocity;
}

Vector3 Rigidbody::Position() const { return Owner() ? Owner()->Transform().Position() : Vector3{}; }

void Rigidbody::SetPosition(Vector3 position) {
  // The world moves the transform and the rigid body together, so the next step sees no difference
  // to correct.
  if (_impl) return PhysicsWorld::Get().SetBodyPosition(this, position);
  if (Owner()) Owner()->Transform().SetPosition(position);
}

// Unlike a velocity, a force on an unregistered body is dropped, not kept for later.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (_impl) PhysicsWorld::Get().AddForce(this, force, mode, false);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (_impl) PhysicsWorld::Get().AddForce(this, torque, mode, true);
}

bool Rigidbody::IsSleeping() const {
  auto* world = PhysicsWorld::Existing();
  return world && world->IsSleeping(this);
}

void Rigidbody::WakeUp() {
  if (auto* world = PhysicsWorld::Existing()) world->WakeUp(this);
}

// ---- Physics ----

namespace Physics {

namespace {
Vector3 g_gravity{0, -9.81f, 0};
// True means the two layers pass through each other. The matrix is kept symmetric.
bool g_ignore[SceneObject::kLayerCount][SceneObject::kLayerCount] = {};
bool ValidLayer(int layer) { return layer >= 0 && layer < SceneObject::kLayerCount; }
}  // namespace

}  // namespace Physics

namespace Detail {
// The layer matrix lives with the Physics functions; the world reads it through LayerMask.
void SetLayerMaskRow(int layer, std::uint32_t mask);
}  // namespace Detail

namespace Physics {

Vector3 Gravity() { return g_gravity; }

void SetGravity(Vector3 gravity) {
  // Kept here too, because a world created later reads Gravity() in its constructor.
  g_gravity = gravity;
  PhysicsWorld::Get().SetGravity(gravity);
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Error(fmt::format("[Physics] IgnoreLayerCollision({}, {}) refused: layers are 0 to {}.",
                           a, b, SceneObject::kLayerCount - 1));
    return;
  }
  g_ignore[a][b] = g_ignore[b][a] = ignore;
  // The broadphase tests the masks of both sides, so both rows are rebuilt. Ignoring 0 and 2
  // clears bit 2 in row 0 and bit 0 in row 2.
  for (int layer : {a, b}) {
    std::uint32_t mask = 0;
    for (int other = 0; other < SceneObject::kLayerCount; ++other)
      if (!g_ignore[layer][other]) mask |= 1u << other;
    Detail::SetLayerMaskRow(layer, mask);
  }
  // Existing objects get their new masks at the next Refresh; a world created later reads them as
  // it adds objects.
  if (auto* world = PhysicsWorld::Existing()) world->LayerMatrixChanged();
}

bool GetIgnoreLayerCollision(int a, int b) {
  return ValidLayer(a) && ValidLayer(b) && g_ignore[a][b];
}

void SetCollidersEnabled(SceneObject* root, bool enabled) {
  if (!root) return;
  for (Collider* c : root->GetComponentsInChildren<Collider>(true)) c->SetEnabled(enabled);
}

// Triggers are not hit. A zero direction or a maxDistance that is not above 0 returns false and
// leaves hit unchanged.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
             std::uint32_t layerMask) {
  return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask);
}

// Runs a single step of this length, callbacks included, before returning; zero, negative or NaN
// does nothing.
void Simulate(double seconds) { PhysicsWorld::Get().Step(seconds); }

std::int64_t StepCount() {
  auto* world = PhysicsWorld::Existing();
  return world ? world->StepCount() : 0;
}

#ifdef PARVENZA_TEST_HOOKS
void ResetForTests() {
  // Dropping the world clears _impl in the components that remain, so they don't reach freed
  // records. They register again only when next enabled.
  PhysicsWorld::Drop();
  g_gravity = {0, -9.81f, 0};
  for (auto& row : g_ignore)
    for (bool& cell : row) cell = false;
  for (int layer = 0; layer < SceneObject::kLayerCount; ++layer)
    Detail::SetLayerMaskRow(layer, 0xFFFFFFFFu);
}
#endif

}  // namespace Physics

}  // namespace Platform
