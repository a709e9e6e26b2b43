#pragma once

#include <cstdint>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class NavWorld;

/// Walks its scene object over the scene's navigation mesh, in a crowd that
/// steers around other agents and plans around blockers and obstacles. Every
/// frame (game time: a time scale of 0 freezes it) the object is placed on the
/// agent and turned to face where it goes. Disabling the component or
/// deactivating the object takes the agent out of the crowd and forgets its
/// destination; moving the object from code places the agent there. An agent
/// that has arrived keeps to its spot: pushed off it, it steps back.
class NavAgent : public Component {
public:
    static constexpr std::string_view kTypeName = "NavAgent";
    /// Registers `speed`, `acceleration`, `radius`, `height`, `stoppingDistance`, `turnSpeed` and `avoidOthers`.
    static void RegisterFields(Fields<NavAgent>& f);

    float speed = 3.5f;             ///< Top walking speed, units/s. [Limit: >= 0]
    float acceleration = 8.0f;      ///< How fast speed changes, units/s². [Limit: > 0]
    float radius = 0.3f;            ///< Space other agents keep from this one, units. [Limit: > 0]
    float height = 1.8f;            ///< Height for overlap tests between agents, units. [Limit: > 0]
    float stoppingDistance = 0.0f;  ///< Arrives once this close to the destination, units. [Limit: >= 0]
    float turnSpeed = 720.0f;       ///< Turning rate towards the walking direction, degrees/s; 0 turns at once.
    bool avoidOthers = true;        ///< Steers around and bumps into other agents; false walks through them.

    /// Sends the agent to `target` (world). A point off the mesh goes to the nearest
    /// mesh point, an unreachable one to the nearest point the agent can reach.
    /// Returns false, without effect, while disabled or when the scene has no mesh.
    bool SetDestination(glm::vec3 target);
    /// Forgets the destination; the agent slows to a halt where it is.
    void ResetPath();
    /// Holds the agent where it is (it slows to a halt) or lets it go on to its destination.
    void SetStopped(bool stopped);
    /// True while held by SetStopped(true).
    bool IsStopped() const { return stopped_; }
    /// Sets the top speed, units/s. [Limit: >= 0]
    void SetSpeed(float unitsPerSecond) { speed = unitsPerSecond; }
    /// Moves agent and object at once to the mesh point nearest `position` (world),
    /// keeping the destination. Without effect while disabled.
    void Warp(glm::vec3 position);

    /// True from SetDestination until ResetPath or disabling (arrival keeps it).
    bool HasDestination() const { return hasDestination_; }
    /// Where the agent is heading (world): the mesh point nearest the request, then
    /// the nearest reachable one once the agent plans from its place in the crowd.
    glm::vec3 Destination() const { return destination_; }
    /// True while the way to the destination is still being planned.
    bool PathPending() const;
    /// True while the agent follows a planned way to its destination (not after arrival).
    bool HasPath() const;
    /// True once within max(stoppingDistance, 0.05) units of the destination, until the next one.
    bool HasArrived() const { return arrived_; }
    /// True while the agent is placed on the mesh and taking part in the crowd.
    bool IsOnMesh() const { return slot_ >= 0; }
    /// Distance left along the planned way, units; the straight distance while planning, 0 without destination.
    float RemainingDistance() const;
    /// Current velocity (world), units/s.
    glm::vec3 Velocity() const;

    /// Joins the scene's NavWorld (made on first use); placed on the mesh at its next step.
    void OnEnable() override;
    /// Leaves the crowd and forgets the destination.
    void OnDisable() override;

private:
    friend class NavWorld;

    NavWorld* world_ = nullptr;
    int slot_ = -1;                 // crowd slot, -1 while waiting to be placed
    bool hasDestination_ = false;
    bool needsRequest_ = false;     // destination_ still to be resolved and handed to the crowd
    bool arrived_ = false;
    bool stopped_ = false;
    bool finalApproach_ = false;    // close to the destination: walks straight in
    float pushSeconds_ = 0.0f;      // game seconds left of walking straight or stepping aside out of a jam
    bool sideStepping_ = false;     // the jam remedy running is a step aside; a new plan follows it
    int jamsInARow_ = 0;            // remedies since the last progress: even ones walk straight, odd ones step aside
    float stuckSeconds_ = 0.0f;     // game seconds without progress
    glm::vec3 progressFrom_{0.0f};  // where the current stretch without progress began
    glm::vec3 requested_{0.0f};     // the point asked for, before it was put on the mesh
    glm::vec3 destination_{0.0f};
    glm::vec3 goal_{0.0f};          // the requested point put on the mesh; destination_ may stand in for it
    bool standIn_ = false;          // destination_ is the nearest reachable point, short of goal_
    float standInSeconds_ = 0.0f;   // game seconds since the stand-in was last checked
    glm::vec3 lastPosition_{0.0f};  // where the world last put the object
    float appliedSpeed_ = -1.0f;    // parameters the crowd has, to notice field edits
    float appliedAcceleration_ = -1.0f;
    float appliedRadius_ = -1.0f;
    float appliedHeight_ = -1.0f;
    bool appliedStraight_ = false;
    bool appliedAvoidOthers_ = true;
    bool appliedAvoids_ = false;    // the crowd steers it around others when they are in range
    bool facedKnown_ = false;       // the heading last set, while the object keeps it
    float facedDegrees_ = 0.0f;
    glm::quat facedLocal_{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t facedParentVersion_ = 0;
};

}  // namespace engine
