#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/NavWorldState.h"

namespace engine {
namespace {

constexpr int kFirstCrowdCapacity = 64;
// Units; sizes the crowd's neighbour grid (cells three times as wide) and its
// placement search. Well above any walker's: measured in the crowd scene (1,000
// agents), cells of 4.5 units left about 15 give-ups, 3-unit cells 65 and
// 1.5-unit cells 385, each coarser grid at a little less cost.
constexpr float kCrowdMaxAgentRadius = 1.5f;
constexpr float kPlaceTolerance = 0.05f;      // units off the mesh that still count as on it
constexpr float kArrivalDistance = 0.05f;     // units
constexpr float kMovedDistance = 1e-3f;       // units; moves by game code beyond this re-place the agent
// The crowd steps at most 30 times a game second: at 60 frames a second every
// other frame, agents' objects carried on along their velocities in between.
// Measured in the crowd scene (1,000 agents) this takes 40% off the frame, with
// as many agents reaching targets and fewer give-ups than stepping every frame.
constexpr float kCrowdTick = 1.0f / 30.0f;    // seconds
constexpr float kTickTolerance = 1e-5f;       // seconds; two 60 Hz frames make a tick despite rounding
constexpr float kMaxCrowdStep = 0.05f;        // seconds; longer frames are split
constexpr int kMaxCrowdSteps = 8;             // the rest of a longer hitch is dropped
constexpr float kFacingMinSpeed = 0.1f;       // units/s; slower agents keep their heading
constexpr int kMaxStraightPath = 256;         // corners
constexpr float kProgressDistance = 0.25f;    // units that count as getting somewhere
constexpr float kStandInCheckSeconds = 1.0f;  // game seconds between looks for a way to a goal out of reach
constexpr float kStandInGain = 0.5f;          // units closer to the goal that make a new plan worth it
constexpr float kStuckSeconds = 1.5f;         // game seconds without progress that make a jam
constexpr float kPushSeconds = 1.5f;          // game seconds of walking straight to get out of one
// Neighbour search reach where the crowd is thin, agent radii. It is also the
// distance at which separation starts to push: much wider holds head-on pairs
// apart in doorways, much narrower leaves dense crowds jammed for longer.
constexpr float kWidestQueryRadii = 20.0f;
constexpr float kNarrowestQueryRadii = 4.0f;  // and where it is dense
// The walls an agent's velocity sampling steers clear of are looked for within
// this many radii (at most the neighbour reach), and again once it has walked a
// quarter of that: the crowd would search its whole neighbour reach (up to 20
// radii), and over the small tiles of a carved floor that search was a fifth of
// the crowd's cost. Sampling keeps the eight nearest walls either way. Measured:
// a peak frame of the whole complex 18% cheaper; in the crowd scene as many
// arrivals and give-ups over six layouts as with the whole reach.
constexpr float kWallReachRadii = 5.0f;
constexpr float kQueryMargin = 0.1f;          // units searched beyond the farthest neighbour kept
constexpr float kCourseMargin = 0.1f;         // units of clearance below which two agents' courses conflict
constexpr float kPathOptimizationRadii = 15.0f;  // look-ahead for short cuts along the corridor, agent radii
constexpr int kShortCutEvery = 8;             // crowd updates between one agent's looks for a short cut
constexpr float kSideStepSeconds = 0.6f;      // game seconds of stepping aside when that did not help
constexpr float kSideStepSpeed = 0.8f;        // of the agent's speed, sideways
constexpr float kSideProbe = 0.6f;            // units of room looked for beside a jammed agent

glm::vec3 Vec(const float* v) { return glm::vec3(v[0], v[1], v[2]); }

float EffectiveSpeed(const NavAgent& agent) { return agent.IsStopped() ? 0.0f : std::max(agent.speed, 0.0f); }

dtCrowdAgentParams ParamsOf(NavAgent& agent, bool straight) {
    dtCrowdAgentParams p{};
    p.radius = std::max(agent.radius, 0.01f);
    p.height = std::max(agent.height, 0.1f);
    p.maxAcceleration = std::max(agent.acceleration, 0.01f);
    p.maxSpeed = EffectiveSpeed(agent);
    p.collisionQueryRange = p.radius * kWidestQueryRadii;  // narrowed every update by FitToNeighbours
    p.pathOptimizationRange = p.radius * kPathOptimizationRadii;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance shies away from the mesh's edge, where many destinations lie (a
    // counter, a bed), and separation from neighbours at spots next to each other;
    // both can also hold an agent in front of one standing in its way. On the last
    // stretch and in a jam the agent walks straight on; collisions push it aside.
    if (!straight) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Without neighbours in range the crowd neither steers around nor bumps into anyone.
    if (!agent.avoidOthers) {
        p.updateFlags &= ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION);
        p.collisionQueryRange = 0.0f;
    }
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
    p.userData = &agent;
    return p;
}

// Length of the walk along the agent's steering corners, when they reach the end
// of its corridor; false when the way goes on beyond them.
bool CornerWalkLength(const dtCrowdAgent& ag, float* length) {
    *length = 0.0f;
    glm::vec3 from = Vec(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        const glm::vec3 corner = Vec(&ag.cornerVerts[i * 3]);
        *length += glm::distance(from, corner);
        from = corner;
    }
    if (ag.ncorners == 0) *length = glm::distance(Vec(ag.npos), Vec(ag.corridor.getTarget()));
    return ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
}

// Whether a neighbour found at the last update comes within reach in the next
// `horizon` seconds, both walking as they meant to then (or is already that close).
bool OnCollisionCourse(dtCrowd& crowd, const dtCrowdAgent& ag, float horizon) {
    for (int i = 0; i < ag.nneis; ++i) {
        const dtCrowdAgent& other = *crowd.getAgent(ag.neis[i].idx);
        const float reach = ag.params.radius + other.params.radius + kCourseMargin;
        const glm::vec2 p(other.npos[0] - ag.npos[0], other.npos[2] - ag.npos[2]);
        const glm::vec2 v(other.dvel[0] - ag.dvel[0], other.dvel[2] - ag.dvel[2]);
        // Closest approach of p + v t for t in [0, horizon].
        const float vv = glm::dot(v, v);
        const float t = vv > 0.0f ? std::clamp(-glm::dot(p, v) / vv, 0.0f, horizon) : 0.0f;
        const glm::vec2 closest = p + v * t;
        if (glm::dot(closest, closest) < reach * reach) return true;
    }
    return false;
}

// Far enough to keep the neighbours found last time (the crowd keeps the six
// nearest), and no farther: the crowd's grid search stops at 32 candidates in
// cell order, so a wide reach in a dense crowd would keep arbitrary ones.
float QueryRangeFor(const dtCrowdAgent& ag) {
    const float widest = ag.params.radius * kWidestQueryRadii;
    if (ag.nneis < DT_CROWDAGENT_MAX_NEIGHBOURS) return widest;
    const float farthest = std::sqrt(ag.neis[ag.nneis - 1].dist);
    return std::clamp(farthest + kQueryMargin, ag.params.radius * kNarrowestQueryRadii, widest);
}

// Before the crowd's update, which then finds the walls up to date and keeps
// them; with the crowd's own filter, so that the same polygons count as walls.
void RefreshWalls(dtCrowdAgent& ag, dtNavMeshQuery& query, const dtQueryFilter& filter) {
    if (ag.state != DT_CROWDAGENT_STATE_WALKING) return;
    const float reach = std::min(ag.params.collisionQueryRange, ag.params.radius * kWallReachRadii);
    const float* centre = ag.boundary.getCenter();
    const float dx = centre[0] - ag.npos[0], dz = centre[2] - ag.npos[2];
    if (dx * dx + dz * dz > 0.0625f * reach * reach || !ag.boundary.isValid(&query, &filter))
        ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, reach, &query, &filter);
}

float Wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    return degrees < 0.0f ? degrees + 180.0f : degrees - 180.0f;
}

}  // namespace

// --- registration and placement ---------------------------------------------------

void NavWorld::AddAgent(NavAgent& agent) {
    state_->agents.push_back(&agent);
    agent.slot_ = -1;
}

void NavWorld::RemoveAgent(NavAgent& agent) {
    UnplaceAgent(agent);
    std::erase(state_->agents, &agent);
}

bool NavWorld::CreateCrowd(int capacity) {
    State& s = *state_;
    s.crowd.reset(dtAllocCrowd());
    if (!s.crowd || !s.crowd->init(capacity, kCrowdMaxAgentRadius, &s.tiles->Mesh())) {
        s.crowd.reset();
        s.agentBySlot.clear();
        return false;
    }
    // Velocity sampling is most of a crowd's cost: 22 samples (5 directions, 2
    // rings, 2 refinements) instead of Detour's default 75. Odd direction counts
    // only: Detour 1.5 reads unset samples for even ones.
    dtObstacleAvoidanceParams avoid = *s.crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    s.crowd->setObstacleAvoidanceParams(0, &avoid);
    s.agentBySlot.assign(static_cast<size_t>(capacity), nullptr);
    return true;
}

void NavWorld::UnplaceAgent(NavAgent& agent) {
    if (agent.slot_ < 0) return;
    if (state_->crowd) state_->crowd->removeAgent(agent.slot_);
    state_->agentBySlot[static_cast<size_t>(agent.slot_)] = nullptr;
    agent.slot_ = -1;
    agent.needsRequest_ = agent.hasDestination_;
}

void NavWorld::PlaceWaitingAgents() {
    for (NavAgent* agent : state_->agents)
        if (agent->slot_ < 0) PlaceAgent(*agent, true);
}

// An agent switched on where its own obstacle is still carved out waits for the
// hole to close rather than jumping to the hole's edge.
bool NavWorld::PlaceAgent(NavAgent& agent, bool mayWait) {
    State& s = *state_;
    const glm::vec3 at = agent.Object().Position();
    dtPolyRef ref = 0;
    glm::vec3 onMesh;
    const glm::vec3 tolerance(kPlaceTolerance, s.settings.agentClimb + 0.5f, kPlaceTolerance);
    if (!s.tiles->FindNearest(at, tolerance, &ref, &onMesh)) {
        if (mayWait && s.carver.IsRemovalPendingAt(at)) return false;
        if (!s.tiles->FindNearestAnywhere(at, &ref, &onMesh)) return false;
    }
    if (!s.crowd && !CreateCrowd(std::max(kFirstCrowdCapacity, static_cast<int>(s.agents.size()) * 2))) return false;
    agent.finalApproach_ = false;
    agent.pushSeconds_ = agent.stuckSeconds_ = 0.0f;
    agent.sideStepping_ = false;
    agent.progressFrom_ = onMesh;
    const dtCrowdAgentParams params = ParamsOf(agent, false);
    const int slot = s.crowd->addAgent(&onMesh.x, &params);
    if (slot < 0) {
        ReplaceAllAgents();  // full: a crowd twice the size takes everyone again
        return agent.slot_ >= 0;
    }
    s.agentBySlot[static_cast<size_t>(slot)] = &agent;
    agent.slot_ = slot;
    NoteApplied(agent, params.maxSpeed);
    agent.Object().SetPosition(onMesh);
    agent.lastPosition_ = agent.Object().Position();
    if (agent.needsRequest_) SendToDestination(agent);
    return true;
}

void NavWorld::ReplaceAllAgents() {
    State& s = *state_;
    const size_t capacity = s.agentBySlot.size();
    for (NavAgent* agent : s.agents) UnplaceAgent(*agent);
    if (!CreateCrowd(static_cast<int>(std::max(capacity * 2, s.agents.size() * 2)))) return;
    for (NavAgent* agent : s.agents) PlaceAgent(*agent, false);
}

void NavWorld::FollowMovedObjects() {
    for (NavAgent* agent : state_->agents) {
        if (agent->slot_ < 0) continue;
        if (glm::distance(agent->Object().Position(), agent->lastPosition_) <= kMovedDistance) continue;
        agent->arrived_ = false;  // it has been taken off its spot
        UnplaceAgent(*agent);
        PlaceAgent(*agent, false);
    }
}

// Kept on the agent to notice later edits of its fields.
void NavWorld::NoteApplied(NavAgent& agent, float appliedSpeed) {
    agent.appliedSpeed_ = appliedSpeed;
    agent.appliedAcceleration_ = agent.acceleration;
    agent.appliedRadius_ = agent.radius;
    agent.appliedHeight_ = agent.height;
    agent.appliedStraight_ = agent.finalApproach_ || agent.pushSeconds_ > 0.0f;
    agent.appliedAvoidOthers_ = agent.avoidOthers;
    agent.appliedAvoids_ = agent.avoidOthers && !agent.appliedStraight_;
}

void NavWorld::ApplyAgentParameters() {
    for (NavAgent* agent : state_->agents) {
        if (agent->slot_ < 0) continue;
        const bool straight = agent->finalApproach_ || agent->pushSeconds_ > 0.0f;
        if (agent->appliedSpeed_ == EffectiveSpeed(*agent) && agent->appliedAcceleration_ == agent->acceleration &&
            agent->appliedRadius_ == agent->radius && agent->appliedHeight_ == agent->height &&
            agent->appliedStraight_ == straight && agent->appliedAvoidOthers_ == agent->avoidOthers)
            continue;
        const dtCrowdAgentParams params = ParamsOf(*agent, straight);
        state_->crowd->updateAgentParameters(agent->slot_, &params);
        NoteApplied(*agent, params.maxSpeed);
    }
}

// --- destinations -------------------------------------------------------------------

bool NavWorld::RequestDestination(NavAgent& agent, glm::vec3 target) {
    if (!EnsureBuilt()) return false;
    dtPolyRef ref = 0;
    glm::vec3 onMesh;
    if (!state_->tiles->FindNearestAnywhere(target, &ref, &onMesh)) return false;
    // Staff re-aim often, mostly at the same spot: that must not restart the walk.
    if (agent.hasDestination_ && glm::distance(agent.requested_, target) <= kMovedDistance) return true;
    agent.hasDestination_ = true;
    agent.arrived_ = false;
    agent.requested_ = target;
    agent.destination_ = onMesh;
    agent.goal_ = onMesh;
    agent.needsRequest_ = true;
    if (agent.slot_ >= 0) SendToDestination(agent);
    return true;
}

// The crowd plans with a small search and would leave an unreachable target as
// its goal; the walk is aimed at the nearest point it can reach instead.
void NavWorld::SendToDestination(NavAgent& agent) {
    State& s = *state_;
    const dtCrowdAgent* ag = s.crowd->getAgent(agent.slot_);
    dtPolyRef endRef = 0;
    glm::vec3 end;
    if (!s.tiles->FindNearestAnywhere(agent.goal_, &endRef, &end)) return;
    s.tiles->NearestReachable(ag->corridor.getFirstPoly(), Vec(ag->npos), endRef, end, &endRef, &end);
    agent.destination_ = end;
    agent.standIn_ = glm::distance(end, agent.goal_) > kStandInGain;
    agent.standInSeconds_ = 0.0f;
    agent.needsRequest_ = false;
    agent.finalApproach_ = false;
    agent.stuckSeconds_ = 0.0f;
    agent.pushSeconds_ = 0.0f;
    agent.sideStepping_ = false;
    agent.progressFrom_ = Vec(ag->npos);
    s.crowd->requestMoveTarget(agent.slot_, endRef, &end.x);
}

void NavWorld::ClearDestination(NavAgent& agent) {
    agent.hasDestination_ = false;
    agent.arrived_ = false;
    agent.needsRequest_ = false;
    agent.pushSeconds_ = 0.0f;
    agent.sideStepping_ = false;
    if (agent.slot_ >= 0) state_->crowd->resetMoveTarget(agent.slot_);
}

void NavWorld::StopAgent(NavAgent& agent, bool stopped) {
    agent.stopped_ = stopped;
    ApplyAgentParameters();
}

void NavWorld::WarpAgent(NavAgent& agent, glm::vec3 position) {
    agent.Object().SetPosition(position);
    agent.arrived_ = false;
    if (!EnsureBuilt()) return;
    UnplaceAgent(agent);
    PlaceAgent(agent, false);
}

// --- moving -------------------------------------------------------------------------

void NavWorld::StepCrowd(float seconds) {
    State& s = *state_;
    if (!s.crowd) return;
    s.crowdOwed += seconds;
    if (s.crowdOwed + kTickTolerance < kCrowdTick) return;
    seconds = s.crowdOwed;
    s.crowdOwed = 0.0f;
    const int steps = std::min(kMaxCrowdSteps, static_cast<int>(std::ceil(seconds / kMaxCrowdStep)));
    const float step = std::min(seconds / static_cast<float>(steps), kMaxCrowdStep);
    for (int i = 0; i < steps; ++i) {
        FitToNeighbours();
        s.crowd->update(step, nullptr);
        ReviveLostAgents();
    }
}

// Before each update: velocity sampling only for agents on a collision course
// with a neighbour found at the last one (the others follow their corridor; a
// newcomer in range was out of it a moment ago), each agent's neighbour search
// narrowed to where its neighbours are, its walls looked for close by, and short
// cuts looked for in turns.
void NavWorld::FitToNeighbours() {
    State& s = *state_;
    const float horizon = s.crowd->getObstacleAvoidanceParams(0)->horizTime;
    const int turn = s.crowdUpdates++ % kShortCutEvery;
    for (NavAgent* agent : s.agents) {
        if (agent->slot_ < 0) continue;
        dtCrowdAgent* ag = s.crowd->getEditableAgent(agent->slot_);
        // The look along the corridor for a short cut is a ray cast per agent;
        // agents take turns, each looking every few updates.
        if (agent->slot_ % kShortCutEvery == turn)
            ag->params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
        else
            ag->params.updateFlags &= ~DT_CROWD_OPTIMIZE_VIS;
        if (!agent->appliedAvoids_) continue;
        ag->params.collisionQueryRange = QueryRangeFor(*ag);
        RefreshWalls(*ag, s.tiles->Query(), *s.crowd->getFilter(ag->params.queryFilterType));
        if (OnCollisionCourse(*s.crowd, *ag, horizon))
            ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        else
            ag->params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
    }
}

// A tile rebuilt under an agent (a new obstacle, say) can leave it off the mesh;
// the crowd then gives up on it, so it is put back on the nearest polygon.
void NavWorld::ReviveLostAgents() {
    for (NavAgent* agent : state_->agents) {
        if (agent->slot_ < 0) continue;
        const dtCrowdAgent* ag = state_->crowd->getAgent(agent->slot_);
        if (ag->state != DT_CROWDAGENT_STATE_INVALID) continue;
        agent->Object().SetPosition(Vec(ag->npos));
        UnplaceAgent(*agent);
        PlaceAgent(*agent, false);
    }
}

void NavWorld::WriteBackAgents(float seconds) {
    for (NavAgent* agent : state_->agents) {
        if (agent->slot_ < 0) continue;
        const dtCrowdAgent* ag = state_->crowd->getAgent(agent->slot_);
        // Between crowd steps the object walks on as the agent did: it is where
        // the agent would be now.
        glm::vec3 position = Vec(ag->npos);
        if (state_->crowdOwed > 0.0f) position += glm::vec3(ag->vel[0], 0.0f, ag->vel[2]) * state_->crowdOwed;
        // Read back later to notice moves by game code: kept as written, so the
        // object's matrix is built once per frame (by whoever needs it first).
        if (position != agent->lastPosition_) {
            agent->Object().SetPosition(position);
            agent->lastPosition_ = position;
        }
        FaceWalkingDirection(*agent, Vec(ag->vel), seconds);
        CheckArrival(*agent);
        CheckProgress(*agent, seconds);
        RetryUnreachedGoal(*agent, seconds);
    }
}

// After arrival the agent keeps its destination as the crowd's goal, so that
// it steps back onto its spot when others push it off. The crowd moves its goal
// to the nearest mesh point when a hole is carved over it; arriving there counts.
void NavWorld::CheckArrival(NavAgent& agent) {
    if (!agent.hasDestination_ || agent.needsRequest_) return;
    const dtCrowdAgent* ag = state_->crowd->getAgent(agent.slot_);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    float left = 0.0f;
    // A corridor cut short by the crowd's own search does not end at the goal.
    if (!CornerWalkLength(*ag, &left) || ag->corridor.getLastPoly() != ag->targetRef) {
        agent.finalApproach_ = false;
        return;
    }
    agent.finalApproach_ = left < 2.0f * agent.radius;
    if (agent.arrived_ || left > std::max(agent.stoppingDistance, kArrivalDistance)) return;
    agent.arrived_ = true;
    agent.destination_ = Vec(ag->targetPos);
}

// A goal out of reach when the walk was planned (a hole carved round someone
// standing in a narrow gap can cut a walker off for a moment) is stood in for by
// the nearest point it could reach. Arrived there, the walker looks again now and
// then, and walks on once the way opens, rather than standing there for good.
void NavWorld::RetryUnreachedGoal(NavAgent& agent, float seconds) {
    if (!agent.standIn_ || !agent.arrived_ || agent.stopped_ || agent.needsRequest_) return;
    agent.standInSeconds_ += seconds;
    if (agent.standInSeconds_ < kStandInCheckSeconds) return;
    agent.standInSeconds_ = 0.0f;
    State& s = *state_;
    const dtCrowdAgent* ag = s.crowd->getAgent(agent.slot_);
    dtPolyRef endRef = 0;
    glm::vec3 end;
    if (!s.tiles->FindNearestAnywhere(agent.goal_, &endRef, &end)) return;
    if (!s.tiles->NearestReachable(ag->corridor.getFirstPoly(), Vec(ag->npos), endRef, end, &endRef, &end)) return;
    if (glm::distance(end, agent.goal_) + kStandInGain >= glm::distance(agent.destination_, agent.goal_)) return;
    agent.arrived_ = false;
    SendToDestination(agent);
}

// Avoidance can pin an agent in front of another standing in its way, or two
// nose to nose (head-on in a doorway, say). One that has got nowhere for a while
// walks straight on for a moment, which gets it past a neighbour beside its way;
// still stuck after that, it steps aside to its right unless a wall is there (so
// two meeting head-on part to opposite sides) and plans again from where it
// stands; and so on, in turn, until it gets somewhere. Neither remedy counts as
// time without progress while it lasts.
void NavWorld::CheckProgress(NavAgent& agent, float seconds) {
    if (agent.pushSeconds_ > 0.0f) {
        agent.pushSeconds_ -= seconds;
        if (agent.pushSeconds_ > 0.0f) return;
        agent.pushSeconds_ = 0.0f;
        if (agent.sideStepping_ && agent.hasDestination_ && !agent.needsRequest_) SendToDestination(agent);
        agent.sideStepping_ = false;
        return;
    }
    const glm::vec3 here = agent.Object().Position();
    const bool walking = agent.hasDestination_ && !agent.arrived_ && !agent.stopped_ && EffectiveSpeed(agent) > 0.0f;
    if (!walking || glm::distance(here, agent.progressFrom_) > kProgressDistance) {
        agent.progressFrom_ = here;
        agent.stuckSeconds_ = 0.0f;
        agent.jamsInARow_ = 0;
        return;
    }
    agent.stuckSeconds_ += seconds;
    if (agent.stuckSeconds_ < kStuckSeconds) return;
    agent.stuckSeconds_ = 0.0f;
    if (agent.jamsInARow_++ % 2 == 0) {
        agent.pushSeconds_ = kPushSeconds;
        return;
    }
    StepAside(agent);
}

void NavWorld::StepAside(NavAgent& agent) {
    const dtCrowdAgent* ag = state_->crowd->getAgent(agent.slot_);
    glm::vec3 ahead = ag->ncorners > 0 ? Vec(ag->cornerVerts) - Vec(ag->npos) : agent.destination_ - Vec(ag->npos);
    ahead.y = 0.0f;
    if (glm::length(ahead) < 1e-3f) return;
    ahead = glm::normalize(ahead);
    const glm::vec3 right(ahead.z, 0.0f, -ahead.x);  // +Z ahead: +X is to the right
    // To the right, as walkers keep to one side to pass; to the left when a wall
    // leaves no room on the right.
    const glm::vec3 from = Vec(ag->npos);
    const glm::vec3 probe = MoveAlongSurface(from, from + right * kSideProbe);
    const glm::vec3 side = glm::distance(probe, from) >= 0.5f * kSideProbe ? right : -right;
    const glm::vec3 velocity = side * (EffectiveSpeed(agent) * kSideStepSpeed);
    state_->crowd->requestMoveVelocity(agent.slot_, &velocity.x);
    agent.pushSeconds_ = kSideStepSeconds;
    agent.sideStepping_ = true;
}

// The heading last set is kept on the agent, so that the object's is worked out
// again only when something else turned it (or its parent).
void NavWorld::FaceWalkingDirection(NavAgent& agent, glm::vec3 velocity, float seconds) {
    if (velocity.x * velocity.x + velocity.z * velocity.z < kFacingMinSpeed * kFacingMinSpeed) return;
    SceneObject& object = agent.Object();
    const SceneObject* parent = object.Parent();
    const uint64_t parentVersion = parent ? parent->WorldVersion() : 0;
    float current = agent.facedDegrees_;
    if (!agent.facedKnown_ || object.LocalRotation() != agent.facedLocal_ || parentVersion != agent.facedParentVersion_) {
        const glm::vec3 forward = object.Forward();
        current = glm::degrees(std::atan2(forward.x, forward.z));
    }
    const float wanted = glm::degrees(std::atan2(velocity.x, velocity.z));
    float turn = Wrap180(wanted - current);
    if (agent.turnSpeed > 0.0f) turn = std::clamp(turn, -agent.turnSpeed * seconds, agent.turnSpeed * seconds);
    if (std::abs(turn) < 1e-3f) return;
    object.SetRotation(glm::angleAxis(glm::radians(current + turn), glm::vec3(0.0f, 1.0f, 0.0f)));
    agent.facedKnown_ = true;
    agent.facedDegrees_ = Wrap180(current + turn);
    agent.facedLocal_ = object.LocalRotation();
    agent.facedParentVersion_ = parentVersion;
}

// --- what agents report -------------------------------------------------------------

bool NavWorld::AgentPathPending(const NavAgent& agent) const {
    if (!agent.hasDestination_ || agent.arrived_) return false;
    if (agent.slot_ < 0 || agent.needsRequest_) return true;
    const unsigned char target = state_->crowd->getAgent(agent.slot_)->targetState;
    return target == DT_CROWDAGENT_TARGET_REQUESTING || target == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           target == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavWorld::AgentHasPath(const NavAgent& agent) const {
    if (!agent.hasDestination_ || agent.arrived_ || agent.slot_ < 0 || agent.needsRequest_) return false;
    return state_->crowd->getAgent(agent.slot_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavWorld::AgentRemainingDistance(const NavAgent& agent) const {
    if (!agent.hasDestination_) return 0.0f;
    const glm::vec3 here = agent.Object().Position();
    if (agent.arrived_ || !AgentHasPath(agent)) return glm::distance(here, agent.destination_);
    const dtCrowdAgent* ag = state_->crowd->getAgent(agent.slot_);
    float corners[kMaxStraightPath * 3];
    int count = 0;
    state_->tiles->Query().findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                            ag->corridor.getPathCount(), corners, nullptr, nullptr, &count,
                                            kMaxStraightPath);
    float length = 0.0f;
    glm::vec3 from = Vec(ag->npos);
    for (int i = 0; i < count; ++i) {
        length += glm::distance(from, Vec(&corners[i * 3]));
        from = Vec(&corners[i * 3]);
    }
    return length + glm::distance(from, agent.destination_);
}

glm::vec3 NavWorld::AgentVelocity(const NavAgent& agent) const {
    if (agent.slot_ < 0) return glm::vec3(0.0f);
    return Vec(state_->crowd->getAgent(agent.slot_)->vel);
}

}  // namespace engine
