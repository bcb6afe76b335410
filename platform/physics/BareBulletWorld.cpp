/*
 * Builds a Bullet world from plain lists of boxes and balls, then steps it and reads or resets
 * ball poses by index. The constructor turns boxes into static collision objects and balls into
 * rigid bodies, and a ball's index is its place in the input list. The step length is fixed at
 * construction, because the damping is computed from it.
 */
#include "platform/physics/BareBulletWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <cmath>

namespace Platform::Detail {

// Members are destroyed in reverse order: the world goes before the solver, broadphase and
// dispatcher it points to, but after the shapes and bodies. Keep this order when adding members.
struct BareBulletWorld::Bullet {
  // Spheres against boxes by the sphere-box test, as the engine layer's world does.
  Bullet() {
    // The same algorithm serves both orders of a pair; this flag tells it that the box comes
    // first.
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  }
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> balls;
};

BareBulletWorld::BareBulletWorld(const std::vector<Box>& boxes, const std::vector<Ball>& balls,
                                 double step, bool ballsIgnoreEachOther)
    : _bullet(std::make_unique<Bullet>()), _step(step) {
  auto& w = _bullet->world;
  w.setGravity({0, -9.81f, 0});
  // The boxes never move, so their bounds need no refresh every step.
  w.setForceUpdateAllAabbs(false);
  const int ballGroup = 2, staticGroup = 1;
  for (const Box& b : boxes) {
    // Bullet takes half extents: a side of 2 becomes 1.
    auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setWorldTransform(btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
                                     btVector3(b.position.x, b.position.y, b.position.z)));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(b.friction);
    o->setRestitution(b.bounciness);
    w.addCollisionObject(o.get(), staticGroup, -1);
    _bullet->shapes.push_back(std::move(shape));
    _bullet->statics.push_back(std::move(o));
  }
  for (const Ball& b : balls) {
    auto sphere = std::make_unique<btSphereShape>(b.radius);
    btVector3 inertia;
    sphere->calculateLocalInertia(b.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, sphere.get(), inertia);
    info.m_friction = b.friction;
    info.m_restitution = b.bounciness;
    info.m_rollingFriction = b.rollingFriction * b.radius;
    info.m_spinningFriction = b.rollingFriction * b.radius;
    info.m_linearSleepingThreshold = 0.02f;
    info.m_angularSleepingThreshold = 0.05f;
    info.m_startWorldTransform =
        btTransform(btQuaternion::getIdentity(), btVector3(b.position.x, b.position.y, b.position.z));
    auto body = std::make_unique<btRigidBody>(info);
    // Bullet scales velocity by (1 - d)^step, so d is solved from the wanted factor 1 / (1 + drag
    // * step). Drag 1 at a step of 0.02 wants 0.980 per step; to the power 50 that is 0.372, so d
    // is 0.628.
    auto damping = [&](float drag) {
      return static_cast<btScalar>(1 - std::pow(1 / (1 + drag * step), 1 / step));
    };
    body->setDamping(damping(b.drag), damping(0.05f));
    // A ball of radius 0.1 is swept, as a sphere of 0.09, once it moves more than 0.05 in a step.
    body->setCcdMotionThreshold(b.radius * 0.5f);
    body->setCcdSweptSphereRadius(b.radius * 0.9f);
    // Clearing the ball group's own bit makes ball against ball fail the filter, while boxes still
    // pass.
    w.addRigidBody(body.get(), ballGroup, ballsIgnoreEachOther ? ~ballGroup : -1);
    _bullet->shapes.push_back(std::move(sphere));
    _bullet->balls.push_back(std::move(body));
  }
}

// The bodies are destroyed before the world, so they are taken out of it first; otherwise it would
// hold dangling pointers.
BareBulletWorld::~BareBulletWorld() {
  for (auto& b : _bullet->balls) _bullet->world.removeRigidBody(b.get());
  for (auto& o : _bullet->statics) _bullet->world.removeCollisionObject(o.get());
}

void BareBulletWorld::Step() {
  // Zero substeps makes Bullet advance once by exactly the given time, with no splitting or
  // interpolation.
  _bullet->world.stepSimulation(static_cast<btScalar>(_step), 0, static_cast<btScalar>(_step));
}

void BareBulletWorld::Teleport(int ball, Vector3 p, Vector3 v) {
  // A bad index throws std::out_of_range.
  btRigidBody& b = *_bullet->balls.at(ball);
  btTransform pose(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
  b.setWorldTransform(pose);
  b.setInterpolationWorldTransform(pose);
  b.setLinearVelocity({v.x, v.y, v.z});
  b.setAngularVelocity({0, 0, 0});
  // A sleeping ball would otherwise ignore its new velocity.
  b.activate(true);
}

Vector3 BareBulletWorld::BallPosition(int ball) const {
  const btVector3& o = _bullet->balls.at(ball)->getWorldTransform().getOrigin();
  return {static_cast<float>(o.x()), static_cast<float>(o.y()), static_cast<float>(o.z())};
}

}  // namespace Platform::Detail
