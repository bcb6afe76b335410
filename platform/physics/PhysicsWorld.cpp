#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/engine/EngineCore.h"
#include "platform/scene3d/Mesh.h"

namespace Platform::Detail {

namespace {

// Resting bodies sleep after this long below these speeds. Lower than Bullet's defaults
// (0.8 m/s, 1 rad/s), which put a slowly rolling ball to sleep on a gentle slope.
constexpr float kSleepLinear = 0.02f;
constexpr float kSleepAngular = 0.05f;

// Surfaces closer than this touch (metres); resting contacts hover within a few millimetres.
constexpr float kTouchDistance = 0.01f;

// userIndex of a Bullet object: which kind of owner its user pointer is.
constexpr int kStandaloneCollider = 1;
constexpr int kBodyObject = 2;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {static_cast<float>(v.x()), static_cast<float>(v.y()),
                                             static_cast<float>(v.z())}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}
btTransform MakeTransform(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

std::uint32_t g_layerMasks[SceneObject::kLayerCount];
bool g_layerMasksReady = false;

void ResetLayerMasks() {
  for (auto& m : g_layerMasks) m = 0xFFFFFFFFu;
  g_layerMasksReady = true;
}

PhysicsWorld* g_world = nullptr;

}  // namespace


void SetLayerMaskRow(int layer, std::uint32_t mask) {
  if (!g_layerMasksReady) ResetLayerMasks();
  g_layerMasks[layer] = mask;
}

std::uint32_t LayerMask(int layer) {
  if (!g_layerMasksReady) ResetLayerMasks();
  return g_layerMasks[std::clamp(layer, 0, SceneObject::kLayerCount - 1)];
}

// ---- the per-component records ----

struct ColliderImpl {
  Collider* collider = nullptr;
  std::uint64_t id = 0;  // creation order: pair keys and event order follow it
  std::unique_ptr<btCollisionShape> shape;
  // A mesh shape's own copy of the triangles (Bullet keeps pointers into them).
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionObject> object;  // standalone: static collider or trigger
  BodyImpl* body = nullptr;                   // part of this body's shape
  int childIndex = -1;
  bool shapeDirty = true;
  // Pose and scale last given to Bullet (standalone objects follow their transform).
  Vector3 syncedPosition;
  Quaternion syncedRotation;
  Vector3 builtScale{0, 0, 0};
  float rollRadius = 0;  // a sphere's scaled radius (rolling friction's lever), else 0
};

struct BodyImpl {
  Rigidbody* body = nullptr;
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderImpl*> colliders;  // the shape's parts, in collider order
  bool shapeDirty = true;
  bool inWorld = false;
  Vector3 writtenPosition;  // the pose written to the transform after the last step
  Quaternion writtenRotation;
};

ColliderImpl* PartOf(const btCollisionObject* object, int childIndex);

namespace {

// Two surfaces combine as a designer expects of a ball on grass: friction by the average, the
// bounce and the rolling resistance by the larger of the two, so that a ball template's
// material decides how it bounces on any ground. (Bullet's own rule multiplies, which makes
// every bounce on a surface of bounciness 0 dead.) Each part of a compound keeps its own.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                      const btCollisionObjectWrapper* wrap1, int, int index1) {
  ColliderImpl* a = PartOf(wrap0->getCollisionObject(), index0);
  ColliderImpl* b = PartOf(wrap1->getCollisionObject(), index1);
  if (!a || !b) return false;
  const PhysicsMaterial& ma = a->collider->Material();
  const PhysicsMaterial& mb = b->collider->Material();
  point.m_combinedFriction = (ma.friction + mb.friction) * 0.5f;
  point.m_combinedRestitution = std::max(ma.bounciness, mb.bounciness);
  // Rolling resistance is ours (PhysicsWorld::ApplyRollingResistance), not Bullet's.
  point.m_combinedRollingFriction = 0;
  point.m_combinedSpinningFriction = 0;
  return true;
}

constexpr int kMaterialCallbackFlag = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;

}  // namespace

// A sphere touching a surface this step (PhysicsWorld::ApplyRollingResistance).
struct PhysicsWorld::RollingContact {
  BodyImpl* body;
  float friction;           // the larger rollingFriction of the two sides
  float press;              // m/s^2 of gravity along the normal into the surface
  btVector3 normal;         // unit, from the surface towards the ball
  btVector3 surfaceVelocity;  // the surface's velocity at the contact
  float radius;
};

// One contact point of a pair, as seen from a (points on b, normals towards a).
struct PhysicsWorld::PointRecord {
  std::uint64_t key;
  ColliderImpl* a;
  ColliderImpl* b;
  ContactPoint onA;
};

// The broadphase's layer test, and no pair of two objects that cannot move each other (static or
// kinematic on both sides) unless one is a trigger: such a pair has no contact response and no
// collision is reported for it, yet a kinematic racer standing on the course's mesh cost a
// narrowphase pass over the mesh's triangles every step.
struct MovingPairsOnly final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
      return false;
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (!objectA || !objectB) return true;
    const bool trigger =
        ((objectA->getCollisionFlags() | objectB->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    return trigger || !objectA->isStaticOrKinematicObject() || !objectB->isStaticOrKinematicObject();
  }
};

struct PhysicsWorld::Bullet {
  MovingPairsOnly filter;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

// ---- world ----

PhysicsWorld& PhysicsWorld::Get() {
  if (!g_world) g_world = new PhysicsWorld();
  return *g_world;
}

PhysicsWorld* PhysicsWorld::Existing() { return g_world; }

void PhysicsWorld::Drop() {
  delete g_world;
  g_world = nullptr;
}

PhysicsWorld::PhysicsWorld() : _bullet(std::make_unique<Bullet>()), _gravity(Physics::Gravity()) {
  _bullet->world.setGravity(ToBt(_gravity));
  // Static objects' boxes are refreshed when they move (in Step), not every step.
  _bullet->world.setForceUpdateAllAabbs(false);
  _bullet->world.getPairCache()->setOverlapFilterCallback(&_bullet->filter);
  gContactAddedCallback = CombineMaterials;
}

PhysicsWorld::~PhysicsWorld() {
  // Components outliving the world (a reset while objects remain) must not reach it.
  for (ColliderImpl* c : _colliders) {
    if (c->object) _bullet->world.removeCollisionObject(c->object.get());
    c->collider->_impl = nullptr;
    delete c;
  }
  for (BodyImpl* b : _bodies) {
    if (b->inWorld) _bullet->world.removeRigidBody(b->rigid.get());
    b->body->_impl = nullptr;
    delete b;
  }
}

void PhysicsWorld::AddCollider(Collider* collider) {
  if (collider->_impl) return;
  auto* impl = new ColliderImpl();
  impl->collider = collider;
  impl->id = _nextId++;
  collider->_impl = impl;
  _colliders.push_back(impl);
  _structureDirty = true;
}

namespace {
void RemoveStandalone(btDiscreteDynamicsWorld& world, ColliderImpl* c) {
  if (!c->object) return;
  world.removeCollisionObject(c->object.get());
  c->object.reset();
}
void DetachFromBody(ColliderImpl* c) {
  if (!c->body) return;
  auto& parts = c->body->colliders;
  parts.erase(std::remove(parts.begin(), parts.end(), c), parts.end());
  c->body->shapeDirty = true;
  c->body = nullptr;
}
}  // namespace

void PhysicsWorld::RemoveCollider(Collider* collider, bool immediate) {
  ColliderImpl* impl = collider->_impl;
  if (!impl) return;
  RemoveStandalone(_bullet->world, impl);
  BodyImpl* body = impl->body;
  DetachFromBody(impl);
  _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), impl), _colliders.end());
  collider->_impl = nullptr;
  delete impl;
  // The body's shape loses the part at once: a collider switched off in a callback must not
  // touch anything in the rest of the step.
  if (body) {
    _structureDirty = true;
    if (immediate) Refresh();
  }
}

void PhysicsWorld::ColliderChanged(Collider* collider) {
  if (!collider->_impl) return;
  collider->_impl->shapeDirty = true;
  _structureDirty = true;
}

void PhysicsWorld::AddBody(Rigidbody* body) {
  if (body->_impl) return;
  auto* impl = new BodyImpl();
  impl->body = body;
  body->_impl = impl;
  _bodies.push_back(impl);
  _structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* body) {
  BodyImpl* impl = body->_impl;
  if (!impl) return;
  if (impl->inWorld) _bullet->world.removeRigidBody(impl->rigid.get());
  for (ColliderImpl* c : impl->colliders) c->body = nullptr;
  _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), impl), _bodies.end());
  body->_impl = nullptr;
  delete impl;
  _structureDirty = true;  // its colliders become static (or join a body above)
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* body) {
  if (!body->_impl) return;
  body->_impl->shapeDirty = true;
  _structureDirty = true;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
  _gravity = gravity;
  _bullet->world.setGravity(ToBt(gravity));
  for (BodyImpl* b : _bodies)
    if (b->rigid && b->body->UseGravity()) b->rigid->setGravity(ToBt(gravity));
}

void PhysicsWorld::LayerMatrixChanged() { _filtersDirty = true; }

// ---- structure ----

namespace {

// The shape of one collider at its object's scale (mesh shapes keep their arrays in `c`).
std::unique_ptr<btCollisionShape> BuildShape(ColliderImpl* c, Vector3 scale, bool forDynamic) {
  Collider* collider = c->collider;
  c->rollRadius = 0;
  if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
    c->rollRadius = sphere->Radius() * MaxAbs(scale);
    return std::make_unique<btSphereShape>(c->rollRadius);
  }
  if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
    Vector3 half = Vector3::Scale(box->Size(), scale) * 0.5f;
    return std::make_unique<btBoxShape>(
        btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
  }
  if (auto* meshCollider = dynamic_cast<MeshCollider*>(collider)) {
    const Mesh* mesh = meshCollider->SharedMesh().get();
    if (!mesh || mesh->TriangleCount() == 0 || !mesh->IsValid()) {
      Log::Warning(fmt::format("[Physics] Mesh collider of '{}' has no valid mesh: it touches "
                               "nothing until one is set.",
                               collider->Name()));
      return std::make_unique<btEmptyShape>();
    }
    if (forDynamic) {
      auto hull = std::make_unique<btConvexHullShape>();
      for (Vector3 v : mesh->vertices) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
      hull->recalcLocalAabb();
      return hull;
    }
    c->meshVertices.clear();
    c->meshVertices.reserve(mesh->vertices.size() * 3);
    for (Vector3 v : mesh->vertices) {
      Vector3 s = Vector3::Scale(v, scale);
      c->meshVertices.insert(c->meshVertices.end(), {s.x, s.y, s.z});
    }
    c->meshIndices.assign(mesh->triangles.begin(), mesh->triangles.end());
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->TriangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(c->meshIndices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(c->meshVertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = sizeof(btScalar) == sizeof(double) ? PHY_DOUBLE : PHY_FLOAT;
    c->meshArray = std::make_unique<btTriangleIndexVertexArray>();
    c->meshArray->addIndexedMesh(part, PHY_INTEGER);
    return std::make_unique<btBvhTriangleMeshShape>(c->meshArray.get(), true);
  }
  return std::make_unique<btEmptyShape>();
}

// The world pose of a collider's shape: its object's pose with the centre offset.
void ShapePose(const Collider* collider, Vector3& position, Quaternion& rotation) {
  const Transform& t = collider->Owner()->Transform();
  position = t.TransformPoint(collider->Center());
  rotation = t.Rotation();
}

void ApplyMaterial(btCollisionObject* object, const PhysicsMaterial& m) {
  object->setFriction(m.friction);
  object->setRestitution(m.bounciness);
  // Rolling resistance is ours (PhysicsWorld::ApplyRollingResistance), not Bullet's.
  object->setRollingFriction(0);
  object->setSpinningFriction(0);
}

Rigidbody* WantedBody(const Collider* collider) {
  if (collider->IsTrigger()) return nullptr;
  for (const SceneObject* o = collider->Owner(); o; o = o->Parent())
    if (auto* body = o->GetComponent<Rigidbody>())
      if (body->IsActiveAndEnabled()) return body;
  return nullptr;
}

}  // namespace

void PhysicsWorld::Refresh() {
  auto& world = _bullet->world;
  if (_seenHierarchy != Detail::g_hierarchyEpoch) {
    // An object changed parent: a collider may have joined or left a body.
    _seenHierarchy = Detail::g_hierarchyEpoch;
    _structureDirty = true;
  }
  if (_structureDirty) {
    _structureDirty = false;
    // 1. Each collider joins the body above it, or stands alone.
    for (ColliderImpl* c : _colliders) {
      Rigidbody* wanted = WantedBody(c->collider);
      BodyImpl* wantedImpl = wanted ? wanted->_impl : nullptr;
      if (c->body != wantedImpl) {
        DetachFromBody(c);
        if (wantedImpl) {
          RemoveStandalone(world, c);
          c->body = wantedImpl;
          // Parts keep collider order, so a rebuilt shape does not depend on switch history.
          auto& parts = wantedImpl->colliders;
          auto at = std::lower_bound(parts.begin(), parts.end(), c,
                                     [](ColliderImpl* a, ColliderImpl* b) { return a->id < b->id; });
          parts.insert(at, c);
          wantedImpl->shapeDirty = true;
        }
      }
      if (c->body) {
        if (c->shapeDirty) c->body->shapeDirty = true;
        continue;
      }
      // 2. Standalone: (re)build when new, edited or rescaled.
      Vector3 scale = c->collider->Owner()->Transform().LossyScale();
      if (c->object && !c->shapeDirty && scale == c->builtScale) continue;
      RemoveStandalone(world, c);
      c->shape = BuildShape(c, scale, false);
      c->builtScale = scale;
      c->shapeDirty = false;
      c->object = std::make_unique<btCollisionObject>();
      c->object->setCollisionShape(c->shape.get());
      int flags = btCollisionObject::CF_STATIC_OBJECT | kMaterialCallbackFlag;
      if (c->collider->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      c->object->setCollisionFlags(flags);
      c->object->setUserPointer(c);
      c->object->setUserIndex(kStandaloneCollider);
      ApplyMaterial(c->object.get(), c->collider->Material());
      ShapePose(c->collider, c->syncedPosition, c->syncedRotation);
      c->object->setWorldTransform(MakeTransform(c->syncedPosition, c->syncedRotation));
      int layer = c->collider->Owner()->Layer();
      world.addCollisionObject(c->object.get(), static_cast<int>(1u << layer),
                               static_cast<int>(LayerMask(layer)));
    }
    // 3. Bodies whose parts or settings changed get a new shape and mass.
    for (BodyImpl* b : _bodies) {
      if (!b->shapeDirty && b->rigid) continue;
      b->shapeDirty = false;
      Rigidbody* body = b->body;
      const Transform& t = body->Owner()->Transform();
      Vector3 scale = t.LossyScale();
      Vector3 velocity = b->rigid ? FromBt(b->rigid->getLinearVelocity()) : body->_pendingVelocity;
      Vector3 angular =
          b->rigid ? FromBt(b->rigid->getAngularVelocity()) : body->_pendingAngularVelocity;
      body->_pendingVelocity = body->_pendingAngularVelocity = Vector3::Zero();
      if (b->inWorld) {
        world.removeRigidBody(b->rigid.get());
        b->inWorld = false;
      }
      for (ColliderImpl* c : b->colliders) {
        c->shape = BuildShape(c, scale, true);
        c->shapeDirty = false;
      }
      // One centred part is used as it is (the common ball); others go into a compound.
      btCollisionShape* shape = &b->empty;
      b->compound.reset();
      if (b->colliders.size() == 1 && b->colliders[0]->collider->Owner() == body->Owner() &&
          b->colliders[0]->collider->Center() == Vector3::Zero()) {
        shape = b->colliders[0]->shape.get();
        b->colliders[0]->childIndex = -1;
      } else if (!b->colliders.empty()) {
        b->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b->colliders.size()));
        Quaternion bodyRotationInverse = t.Rotation().Inverse();
        for (std::size_t i = 0; i < b->colliders.size(); ++i) {
          ColliderImpl* c = b->colliders[i];
          Vector3 p;
          Quaternion q;
          ShapePose(c->collider, p, q);
          Vector3 local = bodyRotationInverse * (p - t.Position());
          b->compound->addChildShape(MakeTransform(local, bodyRotationInverse * q), c->shape.get());
          c->childIndex = static_cast<int>(i);
        }
        shape = b->compound.get();
      }
      bool kinematic = body->IsKinematic();
      float mass = kinematic ? 0.0f : body->Mass();
      btVector3 inertia(0, 0, 0);
      if (!kinematic && shape != &b->empty) shape->calculateLocalInertia(mass, inertia);
      if (!kinematic && shape == &b->empty) inertia = btVector3(0.4f * mass, 0.4f * mass, 0.4f * mass);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      const PhysicsMaterial material =
          b->colliders.empty() ? PhysicsMaterial{} : b->colliders[0]->collider->Material();
      info.m_friction = material.friction;
      info.m_restitution = material.bounciness;
      info.m_rollingFriction = 0;  // ours: ApplyRollingResistance
      info.m_spinningFriction = 0;
      info.m_linearSleepingThreshold = kSleepLinear;
      info.m_angularSleepingThreshold = kSleepAngular;
      info.m_startWorldTransform = MakeTransform(t.Position(), t.Rotation());
      b->rigid = std::make_unique<btRigidBody>(info);
      b->rigid->setUserPointer(b);
      b->rigid->setUserIndex(kBodyObject);
      b->rigid->setCollisionFlags(b->rigid->getCollisionFlags() | kMaterialCallbackFlag);
      if (kinematic) {
        b->rigid->setCollisionFlags(b->rigid->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        b->rigid->setActivationState(DISABLE_DEACTIVATION);
      } else {
        b->rigid->setLinearVelocity(ToBt(velocity));
        b->rigid->setAngularVelocity(ToBt(angular));
        // Fast balls are swept, so a shot cannot pass through a thin ground between two steps.
        if (auto* sphere = dynamic_cast<btSphereShape*>(shape)) {
          b->rigid->setCcdMotionThreshold(sphere->getRadius() * 0.5f);
          b->rigid->setCcdSweptSphereRadius(sphere->getRadius() * 0.9f);
        }
      }
      int layer = body->Owner()->Layer();
      // A body whose colliders are all off keeps moving and touches nothing.
      int mask = b->colliders.empty() ? 0 : static_cast<int>(LayerMask(layer));
      if (!body->UseGravity()) b->rigid->setFlags(b->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      world.addRigidBody(b->rigid.get(), static_cast<int>(1u << layer), mask);
      if (!body->UseGravity()) b->rigid->setGravity(btVector3(0, 0, 0));
      b->inWorld = true;
      b->writtenPosition = t.Position();
      b->writtenRotation = t.Rotation();
      _dampingStep = 0;  // recompute damping for the new body
    }
  }
  if (_filtersDirty) {
    _filtersDirty = false;
    auto refilter = [&](btCollisionObject* o, int layer, bool touchesNothing) {
      btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      if (!proxy) return;
      proxy->m_collisionFilterGroup = static_cast<int>(1u << layer);
      proxy->m_collisionFilterMask = touchesNothing ? 0 : static_cast<int>(LayerMask(layer));
      world.getPairCache()->cleanProxyFromPairs(proxy, &_bullet->dispatcher);
    };
    for (ColliderImpl* c : _colliders)
      if (c->object) refilter(c->object.get(), c->collider->Owner()->Layer(), false);
    for (BodyImpl* b : _bodies)
      if (b->inWorld) refilter(b->rigid.get(), b->body->Owner()->Layer(), b->colliders.empty());
  }
}

// ---- step ----

ColliderImpl* PartOf(const btCollisionObject* object, int childIndex) {
  if (object->getUserIndex() == kStandaloneCollider)
    return static_cast<ColliderImpl*>(object->getUserPointer());
  auto* body = static_cast<BodyImpl*>(object->getUserPointer());
  if (!body || body->colliders.empty()) return nullptr;
  if (body->compound && childIndex >= 0 && childIndex < static_cast<int>(body->colliders.size()))
    return body->colliders[childIndex];
  return body->colliders.front();
}

namespace {


std::uint64_t PairKey(std::uint64_t a, std::uint64_t b) { return (a << 32) | b; }

// One side of a pair, as events deliver it.
struct Side {
  Handle<Collider> collider;
  Handle<Rigidbody> body;
  Handle<SceneObject> receiver;  // the body's object, or the collider's when standalone
};

Side SideOf(ColliderImpl* c) {
  Side s;
  s.collider = c->collider;
  if (c->body) s.body = c->body->body;
  s.receiver = c->body ? c->body->body->Owner() : c->collider->Owner();
  return s;
}

template <class Call>
void Deliver(SceneObject* receiver, std::string_view callback, Call&& call) {
  if (!receiver || !receiver->ActiveInHierarchy()) return;
  std::vector<Component*> components = receiver->Components();  // callbacks may add some
  for (Component* c : components) {
    Handle<Component> alive(c);
    if (!alive || !c->IsActiveAndEnabled()) continue;
    Core().Invoke(c, callback, [&] { call(c); });
  }
}

}  // namespace

void PhysicsWorld::Step(double seconds) {
  if (!(seconds > 0)) return;
  Refresh();
  auto& world = _bullet->world;

  // Poses in: standalone colliders follow their transforms; bodies moved by code teleport.
  // Nothing moved since the last step (no transform written but ours): nothing to look at.
  const bool moved = _syncedTransforms != Detail::g_transformEpoch;
  for (ColliderImpl* c : _colliders) {
    if (!moved) break;
    if (!c->object) continue;
    Vector3 p;
    Quaternion q;
    ShapePose(c->collider, p, q);
    if (p == c->syncedPosition && q == c->syncedRotation) continue;
    c->syncedPosition = p;
    c->syncedRotation = q;
    c->object->setWorldTransform(MakeTransform(p, q));
    world.updateSingleAabb(c->object.get());
  }
  if (_dampingStep != seconds) {
    _dampingStep = seconds;
    for (BodyImpl* b : _bodies) {
      if (!b->rigid) continue;
      // Bullet scales velocity by (1 - d)^dt; drag asks for 1 / (1 + drag · dt) per step.
      auto damping = [&](float drag) {
        double perStep = 1.0 / (1.0 + drag * seconds);
        return static_cast<btScalar>(1.0 - std::pow(perStep, 1.0 / seconds));
      };
      b->rigid->setDamping(damping(b->body->Drag()), damping(b->body->AngularDrag()));
    }
  }
  for (BodyImpl* b : _bodies) {
    if (!moved) break;
    if (!b->inWorld) continue;
    const Transform& t = b->body->Owner()->Transform();
    Vector3 p = t.Position();
    Quaternion q = t.Rotation();
    if (p == b->writtenPosition && q == b->writtenRotation) continue;
    btTransform pose = MakeTransform(p, q);
    b->rigid->setWorldTransform(pose);
    if (!b->body->IsKinematic()) b->rigid->setInterpolationWorldTransform(pose);
    b->rigid->activate(true);
    b->writtenPosition = p;
    b->writtenRotation = q;
  }

  world.stepSimulation(static_cast<btScalar>(seconds), 0, static_cast<btScalar>(seconds));
  ++_steps;
  ApplyRollingResistance(seconds);

  // Poses out.
  for (BodyImpl* b : _bodies) {
    if (!b->inWorld || b->body->IsKinematic()) continue;
    const btTransform& pose = b->rigid->getWorldTransform();
    Transform& t = b->body->Owner()->Transform();
    t.SetPosition(FromBt(pose.getOrigin()));
    t.SetRotation(FromBt(pose.getRotation()));
    // Read back what the transform holds (it normalises), so an untouched body is not teleported.
    b->writtenPosition = t.Position();
    b->writtenRotation = t.Rotation();
  }
  _syncedTransforms = Detail::g_transformEpoch;

  // Contacts: every manifold with points within the touch distance is a touching pair; pairs
  // new since the last step are the enters. Keys order pairs by collider creation, so events come in a fixed order.
  _points.clear();
  const int manifolds = _bullet->dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = _bullet->dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Bullet keeps points a little apart (and swept balls add predicted points ahead of
      // them): only points within the touch distance count, so a pair starts touching when the
      // surfaces meet and a bounce that leaves ends it.
      if (pt.getDistance() > kTouchDistance) continue;
      ColliderImpl* a = PartOf(m->getBody0(), pt.m_index0);
      ColliderImpl* b = PartOf(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      ContactPoint onA{FromBt(pt.getPositionWorldOnB()), FromBt(pt.m_normalWorldOnB),
                       static_cast<float>(pt.getDistance())};
      if (a->id > b->id) {
        std::swap(a, b);
        onA = {FromBt(pt.getPositionWorldOnA()), -FromBt(pt.m_normalWorldOnB), onA.separation};
      }
      _points.push_back({PairKey(a->id, b->id), a, b, onA});
    }
  }
  // Pairs in key order (collider creation order), points of a pair in manifold order.
  std::stable_sort(_points.begin(), _points.end(),
                   [](const PointRecord& x, const PointRecord& y) { return x.key < y.key; });
  _touchingNext.clear();
  struct Enter {
    Side a, b;
    bool trigger;
    std::vector<ContactPoint> onA;
    Vector3 velocityA, velocityB;
  };
  std::vector<Enter> enters;
  for (std::size_t i = 0; i < _points.size();) {
    std::size_t end = i;
    while (end < _points.size() && _points[end].key == _points[i].key) ++end;
    const PointRecord& p = _points[i];
    _touchingNext.push_back(p.key);
    bool isNew = !std::binary_search(_touching.begin(), _touching.end(), p.key);
    bool triggerA = p.a->collider->IsTrigger(), triggerB = p.b->collider->IsTrigger();
    if (isNew && !(triggerA && triggerB)) {
      auto velocity = [](ColliderImpl* c) {
        return c->body && c->body->rigid ? FromBt(c->body->rigid->getLinearVelocity()) : Vector3{};
      };
      Enter e{SideOf(p.a), SideOf(p.b), triggerA || triggerB, {}, velocity(p.a), velocity(p.b)};
      for (std::size_t k = i; k < end; ++k) e.onA.push_back(_points[k].onA);
      enters.push_back(std::move(e));
    }
    i = end;
  }
  std::swap(_touching, _touchingNext);

  // Callbacks last: they may switch colliders off, destroy objects or add forces. A collider
  // switched off by an earlier callback of this step reports nothing more.
  for (Enter& e : enters) {
    auto live = [](const Side& s) { return s.collider && s.collider->IsActiveAndEnabled(); };
    if (!live(e.a) || !live(e.b)) continue;
    if (e.trigger) {
      Collider* otherOfA = e.b.collider.Get();
      Collider* otherOfB = e.a.collider.Get();
      Deliver(e.a.receiver.Get(), "OnTriggerEnter", [&](Component* c) { c->OnTriggerEnter(*otherOfA); });
      if (!live(e.a) || !live(e.b)) continue;
      Deliver(e.b.receiver.Get(), "OnTriggerEnter", [&](Component* c) { c->OnTriggerEnter(*otherOfB); });
      continue;
    }
    Collision forA;
    forA.collider = e.b.collider.Get();
    forA.rigidbody = e.b.body.Get();
    forA.sceneObject = forA.collider->Owner();
    forA.relativeVelocity = e.velocityB - e.velocityA;
    forA.contacts = e.onA;
    Deliver(e.a.receiver.Get(), "OnCollisionEnter", [&](Component* c) { c->OnCollisionEnter(forA); });
    if (!live(e.a) || !live(e.b)) continue;
    Collision forB;
    forB.collider = e.a.collider.Get();
    forB.rigidbody = e.a.body.Get();
    forB.sceneObject = forB.collider->Owner();
    forB.relativeVelocity = e.velocityA - e.velocityB;
    for (const ContactPoint& cp : e.onA) {
      // The same points seen from b: on a's surface, normal towards b.
      forB.contacts.push_back({cp.point + cp.normal * cp.separation, -cp.normal, cp.separation});
    }
    Deliver(e.b.receiver.Get(), "OnCollisionEnter", [&](Component* c) { c->OnCollisionEnter(forB); });
  }
}

// ---- rolling resistance ----

// Bullet's own rolling friction resists the spin about two fixed axes of the contact plane, each
// clamped on its own: a ball rolling off those axes loses the smaller part of its motion first
// and turns onto the nearest axis (8 degrees off the world's z axis, it ended 0.7 m off its line
// over 6 m). So the resistance is applied here, along the ball's own heading: after each step,
// a sphere touching a surface slows by rollingFriction · (the share of gravity pressing it onto
// that surface) · step, relative to that surface, and its spin follows, so a rolling ball keeps
// rolling. The spin about the surface's normal dies down at the same rate.

void PhysicsWorld::ApplyRollingResistance(double seconds) {
  _rolling.clear();
  const btVector3 gravity = ToBt(_gravity);
  const int manifolds = _bullet->dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = _bullet->dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kTouchDistance) continue;
      ColliderImpl* parts[2] = {PartOf(m->getBody0(), pt.m_index0), PartOf(m->getBody1(), pt.m_index1)};
      if (!parts[0] || !parts[1]) continue;
      for (int side = 0; side < 2; ++side) {
        ColliderImpl* ball = parts[side];
        ColliderImpl* other = parts[1 - side];
        if (ball->rollRadius <= 0 || !ball->body || !ball->body->rigid || ball->body->body->IsKinematic()) continue;
        if (other->collider->IsTrigger() || ball->collider->IsTrigger()) continue;
        if (!ball->body->rigid->isActive()) continue;
        const float friction =
            std::max(ball->collider->Material().rollingFriction, other->collider->Material().rollingFriction);
        if (friction <= 0) continue;
        // The manifold's normal points from body 1 towards body 0.
        const btVector3 normal = side == 0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
        const float press = static_cast<float>(-gravity.dot(normal));
        if (press <= 0) continue;  // a wall or a ceiling: nothing presses the ball onto it
        btVector3 surfaceVelocity(0, 0, 0);
        if (other->body && other->body->rigid) {
          const btRigidBody& o = *other->body->rigid;
          const btVector3& at = side == 0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
          surfaceVelocity = o.getVelocityInLocalPoint(at - o.getCenterOfMassPosition());
        }
        auto found = std::find_if(_rolling.begin(), _rolling.end(),
                                  [&](const RollingContact& r) { return r.body == ball->body; });
        RollingContact contact{ball->body, friction, press, normal, surfaceVelocity, ball->rollRadius};
        // The surface it rests on most is the one it rolls on.
        if (found == _rolling.end()) {
          _rolling.push_back(contact);
        } else if (press > found->press) {
          *found = contact;
        }
      }
    }
  }
  for (const RollingContact& r : _rolling) {
    btRigidBody& rigid = *r.body->rigid;
    const btVector3 relative = rigid.getLinearVelocity() - r.surfaceVelocity;
    const btVector3 normalPart = r.normal * relative.dot(r.normal);
    const btVector3 tangent = relative - normalPart;
    const btScalar speed = tangent.length();
    const btScalar slowing = r.friction * r.press * static_cast<btScalar>(seconds);
    const btScalar keep = speed > slowing ? 1 - slowing / speed : 0;
    rigid.setLinearVelocity(r.surfaceVelocity + normalPart + tangent * keep);
    const btVector3 spin = rigid.getAngularVelocity();
    const btScalar aboutNormal = spin.dot(r.normal);
    const btScalar spinSlowing = slowing / r.radius;
    const btScalar keptAboutNormal =
        std::fabs(aboutNormal) > spinSlowing ? aboutNormal - std::copysign(spinSlowing, aboutNormal) : 0;
    rigid.setAngularVelocity((spin - r.normal * aboutNormal) * keep + r.normal * keptAboutNormal);
  }
}

// ---- body access ----

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* body) const {
  const BodyImpl* b = body->_impl;
  if (!b || !b->rigid) return body->_pendingVelocity;
  return FromBt(b->rigid->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody* body, Vector3 velocity) {
  BodyImpl* b = body->_impl;
  if (!b || !b->rigid) {
    body->_pendingVelocity = velocity;
    return;
  }
  b->rigid->setLinearVelocity(ToBt(velocity));
  b->rigid->activate(true);
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody* body) const {
  const BodyImpl* b = body->_impl;
  if (!b || !b->rigid) return body->_pendingAngularVelocity;
  return FromBt(b->rigid->getAngularVelocity());
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody* body, Vector3 velocity) {
  BodyImpl* b = body->_impl;
  if (!b || !b->rigid) {
    body->_pendingAngularVelocity = velocity;
    return;
  }
  b->rigid->setAngularVelocity(ToBt(velocity));
  b->rigid->activate(true);
}

void PhysicsWorld::SetBodyPosition(Rigidbody* body, Vector3 position) {
  body->Owner()->Transform().SetPosition(position);
  BodyImpl* b = body->_impl;
  if (!b || !b->rigid) return;
  const Transform& t = body->Owner()->Transform();
  btTransform pose = MakeTransform(t.Position(), t.Rotation());
  b->rigid->setWorldTransform(pose);
  b->rigid->setInterpolationWorldTransform(pose);
  b->rigid->activate(true);
  b->writtenPosition = t.Position();
  b->writtenRotation = t.Rotation();
  if (!b->colliders.empty()) _bullet->world.updateSingleAabb(b->rigid.get());
}

void PhysicsWorld::AddForce(Rigidbody* body, Vector3 force, ForceMode mode, bool torque) {
  if (body->IsKinematic()) return;
  Refresh();  // a body enabled this frame is pushed before its first step
  BodyImpl* b = body->_impl;
  if (!b || !b->rigid) return;
  btRigidBody& r = *b->rigid;
  btVector3 f = ToBt(force);
  if (torque) {
    switch (mode) {
      case ForceMode::Force: r.applyTorque(f); break;
      case ForceMode::Impulse: r.applyTorqueImpulse(f); break;
      case ForceMode::Acceleration: r.applyTorque(r.getInvInertiaTensorWorld().inverse() * f); break;
      case ForceMode::VelocityChange: r.setAngularVelocity(r.getAngularVelocity() + f); break;
    }
  } else {
    float m = body->Mass();
    switch (mode) {
      case ForceMode::Force: r.applyCentralForce(f); break;
      case ForceMode::Acceleration: r.applyCentralForce(f * m); break;
      case ForceMode::Impulse: r.applyCentralImpulse(f); break;
      case ForceMode::VelocityChange: r.setLinearVelocity(r.getLinearVelocity() + f); break;
    }
  }
  r.activate(true);
}

bool PhysicsWorld::IsSleeping(const Rigidbody* body) const {
  const BodyImpl* b = body->_impl;
  return b && b->rigid && b->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(Rigidbody* body) {
  if (body->_impl && body->_impl->rigid) body->_impl->rigid->activate(true);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider* collider) const {
  const ColliderImpl* c = collider->_impl;
  return c && c->body ? c->body->body : nullptr;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask) {
  Refresh();
  Vector3 d = direction.Normalized();
  if (d.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + d * std::min(maxDistance, 1e6f));
  struct Closest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    std::uint32_t layers = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
      return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layers) != 0;
    }
  } callback(from, to);
  callback.layers = layerMask;
  _bullet->world.rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  const btCollisionObject* o = callback.m_collisionObject;
  ColliderImpl* c = PartOf(o, -1);
  if (!c) return false;
  hit.collider = c->collider;
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = FromBt(callback.m_hitNormalWorld).Normalized();
  hit.distance = Vector3::Distance(origin, hit.point);
  return true;
}

}  // namespace Platform::Detail
