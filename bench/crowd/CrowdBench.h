#pragma once

// The crowd scene's shared state: the random sequence agents draw their targets
// from, and the counts the run report prints. One per crowd scene, written by
// bench/crowd_scene.py; never part of the game.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

/// Hands out targets from the scene's linear congruential sequence and counts
/// arrivals, give-ups and trigger events into the scene's RunFigures.
class CrowdBench : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CrowdBench";
    /// Registers `sequence` (decimal state of the sequence after the generator's draws).
    static void RegisterFields(engine::Fields<CrowdBench>& f);

    std::string sequence = "1";

    /// The next draw in [0, 1).
    double NextUnit();
    void CountArrival(bool firstForAgent);
    void CountGiveUp();
    void CountTriggerEnter();
    void CountTriggerExit();

    /// Publishes every figure at 0, so a run where nothing happens still reports them.
    void OnStart() override;

private:
    void Count(std::string_view figure);

    uint32_t state_ = 1;
    bool parsed_ = false;
};
