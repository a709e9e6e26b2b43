#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;
class Volume;

/// Trigger detection for one scene: finds where body volumes overlap trigger
/// volumes at every fixed step and sends OnTriggerEnter / Stay / Exit to the
/// components of both objects. Made on first use by the first volume enabled
/// (`scene.GetSystem<PhysicsWorld>()`). Event rules are at the bottom of this file.
class PhysicsWorld final : public SceneSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Physics;  ///< its place in the frame loop
    /// An empty world for `scene`; volumes add themselves when enabled.
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Brings moved volumes up to date, finds this step's overlaps and sends the
    /// events. Runs after the components' fixed steps. [seconds: unused]
    void FixedStep(float seconds) override;

    /// Volumes taking part: enabled, object active in the hierarchy.
    size_t VolumeCount() const;
    /// Body-trigger overlaps found by the last fixed step that have not ended since.
    size_t OverlapCount() const;
    /// Whether `a` and `b` (one body, one trigger, either order) overlap as of
    /// the last fixed step. False for volumes not taking part.
    bool AreOverlapping(const Volume& a, const Volume& b) const;

private:
    friend class Volume;
    void Add(Volume& volume);
    void Remove(Volume& volume);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

// How trigger events are decided
// ------------------------------
// Pairs. Only a body (isTrigger false) and a trigger (isTrigger true) on two
// different objects make a pair; two bodies or two triggers never do. Each pair
// of volumes is its own overlap: a body inside two triggers, or inside one
// object's two trigger volumes, gets two Enters.
//
// Detection. Before each step, every volume's object world version
// (SceneObject::WorldVersion) and authored fields are compared with those last
// used, and only changed volumes are re-placed (a static trigger costs one
// compare). A dynamic AABB tree keeps the candidate pairs as volumes move
// (body-trigger pairs only); a candidate with a volume placed since the last
// step is tested exactly (box against sphere or capsule in closed form, other
// shapes by GJK), one where neither moved keeps its last answer. The cost grows
// with moving volumes and with the volumes near them, not with all pairs. Moves
// made during a dispatch count next step.
//
// Order within a fixed step. Exits first, then Enters, then Stays; within each
// group, pairs in the order their volumes joined. Each event goes to every
// component of the trigger's object (other = the body's object), then to every
// component of the body's object (other = the trigger's object). Components on
// child or parent objects get nothing.
//
// Stay and Enter. Stay is NOT sent in the step where Enter was sent: an overlap
// lasting n fixed steps gives Enter, then n - 1 Stays, then Exit in the first
// step without overlap. Stays go only to components whose class overrides
// OnTriggerStay (the others' hook is empty).
//
// Leaving the world. A volume leaves when it is disabled, destroyed while its
// object lives on, or its object is deactivated (and leaves and joins again when
// isTrigger changes). Its overlaps
// end at once and their Exits are queued: sent later in the same dispatch when
// a reaction made the change, otherwise at the start of the next fixed step,
// before that step's own events. An Exit goes to the components of either object
// that are active when it is sent: normally the side that stayed, naming the
// object that left; a deactivated object's components get nothing (they get
// OnDisable). When the volume joins again, a fresh Enter follows for whatever it
// overlaps then. So a station trigger that hides itself while the player stands
// in it gives the player Exit, and Enter again once it is shown with the player
// still inside; hidden and shown between two steps, both sides get Exit, then
// Enter, in the next step.
//
// Destruction. Once an object is marked destroyed (Scene::Destroy), its volumes
// stop taking part and nothing is sent to it or about it again: its overlaps end
// silently, with no Exit on either side. Components that track occupants hold
// Refs, which read null once the object is freed.
//
// Reactions during dispatch. The step's events are fixed before any is sent and
// hold Refs, so a reaction may destroy, deactivate, move or instantiate objects.
// Each event is checked just before each side receives it: a side is skipped if
// either object is destroyed, or (Enter, Stay) if the overlap has already ended;
// each component is skipped if it is destroyed or not active and enabled; the
// rest of a side is skipped once a reaction destroys the other object. A side
// gets Exit only if it got that overlap's Enter, so every side sees Enter and
// Exit in balance.
//
// Starts. No component hears of a trigger before its OnStart: components
// enabled during the fixed step (or by a reaction) are started, through
// Scene::RunPendingStarts, just before the next event is sent.
