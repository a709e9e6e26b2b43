#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Volume.h"

namespace engine {
namespace {

// Bodies only pair with triggers and triggers only with bodies, so the
// broadphase never makes a pair that could not produce an event.
constexpr int kBodyGroup = 1;
constexpr int kTriggerGroup = 2;
// Detection sees a box as a smaller box with edges rounded by its margin; keep it small.
constexpr float kBoxMargin = 0.01f;
constexpr float kMinExtent = 1e-4f;
// The broadphase stretches a moving volume's box ahead of it by this many
// half-sizes, so a walker is re-filed every few steps instead of every step.
constexpr float kMotionLookAhead = 1.0f;

// A volume's dimensions in world units after the object's scale.
struct ScaledDims {
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float cylinder = 0.0f;  // capsule: distance between the cap centres

    bool operator==(const ScaledDims&) const = default;
};

ScaledDims ScaleShape(const VolumeShape& shape, glm::vec3 scale) {
    ScaledDims dims;
    switch (shape.kind) {
        case VolumeKind::Box:
            dims.halfExtents = glm::max(0.5f * glm::abs(shape.size) * scale, glm::vec3(kMinExtent));
            break;
        case VolumeKind::Sphere:
            dims.radius = std::max(std::abs(shape.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
            break;
        case VolumeKind::Capsule:
            dims.radius = std::max(std::abs(shape.radius) * std::max(scale.x, scale.z), kMinExtent);
            dims.cylinder = std::max(std::abs(shape.height) * scale.y - 2.0f * dims.radius, 0.0f);
            break;
    }
    return dims;
}

std::unique_ptr<btCollisionShape> MakeShape(VolumeKind kind, const ScaledDims& dims) {
    switch (kind) {
        case VolumeKind::Box: {
            const glm::vec3 h = dims.halfExtents;
            auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
            // Never above a tenth of the thinnest side, or the box would shrink.
            box->setMargin(std::min(kBoxMargin, 0.1f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case VolumeKind::Sphere:
            return std::make_unique<btSphereShape>(dims.radius);
        case VolumeKind::Capsule:
            return std::make_unique<btCapsuleShape>(dims.radius, dims.cylinder);
    }
    return nullptr;
}

btTransform ToBullet(glm::vec3 position, glm::quat rotation) {
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                       btVector3(position.x, position.y, position.z));
}

// Exact overlap of two convex volumes. GJK alone answers it: cores closer than
// their margins, or intersecting, overlap. No penetration depth is needed, which
// keeps deep overlaps (a character standing in a trigger) as cheap as shallow ones.
bool ShapesOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    const auto* sa = static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b.getCollisionShape());
    const btTransform& ta = a.getWorldTransform();
    const btTransform& tb = b.getWorldTransform();
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    btGjkEpaSolver2::sResults result;
    if (btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess, result))
        return result.distance < sa->getMargin() + sb->getMargin();
    if (result.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    return btGjkEpaSolver2::Penetration(sa, ta, sb, tb, guess, result);  // GJK gave up: let EPA decide
}

// Detection makes no contact manifolds or pair algorithms, so the pools Bullet
// keeps for them (megabytes by default) stay tiny.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 16;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
    return info;
}

bool AabbsOverlap(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
}

// Volume registrations are numbered; a volume that leaves and comes back gets a
// new number, so none of its old overlaps can carry on.
struct PairKey {
    uint32_t trigger = 0;
    uint32_t body = 0;

    auto operator<=>(const PairKey&) const = default;
};

enum class EventKind { Enter, Stay, Exit };
enum Side { kTriggerSide = 0, kBodySide = 1 };

struct Overlap {
    PairKey key;
    Ref<SceneObject> objects[2];  // by Side
    bool live = true;
    bool entered[2] = {false, false};  // by Side: that side was sent Enter
};

struct Event {
    EventKind kind;
    std::shared_ptr<Overlap> overlap;
};

}  // namespace

namespace detail {

struct VolumeEntry {
    Volume* volume = nullptr;
    uint32_t id = 0;
    size_t index = 0;  // slot in Impl::entries
    bool trigger = false;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    uint64_t placement = 0;  // the object's world version when last placed
    uint64_t placedBefore = 0;  // the detection that first saw it where it is now
    VolumeShape authored;    // shape fields when last placed
    ScaledDims dims;         // what `shape` was built with
};

}  // namespace detail

using detail::VolumeEntry;

namespace {

// Squared distance from the segment p0 + t (p1 - p0), t in [0, 1], to the box
// [-half, half] (all in the box's space). The distance is convex in t and
// quadratic between the points where the segment crosses a face plane, so the
// minimum is found exactly on each of those at most seven pieces.
float SegmentBoxDistanceSquared(btVector3 p0, btVector3 p1, btVector3 half) {
    const btVector3 d = p1 - p0;
    float cuts[8] = {0.0f, 1.0f};
    int count = 2;
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0.0f) continue;
        for (float face : {-half[axis], half[axis]}) {
            const float t = (face - p0[axis]) / d[axis];
            if (t > 0.0f && t < 1.0f) cuts[count++] = t;
        }
    }
    std::sort(cuts, cuts + count);
    float best = SIMD_INFINITY;
    for (int i = 0; i + 1 < count; ++i) {
        const float lo = cuts[i], hi = cuts[i + 1];
        const float mid = 0.5f * (lo + hi);
        // On this piece each axis stays below, inside or above the box: a * t^2 + b * t + c.
        float a = 0.0f, b = 0.0f, c = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            const float x = p0[axis] + mid * d[axis];
            const float face = x > half[axis] ? half[axis] : x < -half[axis] ? -half[axis] : x;
            if (face == x) continue;
            const float offset = p0[axis] - face;
            a += d[axis] * d[axis];
            b += 2.0f * offset * d[axis];
            c += offset * offset;
        }
        const float t = a > 0.0f ? std::clamp(-b / (2.0f * a), lo, hi) : lo;
        best = std::min(best, (a * t + b) * t + c);
    }
    return best;
}

// A sphere or capsule as GJK sees it: a point or segment (world space) grown by
// its radius, which is also its margin.
struct SweptSphere {
    btVector3 p0, p1;
    float radius = 0.0f;
};

SweptSphere SweptSphereOf(const VolumeEntry& round) {
    float halfHeight = 0.0f, radius = 0.0f;
    if (round.authored.kind == VolumeKind::Capsule) {
        const auto& capsule = static_cast<const btCapsuleShape&>(*round.shape);
        halfHeight = capsule.getHalfHeight();
        radius = capsule.getRadius();
    } else {
        radius = static_cast<const btSphereShape&>(*round.shape).getRadius();
    }
    const btTransform& place = round.object.getWorldTransform();
    return {place(btVector3(0.0f, -halfHeight, 0.0f)), place(btVector3(0.0f, halfHeight, 0.0f)), radius};
}

// A box against a sphere or capsule, as GJK would answer it: the box is its
// core grown by its margin, the other a point or segment grown by its radius.
bool RoundedBoxMeetsSweptSphere(const VolumeEntry& box, const VolumeEntry& round) {
    const auto& boxShape = static_cast<const btBoxShape&>(*box.shape);
    const btTransform toBox = box.object.getWorldTransform().inverse();
    const SweptSphere swept = SweptSphereOf(round);
    const float reach = boxShape.getMargin() + swept.radius;
    return SegmentBoxDistanceSquared(toBox(swept.p0), toBox(swept.p1), boxShape.getHalfExtentsWithoutMargin()) <
           reach * reach;
}

// A sphere against a sphere or capsule (a visitor's reach against a character):
// its centre against the other's point or segment, grown by both radii.
bool SphereMeetsSweptSphere(const VolumeEntry& sphere, const VolumeEntry& round) {
    const SweptSphere centre = SweptSphereOf(sphere);
    const SweptSphere other = SweptSphereOf(round);
    const btVector3 d = other.p1 - other.p0;
    const float dd = d.length2();
    const float t = dd > 0.0f ? std::clamp((centre.p0 - other.p0).dot(d) / dd, 0.0f, 1.0f) : 0.0f;
    const float reach = centre.radius + other.radius;
    return (other.p0 + d * t - centre.p0).length2() < reach * reach;
}

// The shapes that occur (characters' capsules and spheres in boxes, capsules
// in spheres) have a closed form; anything else goes to GJK.
bool VolumesOverlap(const VolumeEntry& a, const VolumeEntry& b) {
    const bool aBox = a.authored.kind == VolumeKind::Box, bBox = b.authored.kind == VolumeKind::Box;
    if (aBox && !bBox) return RoundedBoxMeetsSweptSphere(a, b);
    if (bBox && !aBox) return RoundedBoxMeetsSweptSphere(b, a);
    if (a.authored.kind == VolumeKind::Sphere && !bBox) return SphereMeetsSweptSphere(a, b);
    if (b.authored.kind == VolumeKind::Sphere && !aBox) return SphereMeetsSweptSphere(b, a);
    return ShapesOverlap(a.object, b.object);
}

}  // namespace

namespace {

VolumeEntry& EntryOf(const btCollisionObject* object) {
    return *static_cast<VolumeEntry*>(object->getUserPointer());
}

// Group and mask as usual, and never two volumes of the same object.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask)) return false;
        if (!(b->m_collisionFilterGroup & a->m_collisionFilterMask)) return false;
        const VolumeEntry& ea = EntryOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const VolumeEntry& eb = EntryOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        return &ea.volume->Object() != &eb.volume->Object();
    }
};

struct FoundPair {
    PairKey key;
    VolumeEntry* trigger;
    VolumeEntry* body;
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s) : scene(s) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        broadphase.setVelocityPrediction(kMotionLookAhead);
    }
    ~Impl();

    void Add(Volume& volume);
    void Remove(VolumeEntry& entry);
    void Join(VolumeEntry& entry);
    void Leave(VolumeEntry& entry);
    void Place(VolumeEntry& entry);
    void Sync(VolumeEntry& entry);
    void SyncAll();
    void Detect();
    bool StillOverlapping(const VolumeEntry& a, const VolumeEntry& b) const;
    void AddFound(VolumeEntry& a, VolumeEntry& b);
    void Diff();
    void Begin(const FoundPair& found);
    void Dispatch();
    void Deliver(const Event& event, Side side);
    void CallHooks(SceneObject& self, const Ref<SceneObject>& other, EventKind kind);
    const Overlap* FindLive(PairKey key) const;

    Scene& scene;
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    PairFilter filter;
    std::vector<std::unique_ptr<VolumeEntry>> entries;
    uint32_t nextId = 1;
    uint64_t detections = 0;  // Detect runs so far
    std::vector<std::shared_ptr<Overlap>> live;  // sorted by key
    std::vector<FoundPair> found;                // this step's overlaps
    std::vector<Event> queue;                    // events waiting for dispatch
    std::vector<Event> enters, stays;            // scratch for Diff
    std::vector<std::shared_ptr<Overlap>> nextLive;
    std::vector<Ref<Component>> receivers;       // scratch for CallHooks
};

PhysicsWorld::Impl::~Impl() {
    // Bullet keeps pointers to our objects: take them out before they go.
    for (auto& entry : entries) {
        entry->volume->entry_ = nullptr;
        world.removeCollisionObject(&entry->object);
    }
}

// --- membership ---------------------------------------------------------------------

void PhysicsWorld::Impl::Add(Volume& volume) {
    assert(!volume.entry_ && "volume added twice");
    auto entry = std::make_unique<VolumeEntry>();
    entry->volume = &volume;
    entry->index = entries.size();
    entry->object.setUserPointer(entry.get());
    entry->authored = volume.Shape();
    entry->placement = volume.Object().WorldVersion();
    Place(*entry);
    Join(*entry);
    volume.entry_ = entry.get();
    entries.push_back(std::move(entry));
}

void PhysicsWorld::Impl::Remove(VolumeEntry& entry) {
    Leave(entry);
    entry.volume->entry_ = nullptr;
    const size_t index = entry.index;
    std::swap(entries[index], entries.back());
    entries[index]->index = index;
    entries.pop_back();  // frees `entry`
}

void PhysicsWorld::Impl::Join(VolumeEntry& entry) {
    entry.id = nextId++;
    entry.trigger = entry.authored.isTrigger;
    entry.object.setCollisionFlags(entry.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    const int group = entry.trigger ? kTriggerGroup : kBodyGroup;
    const int mask = entry.trigger ? kBodyGroup : kTriggerGroup;
    world.addCollisionObject(&entry.object, group, mask);
}

// Ends the volume's overlaps; their Exits wait in the queue for the dispatch.
void PhysicsWorld::Impl::Leave(VolumeEntry& entry) {
    const auto involves = [&](const std::shared_ptr<Overlap>& o) {
        return entry.trigger ? o->key.trigger == entry.id : o->key.body == entry.id;
    };
    for (const auto& overlap : live)
        if (involves(overlap)) {
            overlap->live = false;
            queue.push_back(Event{EventKind::Exit, overlap});
        }
    std::erase_if(live, involves);
    world.removeCollisionObject(&entry.object);
}

// --- placement ------------------------------------------------------------------------

void PhysicsWorld::Impl::Place(VolumeEntry& entry) {
    const SceneObject& object = entry.volume->Object();
    const ScaledDims dims = ScaleShape(entry.authored, glm::abs(object.LossyScale()));
    if (!entry.shape || dims != entry.dims) {
        entry.shape = MakeShape(entry.authored.kind, dims);
        entry.object.setCollisionShape(entry.shape.get());
        entry.dims = dims;
    }
    entry.object.setWorldTransform(ToBullet(object.TransformPoint(entry.authored.center), object.Rotation()));
    entry.placedBefore = detections;
    if (entry.object.getBroadphaseHandle()) world.updateSingleAabb(&entry.object);
}

void PhysicsWorld::Impl::Sync(VolumeEntry& entry) {
    const uint64_t placement = entry.volume->Object().WorldVersion();
    const VolumeShape authored = entry.volume->Shape();
    if (placement == entry.placement && authored == entry.authored) return;
    const bool roleChanged = authored.isTrigger != entry.authored.isTrigger;
    entry.placement = placement;
    entry.authored = authored;
    if (roleChanged) Leave(entry);
    Place(entry);
    if (roleChanged) Join(entry);
}

void PhysicsWorld::Impl::SyncAll() {
    // Remove moves the last entry into slot i, which is then looked at next.
    for (size_t i = 0; i < entries.size();) {
        VolumeEntry& entry = *entries[i];
        if (entry.volume->IsDestroyed()) {
            Remove(entry);
            continue;
        }
        Sync(entry);
        ++i;
    }
}

// --- detection ------------------------------------------------------------------------

void PhysicsWorld::Impl::Detect() {
    broadphase.calculateOverlappingPairs(&dispatcher);
    found.clear();
    // The cache drops pairs that drifted apart a few at a time: test the boxes first.
    const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphaseProxy& pa = *pairs[i].m_pProxy0;
        const btBroadphaseProxy& pb = *pairs[i].m_pProxy1;
        VolumeEntry& a = EntryOf(static_cast<const btCollisionObject*>(pa.m_clientObject));
        VolumeEntry& b = EntryOf(static_cast<const btCollisionObject*>(pb.m_clientObject));
        if (a.trigger == b.trigger || !AabbsOverlap(pa, pb)) continue;
        const bool moved = a.placedBefore == detections || b.placedBefore == detections;
        if (moved ? VolumesOverlap(a, b) : StillOverlapping(a, b)) AddFound(a, b);
    }
    ++detections;
    std::sort(found.begin(), found.end(), [](const FoundPair& a, const FoundPair& b) { return a.key < b.key; });
}

// Neither volume moved since the last detection, which saw the pair too (a pair
// only appears in the cache when one of its volumes is placed): its answer holds.
bool PhysicsWorld::Impl::StillOverlapping(const VolumeEntry& a, const VolumeEntry& b) const {
    const VolumeEntry& trigger = a.trigger ? a : b;
    const VolumeEntry& body = a.trigger ? b : a;
    return FindLive(PairKey{trigger.id, body.id}) != nullptr;
}

void PhysicsWorld::Impl::AddFound(VolumeEntry& a, VolumeEntry& b) {
    VolumeEntry& trigger = a.trigger ? a : b;
    VolumeEntry& body = a.trigger ? b : a;
    found.push_back(FoundPair{PairKey{trigger.id, body.id}, &trigger, &body});
}

// Merges the live overlaps with this step's (both sorted by key) into events.
void PhysicsWorld::Impl::Diff() {
    nextLive.clear();
    size_t i = 0;
    for (const FoundPair& pair : found) {
        for (; i < live.size() && live[i]->key < pair.key; ++i) {
            live[i]->live = false;
            queue.push_back(Event{EventKind::Exit, live[i]});
        }
        if (i < live.size() && live[i]->key == pair.key) {
            stays.push_back(Event{EventKind::Stay, live[i]});
            nextLive.push_back(live[i++]);
        } else {
            Begin(pair);
        }
    }
    for (; i < live.size(); ++i) {
        live[i]->live = false;
        queue.push_back(Event{EventKind::Exit, live[i]});
    }
    std::swap(live, nextLive);
    queue.insert(queue.end(), enters.begin(), enters.end());
    queue.insert(queue.end(), stays.begin(), stays.end());
    enters.clear();
    stays.clear();
}

void PhysicsWorld::Impl::Begin(const FoundPair& pair) {
    auto overlap = std::make_shared<Overlap>();
    overlap->key = pair.key;
    overlap->objects[kTriggerSide] = &pair.trigger->volume->Object();
    overlap->objects[kBodySide] = &pair.body->volume->Object();
    enters.push_back(Event{EventKind::Enter, overlap});
    nextLive.push_back(std::move(overlap));
}

const Overlap* PhysicsWorld::Impl::FindLive(PairKey key) const {
    auto it = std::lower_bound(live.begin(), live.end(), key,
                               [](const std::shared_ptr<Overlap>& o, PairKey k) { return o->key < k; });
    return it != live.end() && (*it)->key == key ? it->get() : nullptr;
}

// --- dispatch -------------------------------------------------------------------------

void PhysicsWorld::Impl::Dispatch() {
    scene.RunPendingStarts();
    // By index and by copy: reactions that end overlaps append Exits here.
    for (size_t i = 0; i < queue.size(); ++i) {
        const Event event = queue[i];
        Deliver(event, kTriggerSide);
        Deliver(event, kBodySide);
    }
    queue.clear();
}

void PhysicsWorld::Impl::Deliver(const Event& event, Side side) {
    // A component enabled by a reaction still waits for its start, and must not
    // hear of a trigger before it.
    if (scene.HasPendingStarts()) scene.RunPendingStarts();
    Overlap& overlap = *event.overlap;
    SceneObject* self = overlap.objects[side].Get();
    const Ref<SceneObject>& other = overlap.objects[1 - side];
    if (!self || !other || self->IsDestroyed() || other->IsDestroyed()) return;
    switch (event.kind) {
        case EventKind::Enter:
            if (!overlap.live) return;
            overlap.entered[side] = true;
            break;
        case EventKind::Stay:
            if (!overlap.live || !overlap.entered[side]) return;
            break;
        case EventKind::Exit:
            if (!overlap.entered[side]) return;
            break;
    }
    CallHooks(*self, other, event.kind);
}

void PhysicsWorld::Impl::CallHooks(SceneObject& self, const Ref<SceneObject>& other, EventKind kind) {
    receivers.clear();
    for (size_t i = 0; i < self.ComponentCount(); ++i) {
        Component* c = self.ComponentAt(i);
        // Most stays would reach only empty hooks: only classes that override it hear them.
        if (kind != EventKind::Stay || c->Type().triggerStay) receivers.emplace_back(c);
    }
    for (const Ref<Component>& receiver : receivers) {
        Component* c = receiver.Get();
        if (!other || other->IsDestroyed()) return;
        if (!c || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        // Built per call: an earlier receiver may have renamed the other object.
        const TriggerEvent e{other.Get(), other->Name(), other->Tag()};
        if (kind == EventKind::Enter) c->OnTriggerEnter(e);
        if (kind == EventKind::Stay) c->OnTriggerStay(e);
        if (kind == EventKind::Exit) c->OnTriggerExit(e);
    }
}

// --- PhysicsWorld ---------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float /*seconds*/) {
    impl_->SyncAll();
    impl_->Detect();
    impl_->Diff();
    impl_->Dispatch();
}

size_t PhysicsWorld::VolumeCount() const { return impl_->entries.size(); }

size_t PhysicsWorld::OverlapCount() const { return impl_->live.size(); }

bool PhysicsWorld::AreOverlapping(const Volume& a, const Volume& b) const {
    if (!a.entry_ || !b.entry_ || a.entry_->trigger == b.entry_->trigger) return false;
    const VolumeEntry& trigger = a.entry_->trigger ? *a.entry_ : *b.entry_;
    const VolumeEntry& body = a.entry_->trigger ? *b.entry_ : *a.entry_;
    return impl_->FindLive(PairKey{trigger.id, body.id}) != nullptr;
}

void PhysicsWorld::Add(Volume& volume) { impl_->Add(volume); }

void PhysicsWorld::Remove(Volume& volume) {
    if (volume.entry_) impl_->Remove(*volume.entry_);
}

}  // namespace engine
