/*
 * Keeps a Bullet world for each frame loop in line with the game objects that have bodies,
 * colliders and joints. Attaching or changing a component mostly just records it, in a body's
 * `dirty` flag, a joint slot without a constraint or `_ignoresChanged`, and Step applies it; Build
 * does so early for one body. Letting go is immediate: constraints and ignore lists hold plain
 * pointers to bodies, so they are cleared before a body is rebuilt or freed. Rebuilt bodies lose
 * their constraints, and Step connects those joints again from the frames kept in their slots.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsCheck.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {

using BulletMath::ToBullet;

// Above Bullet's default of 10: stacks and joints hold more firmly, at more cost per step.
constexpr int kSolverIterations = 15;
// A body still for this long falls asleep.
constexpr float kDeactivationSeconds = 0.8f;

// Weak, so that the map does not keep a world alive after its loop. A function-local static is
// ready whenever it is first asked for, whatever the order of static initialisation.
std::map<const FrameLoop*, std::weak_ptr<PhysicsWorld>>& Worlds() {
    static std::map<const FrameLoop*, std::weak_ptr<PhysicsWorld>> worlds;
    return worlds;
}

const bool kPhysicsWorldReset = StaticState::RegisterReset([] { Worlds().clear(); });

// Orders the two by address so that (a, b) and (b, a) give one key. std::less is a total order
// even for unrelated pointers, which plain < does not promise.
std::pair<const Collider*, const Collider*> PairKey(const Collider& a, const Collider& b) {
    if (std::less<const Collider*>()(&a, &b)) {
        return {&a, &b};
    }
    return {&b, &a};
}

// X along `primary`, Z along `secondary` made perpendicular to it.
btMatrix3x3 FrameBasis(const btVector3& primary, const btVector3& secondary) {
    // Takes from `secondary` its part along x: with x (1,0,0) and secondary (1,1,0), z is (0,1,0)
    // and y = z cross x is (0,0,-1), a right-handed frame.
    btVector3 x = primary.normalized();
    btVector3 z = secondary - x * x.dot(secondary);
    // Parallel or zero input leaves nothing to normalise, so Bullet supplies a perpendicular. The
    // test is on the squared length: 1e-8 means a length of 1e-4.
    if (z.length2() < 1e-8f) {
        btVector3 unusedY;
        btPlaneSpace1(x, unusedY, z);
    }
    z.normalize();
    btVector3 y = z.cross(x);
    // The constructor reads row by row, so the axes end up as columns.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

}  // namespace

// Pairs reach the narrow phase only when both bodies have a shape and neither
// ignores the other; the usual group and mask test comes first.
class PhysicsWorld::PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* a = BodyOf(p0);
        const auto* b = BodyOf(p1);
        if (!a->HasShape() || !b->HasShape()) {
            return false;
        }
        // Searching one list is enough, because RefreshIgnores enters each pair in the lists of
        // both bodies.
        return std::find(a->ignored.begin(), a->ignored.end(), b) == a->ignored.end();
    }

private:
    // Each collision object in this world must carry its PhysicsBody as user pointer; the filter
    // uses the result without a null check.
    static const PhysicsBody* BodyOf(const btBroadphaseProxy* proxy) {
        return static_cast<const PhysicsBody*>(
            static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    }
};

PhysicsWorld::PhysicsWorld()
    : _filter(std::make_unique<PairFilter>()),
      _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(),
                                                       _solver.get(), _configuration.get())) {
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    _world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    _world->getSolverInfo().m_numIterations = kSolverIterations;
    // A Bullet global: it applies to every world in the process, not just this one.
    gDeactivationTime = kDeactivationSeconds;
}

PhysicsWorld::~PhysicsWorld() {
    // Constraints go first, while the bodies they refer to, and which Release wakes, still exist.
    // The bodies must then leave by hand, because `_bodies` is destroyed before `_world`.
    for (auto& slot : _joints) {
        Release(slot);
    }
    for (auto& body : _bodies) {
        body->Leave(*_world);
    }
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::Current() {
    FrameLoop& loop = FrameLoop::Current();
    // Loops that have gone leave expired entries; a new one may reuse an address.
    std::erase_if(Worlds(), [](const auto& entry) { return entry.second.expired(); });
    // A loop seen for the first time gets an empty entry here, whose lock() fails, so a world is
    // made below.
    std::weak_ptr<PhysicsWorld>& slot = Worlds()[&loop];
    if (auto world = slot.lock()) {
        return world;
    }
    auto world = std::make_shared<PhysicsWorld>();
    slot = world;
    // The service keeps the world until the loop goes, after its scene.
    loop.AddService(FramePhase::FixedStep,
                    [world, &loop] { world->Step(loop.Frame().fixedDeltaTime); });
    return world;
}

void PhysicsWorld::Step(float seconds) {
    // Written as a negation so that NaN returns too, along with zero and negative times.
    if (!(seconds > 0.0f)) {
        return;
    }
    // Comes before the rebuilds so that a body enters the world with its current ignore list.
    RefreshIgnores();
    for (auto& body : _bodies) {
        if (body->dirty) {
            Rebuild(*body);
        }
    }
    for (auto& body : _bodies) {
        if (body->FollowTransform()) {
            WakeTouching(*body);
        }
    }
    // Has to follow the rebuilds, which release the joints of the bodies they touch. A joint whose
    // bodies are not ready stays without a constraint and is tried again next step.
    for (auto& slot : _joints) {
        if (!slot.constraint) {
            Connect(slot);
        }
    }
    // One step of exactly `seconds`: the frame loop already keeps the fixed step.
    _world->stepSimulation(seconds, 0);
    WriteDynamicBodies();
}

glm::vec3 PhysicsWorld::Gravity() const {
    return BulletMath::ToGlm(_world->getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    // All components are checked before the world is touched, so one bad value leaves gravity as
    // it was.
    for (int i = 0; i < 3; ++i) {
        if (!PhysicsCheck::InRange("Physics", "gravity", gravity[i], -1e4f, 1e4f)) {
            return;
        }
    }
    _world->setGravity(ToBullet(gravity));
    // Sleeping bodies are not integrated: without this, a box asleep in zero gravity would go on
    // hovering after gravity is turned on.
    for (auto& body : _bodies) {
        if (body->GetMode() == PhysicsBody::Mode::Dynamic && body->InWorld()) {
            body->Body().activate(true);
        }
    }
}

PhysicsBody& PhysicsWorld::BodyFor(GameObject& object) {
    if (PhysicsBody* found = Find(object)) {
        return *found;
    }
    // Held by unique_ptr so that the addresses kept in `_byObject`, in Rigidbody and in joint
    // slots survive growth of the vector.
    _bodies.push_back(std::make_unique<PhysicsBody>(object));
    PhysicsBody& body = *_bodies.back();
    _byObject[&object] = &body;
    // An ignored pair may already name a collider of this object; it could not be resolved while
    // the object had no body.
    _ignoresChanged = true;
    return body;
}

PhysicsBody* PhysicsWorld::Find(const GameObject& object) const {
    auto it = _byObject.find(&object);
    return it == _byObject.end() ? nullptr : it->second;
}

void PhysicsWorld::WakeTouching(const PhysicsBody& body) {
    if (!body.InWorld()) {
        return;
    }
    const btCollisionObject* self = &body.Body();
    // Bullet keeps manifolds for pairs whose bounds overlap, so a close neighbour may be woken
    // without real contact. That costs a little work but misses no resting body.
    for (int i = 0; i < _dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if (a == self || b == self) {
            const_cast<btCollisionObject*>(a == self ? b : a)->activate(true);
        }
    }
}

void PhysicsWorld::Rebuild(PhysicsBody& body) {
    if (body.rigidbody == nullptr && !body.warnedStaticUnderBody && HasBodyAbove(body)) {
        // It would collide with the very body that carries it.
        Log::Warning("Collider: \"" + body.Object().Name() +
                     "\" has no Rigidbody of its own but lies under one; it stays static and "
                     "does not move with that body");
        body.warnedStaticUnderBody = true;
    }
    // Whatever rested on it may have lost its support.
    WakeTouching(body);
    // A constraint refers to the Bullet body and to frames about its old centre of mass, and both
    // may change below. The slot stays framed, so the joint's zero pose survives.
    ReleaseJointsOf(body);
    body.Rebuild(*_world);
}

bool PhysicsWorld::HasBodyAbove(const PhysicsBody& body) const {
    // Climbs the whole parent chain, so objects without a body in between do not hide one. A body
    // with colliders alone does not count.
    for (const Transform* t = body.Object().GetTransform().Parent(); t != nullptr;
         t = t->Parent()) {
        const PhysicsBody* above = Find(t->GetGameObject());
        if (above != nullptr && above->rigidbody != nullptr) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::DropIfEmpty(PhysicsBody& body) {
    if (body.rigidbody != nullptr || !body.colliders.empty()) {
        return;
    }
    // Everything that points at the body is undone before it is freed. Waking comes before Leave,
    // since leaving the world drops the contacts that tell who touched it.
    ReleaseJointsOf(body);
    WakeTouching(body);
    body.Leave(*_world);
    for (auto& other : _bodies) {
        std::erase(other->ignored, &body);
    }
    // Needs `body` for its key, so it precedes the erase that destroys it; callers must not use
    // the reference after this method.
    _byObject.erase(&body.Object());
    std::erase_if(_bodies, [&](const auto& b) { return b.get() == &body; });
    _ignoresChanged = true;
}

void PhysicsWorld::AttachRigidbody(Rigidbody& rigidbody) {
    PhysicsBody& body = BodyFor(rigidbody.GetGameObject());
    if (body.rigidbody != nullptr && body.rigidbody != &rigidbody) {
        Log::Error("Rigidbody: \"" + rigidbody.GetGameObject().Name() +
                   "\" has a Rigidbody already; this one is not simulated");
        DropIfEmpty(body);
        return;
    }
    body.rigidbody = &rigidbody;
    body.dirty = true;
    // Set just for the accepted Rigidbody. DetachRigidbody returns early on a null `_body`, so a
    // refused one does not strip the first of its body.
    rigidbody._body = &body;
}

void PhysicsWorld::DetachRigidbody(Rigidbody& rigidbody) {
    PhysicsBody* body = rigidbody._body;
    rigidbody._body = nullptr;
    if (body == nullptr) {
        return;
    }
    // Its joints let go now: a static body must not be held by a constraint.
    ReleaseJointsOf(*body);
    // With colliders left, the body stays and turns static at its next rebuild; with none,
    // DropIfEmpty frees it.
    body->rigidbody = nullptr;
    body->dirty = true;
    DropIfEmpty(*body);
}

void PhysicsWorld::AttachCollider(Collider& collider) {
    PhysicsBody& body = BodyFor(collider.GetGameObject());
    body.colliders.push_back(&collider);
    body.dirty = true;
}

void PhysicsWorld::DetachCollider(Collider& collider) {
    PhysicsBody* body = Find(collider.GetGameObject());
    if (body == nullptr) {
        return;
    }
    // Ignore pairs are kept here, so they still hold when the collider is attached again;
    // ForgetCollider is what removes them.
    std::erase(body->colliders, &collider);
    body->dirty = true;
    DropIfEmpty(*body);
}

void PhysicsWorld::ForgetCollider(const Collider& collider) {
    // Must run before the collider is freed: RefreshIgnores calls into the colliders of every
    // remaining pair.
    std::erase_if(_ignoredPairs, [&](const auto& pair) {
        return pair.first == &collider || pair.second == &collider;
    });
    _ignoresChanged = true;
}

void PhysicsWorld::MarkDirty(GameObject& object) {
    if (PhysicsBody* body = Find(object)) {
        body->dirty = true;
    }
}

void PhysicsWorld::Build(PhysicsBody& body) {
    if (body.dirty) {
        // Same order as in Step: the ignore lists must be current before the body enters the
        // world.
        RefreshIgnores();
        Rebuild(body);
    }
}

void PhysicsWorld::AttachJoint(Joint& joint) {
    JointSlot slot;
    slot.joint = &joint;
    _joints.push_back(std::move(slot));
}

void PhysicsWorld::DetachJoint(Joint& joint) {
    if (JointSlot* slot = SlotOf(joint)) {
        Release(*slot);
        // Erasing shifts the later slots, so `slot` is not used beyond this point.
        std::erase_if(_joints, [&](const JointSlot& s) { return s.joint == &joint; });
    }
}

void PhysicsWorld::JointChanged(Joint& joint) {
    if (JointSlot* slot = SlotOf(joint)) {
        Release(*slot);
        // Unlike a release for a rebuild, this forgets the old frame, so Connect takes a new zero
        // pose. Clearing `toBody` lets a joint whose connected body was set to none attach to the
        // world.
        slot->framed = false;
        slot->toBody = false;
    }
}

bool PhysicsWorld::IsJointConnected(const Joint& joint) const {
    const JointSlot* slot = SlotOf(joint);
    return slot != nullptr && slot->constraint != nullptr;
}

btTypedConstraint* PhysicsWorld::ConstraintOf(const Joint& joint) {
    // `_world` is followed only for an attached joint. The pointer returned is good until the
    // constraint is next released, so it should not be stored.
    if (!joint._attached) {
        return nullptr;
    }
    const JointSlot* slot = joint._world->SlotOf(joint);
    return slot != nullptr ? slot->constraint.get() : nullptr;
}

// The result points into `_joints` and goes stale when a joint is attached or detached.
PhysicsWorld::JointSlot* PhysicsWorld::SlotOf(const Joint& joint) {
    for (auto& slot : _joints) {
        if (slot.joint == &joint) {
            return &slot;
        }
    }
    return nullptr;
}

const PhysicsWorld::JointSlot* PhysicsWorld::SlotOf(const Joint& joint) const {
    return const_cast<PhysicsWorld*>(this)->SlotOf(joint);
}

void PhysicsWorld::Release(JointSlot& slot) {
    if (slot.constraint) {
        // The world keeps a plain pointer to the constraint, so it is removed there before it is
        // destroyed.
        _world->removeConstraint(slot.constraint.get());
        slot.constraint.reset();
        // A body held still by the joint must not sleep on in the air.
        for (PhysicsBody* body : {slot.own, slot.connected}) {
            if (body != nullptr) {
                body->Body().activate(true);
            }
        }
    }
    // `framed` and `toBody` stay as they are, so a later Connect can restore the same joint or
    // refuse to hang it on the world.
    slot.connected = nullptr;
    slot.own = nullptr;
}

void PhysicsWorld::ReleaseJointsOf(const PhysicsBody& body) {
    for (auto& slot : _joints) {
        if (slot.own == &body || slot.connected == &body) {
            Release(slot);
        }
    }
}

void PhysicsWorld::Connect(JointSlot& slot) {
    Joint& joint = *slot.joint;
    PhysicsBody* own = Find(joint.GetGameObject());
    // Returning without a constraint means waiting: Step calls again next time.
    if (own == nullptr || own->rigidbody == nullptr || !own->InWorld()) {
        return;
    }
    PhysicsBody* connected = nullptr;
    if (Rigidbody* other = joint.ConnectedBody()) {
        connected = other->_body;
        if (connected == nullptr || !connected->InWorld() || connected == own) {
            return;
        }
    } else if (slot.toBody) {
        return;  // its body went away; holding it to the world instead would hang it in the air
    }
    if (!slot.framed) {
        const Transform& transform = joint.GetTransform();
        glm::quat rotation = transform.Rotation();
        // The joint's frame in world space, with the anchor as its origin.
        btTransform frame(FrameBasis(ToBullet(rotation * joint.Axis()),
                                     ToBullet(rotation * joint.SecondaryAxis())),
                          ToBullet(transform.TransformPoint(joint.Anchor())));
        // Kept relative to the objects rather than to their centres of mass, so a rebuild that
        // moves a centre of mass does not move the anchor.
        slot.frameInOwn = own->ObjectPose().inverse() * frame;
        slot.frameInConnected =
            connected != nullptr ? connected->ObjectPose().inverse() * frame : frame;
        slot.framed = true;
        slot.toBody = connected != nullptr;
    }
    // Shifts from the object's frame to the centre-of-mass frame Bullet expects: without rotation,
    // an anchor at x = 2 and a centre of mass at x = 0.5 give x = 1.5.
    btTransform inOwn = own->ComOffset().inverse() * slot.frameInOwn;
    btTransform inConnected = connected != nullptr
                                  ? connected->ComOffset().inverse() * slot.frameInConnected
                                  : slot.frameInConnected;
    // With no connected body, Bullet's shared fixed body stands in for the world, and the frame is
    // used in world space.
    btRigidBody& a = connected != nullptr ? connected->Body() : btTypedConstraint::getFixedBody();
    // The connected body goes first and the joint's own second. HingeJoint relies on this order
    // for the sign of its limits and angle.
    slot.constraint = joint.MakeConstraint(a, own->Body(), inConnected, inOwn);
    slot.own = own;
    slot.connected = connected;
    // Bullet's flag says whether to disable collisions between the two, hence the negation.
    _world->addConstraint(slot.constraint.get(), !joint.EnableCollision());
    own->Body().activate(true);
    if (connected != nullptr) {
        connected->Body().activate(true);
    }
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    auto key = PairKey(a, b);
    // Both calls report whether the set really changed, so repeating a request causes no refresh.
    // An earlier pending change is kept by the OR below.
    bool changed = ignore ? _ignoredPairs.insert(key).second : _ignoredPairs.erase(key) > 0;
    _ignoresChanged = _ignoresChanged || changed;
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    return _ignoredPairs.count(PairKey(a, b)) > 0;
}

void PhysicsWorld::RefreshIgnores() {
    if (!_ignoresChanged) {
        return;
    }
    _ignoresChanged = false;
    std::unordered_map<const PhysicsBody*, std::vector<const PhysicsBody*>> next;
    for (const auto& [first, second] : _ignoredPairs) {
        PhysicsBody* a = Find(first->GetGameObject());
        PhysicsBody* b = Find(second->GetGameObject());
        // Pairs are given by collider but act by body. Two colliders of one object lead to the
        // same body and are skipped.
        if (a != nullptr && b != nullptr && a != b) {
            next[a].push_back(b);
            next[b].push_back(a);
        }
    }
    for (auto& body : _bodies) {
        // A body without pairs gets an empty list here, which clears what it ignored before.
        std::vector<const PhysicsBody*>& list = next[body.get()];
        // Two collider pairs between the same objects yield [B, B], cut to [B]. Sorting also lets
        // the comparison below see just real differences.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        if (list != body->ignored) {
            body->ignored = std::move(list);
            // Pairs found before the change go; the filter judges them afresh.
            if (body->InWorld()) {
                // A body outside the world has no pairs to refresh.
                _world->refreshBroadphaseProxy(&body->Body());
            }
        }
    }
}

void PhysicsWorld::WriteDynamicBodies() {
    // Parents first: writing a parent moves its children's world poses.
    _writeOrder.clear();
    for (auto& body : _bodies) {
        if (body->GetMode() == PhysicsBody::Mode::Dynamic && body->InWorld()) {
            // Counts all ancestors, with or without a body: a root has depth 0, its grandchild 2.
            int depth = 0;
            for (const Transform* t = body->Object().GetTransform().Parent(); t != nullptr;
                 t = t->Parent()) {
                ++depth;
            }
            _writeOrder.emplace_back(depth, body.get());
        }
    }
    // Stable, so that bodies of equal depth keep the order in which they joined and the result
    // does not vary between runs.
    std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : _writeOrder) {
        entry.second->WriteTransform();
    }
}

}  // namespace Engine
