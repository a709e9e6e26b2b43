#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/InputEvents.h"

namespace game::autopilot {
class ProgressLog;
}

/// Hands an event to each handler in turn until one takes it, as the window does.
class InputChain final : public engine::InputHandler {
public:
    explicit InputChain(std::vector<engine::InputHandler*> handlers) : handlers_(std::move(handlers)) {}
    bool Consume(const engine::InputEvent& event) override {
        for (engine::InputHandler* h : handlers_)
            if (h && h->Consume(event)) return true;
        return false;
    }

private:
    std::vector<engine::InputHandler*> handlers_;
};

/// The progression timeline of an autopilot run, added to the run's report.
void AddAutopilotReport(nlohmann::json& report, const game::autopilot::ProgressLog& log, double now);
