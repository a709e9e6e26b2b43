/*
 * Supplies random draws to the crowd and turns reported events into increments of named figures in
 * the scene's RunFigures. OnStart zeroes the figures, and the counting methods then add one
 * through Count. The sequence's text is parsed at the first draw, so later changes to it have no
 * effect.
 */
#include "bench/crowd/CrowdBench.h"

#include <cstdlib>

#include "engine/core/RunFigures.h"
#include "engine/core/Scene.h"

void CrowdBench::RegisterFields(engine::Fields<CrowdBench>& f) { f.Add("sequence", &CrowdBench::sequence); }

void CrowdBench::OnStart() {
    auto& figures = GetScene().GetSystem<engine::RunFigures>();
    for (std::string_view figure : {"arrivals", "giveUps", "agentsArrived", "triggerEnters", "triggerExits"})
        figures.Set(figure, 0.0);
}

double CrowdBench::NextUnit() {
    if (!parsed_) {
        state_ = static_cast<uint32_t>(std::strtoull(sequence.c_str(), nullptr, 10));
        parsed_ = true;
    }
    state_ = 1664525u * state_ + 1013904223u;  // wraps modulo 2^32
    // Dividing by 2^32 keeps the result below 1. From state 1 the first draw is 1015568748 / 2^32,
    // about 0.2365.
    return static_cast<double>(state_) / 4294967296.0;
}

void CrowdBench::Count(std::string_view figure) { GetScene().GetSystem<engine::RunFigures>().Add(figure, 1.0); }

void CrowdBench::CountArrival(bool firstForAgent) {
    Count("arrivals");
    if (firstForAgent) Count("agentsArrived");
}

void CrowdBench::CountGiveUp() { Count("giveUps"); }
void CrowdBench::CountTriggerEnter() { Count("triggerEnters"); }
void CrowdBench::CountTriggerExit() { Count("triggerExits"); }
