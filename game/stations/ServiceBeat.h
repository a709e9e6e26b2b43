#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/time/Routine.h"

namespace engine {
class Scene;
}

namespace game {

/// Routine: the one 100-step progress of a service that counts to 100 % (a bed's,
/// a room cleaning's), for the station whose flag is `running` and whose progress is
/// stored under `dataKey`. It starts from the stored progress; steps fall due on a
/// fixed beat of `stepDelay` game seconds from the start, and a frame longer than a
/// step takes every step that fell due in it, so the count keeps to game time. The
/// step under way when `running` is cleared still counts; the beat pauses after it.
/// Every count is shown through `show` and stored; at 100 `complete` runs.
/// Nothing when `running` is already set. [Limit: stepDelay > 0]
engine::Routine ServiceBeat(engine::Scene& scene, bool& running, std::string dataKey, double stepDelay,
                            std::function<void(int32_t)> show, std::function<void()> complete);

}  // namespace game
