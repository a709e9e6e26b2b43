/*
 * Passes movement requests and queries from a scene object on to the scene's NavWorld, which holds
 * the agent's path and velocity. `world_` is set from OnEnable to OnDisable and null otherwise;
 * with it null, requests reach nobody and the queries here answer false or zero.
 */
#include "engine/nav/NavAgent.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavWorld.h"

namespace engine {

void NavAgent::RegisterFields(Fields<NavAgent>& f) {
    f.Add("speed", &NavAgent::speed);
    f.Add("acceleration", &NavAgent::acceleration);
    f.Add("radius", &NavAgent::radius);
    f.Add("height", &NavAgent::height);
    f.Add("stoppingDistance", &NavAgent::stoppingDistance);
    f.Add("turnSpeed", &NavAgent::turnSpeed);
    f.Add("avoidOthers", &NavAgent::avoidOthers);
}

void NavAgent::OnEnable() {
    world_ = &GetScene().GetSystem<NavWorld>();
    world_->AddAgent(*this);
}

// RemoveAgent goes through `world_`, so the pointer is cleared after it. `stopped_` is not reset
// here, unlike the destination flags.
void NavAgent::OnDisable() {
    if (world_) world_->RemoveAgent(*this);
    world_ = nullptr;
    hasDestination_ = false;
    needsRequest_ = false;
    arrived_ = false;
}

bool NavAgent::SetDestination(glm::vec3 target) { return world_ && world_->RequestDestination(*this, target); }

void NavAgent::ResetPath() {
    if (world_) world_->ClearDestination(*this);
}

// The flag is stored even without a world, so IsStopped reports a hold asked for while disabled.
void NavAgent::SetStopped(bool stopped) {
    stopped_ = stopped;
    if (world_) world_->StopAgent(*this, stopped);
}

void NavAgent::Warp(glm::vec3 position) {
    if (world_) world_->WarpAgent(*this, position);
}

bool NavAgent::PathPending() const { return world_ && world_->AgentPathPending(*this); }
bool NavAgent::HasPath() const { return world_ && world_->AgentHasPath(*this); }

float NavAgent::RemainingDistance() const {
    if (!world_) return 0.0f;
    return world_->AgentRemainingDistance(*this);
}

glm::vec3 NavAgent::Velocity() const { return world_ ? world_->AgentVelocity(*this) : glm::vec3(0.0f); }

}  // namespace engine
