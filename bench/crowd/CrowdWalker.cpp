/*
 * Runs a loop driven by OnFrame: each frame compares the walker's position with target_, and an
 * arrival or an expired give-up time is counted on the bench and leads to a new target. PickTarget
 * sets both the destination and the deadline that later frames test. Without a bench or an agent
 * the walker does nothing.
 */
#include "bench/crowd/CrowdWalker.h"

#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"

namespace {

constexpr int kTargetDraws = 8;
constexpr double kTargetHalfRange = 19.7;  // m, around the floor's centre
constexpr float kArrivalDistance = 0.25f;  // m, horizontally
constexpr double kGiveUpSlack = 2.0;       // s

// `from` is a copy that moves along the corners, so an empty list gives 0.
float PathLength(glm::vec3 from, const std::vector<glm::vec3>& corners) {
    float length = 0.0f;
    for (const glm::vec3& corner : corners) {
        length += glm::distance(from, corner);
        from = corner;
    }
    return length;
}

}  // namespace

void CrowdWalker::RegisterFields(engine::Fields<CrowdWalker>& f) {
    f.Required("bench", &CrowdWalker::bench);
    f.Add("walkSpeed", &CrowdWalker::walkSpeed);
}

void CrowdWalker::OnStart() {
    agent_ = Object().GetComponent<engine::NavAgent>();
    PickTarget();
}

void CrowdWalker::PickTarget() {
    if (!bench || !agent_) return;
    engine::NavWorld& world = GetScene().GetSystem<engine::NavWorld>();
    const glm::vec3 from = Object().Position();
    std::vector<glm::vec3> corners;
    for (int draw = 0; draw < kTargetDraws; ++draw) {
        const double x = -kTargetHalfRange + 2.0 * kTargetHalfRange * bench->NextUnit();
        const double z = -kTargetHalfRange + 2.0 * kTargetHalfRange * bench->NextUnit();
        // Snaps the random point onto the mesh, since the path search and the arrival test both
        // use target_.
        if (!world.NearestPoint(glm::vec3(float(x), 0.0f, float(z)), &target_)) return;
        if (world.FindPath(from, target_, &corners)) break;
    }
    agent_->SetDestination(target_);
    // A 15 m path at 1.5 m/s takes 10 s, so the deadline is 2 * 10 + 2 = 22 s from now.
    giveUpAt_ = Time().time + 2.0 * PathLength(from, corners) / walkSpeed + kGiveUpSlack;
}

void CrowdWalker::OnFrame() {
    if (!bench || !agent_) return;
    const glm::vec3 here = Object().Position();
    if (glm::distance(glm::vec2(here.x, here.z), glm::vec2(target_.x, target_.z)) <= kArrivalDistance) {
        // The flag is passed before it is set, so just the first arrival reports true.
        bench->CountArrival(!arrivedOnce_);
        arrivedOnce_ = true;
        PickTarget();
    } else if (Time().time >= giveUpAt_) {
        bench->CountGiveUp();
        PickTarget();
    }
}

void CrowdWalker::OnTriggerEnter(const engine::TriggerEvent&) {
    if (bench) bench->CountTriggerEnter();
}

void CrowdWalker::OnTriggerExit(const engine::TriggerEvent&) {
    if (bench) bench->CountTriggerExit();
}
