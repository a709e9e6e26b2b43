#pragma once

// One agent of the crowd scene: walks from random target to random target over
// the navigation mesh and reports to the scene's CrowdBench. Never part of the game.

#include <string_view>

#include <glm/vec3.hpp>

#include "bench/crowd/CrowdBench.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class NavAgent;
}

/// Picks a reachable target (up to 8 draws), counts an arrival within 0.25 m
/// (horizontally) or a give-up after twice the path's walking time plus 2 s,
/// then picks the next; counts the trigger volumes it enters and leaves.
class CrowdWalker : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CrowdWalker";
    /// Registers `bench` and `walkSpeed`.
    static void RegisterFields(engine::Fields<CrowdWalker>& f);

    engine::Ref<CrowdBench> bench;
    float walkSpeed = 1.5f;  ///< Speed the give-up time assumes, m/s. [Limit: > 0]

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(const engine::TriggerEvent& event) override;
    void OnTriggerExit(const engine::TriggerEvent& event) override;

private:
    void PickTarget();

    engine::NavAgent* agent_ = nullptr;
    glm::vec3 target_{0.0f};
    double giveUpAt_ = 0.0;  // game seconds
    bool arrivedOnce_ = false;
};
