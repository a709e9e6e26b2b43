#include "game/stations/ServiceBeat.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "game/core/SaveKeys.h"

namespace game {

namespace {
constexpr double kBeatSlack = 1e-9;  // game seconds; absorbs rounding in the sum of steps
}  // namespace

engine::Routine ServiceBeat(engine::Scene& scene, bool& running, std::string dataKey, double stepDelay,
                            std::function<void(int32_t)> show, std::function<void()> complete) {
    if (running) co_return;
    running = true;
    int32_t percent = save::ReadProgress(scene.Store(), dataKey);
    show(percent);
    double due = scene.Time().time + stepDelay;
    while (percent < 100) {
        co_await engine::Wait{std::max(0.0, due - scene.Time().time)};
        // The step that was under way counts even if the server left during it; later
        // ones that fell due in a long frame count only while someone still serves.
        do {
            ++percent;
            due += stepDelay;
        } while (running && percent < 100 && due <= scene.Time().time + kBeatSlack);
        show(percent);
        save::WriteProgress(scene.Store(), dataKey, percent);
        if (!running) break;
    }
    running = false;
    if (percent >= 100) complete();
}

}  // namespace game
