/*
 * Turns each co_await into a RoutineWait in the promise, which RoutineScheduler polls later; the
 * promise's clock must be set before the routine first runs, since all three functions read it.
 */
#include "engine/time/Routine.h"

namespace engine {

void Wait::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    // A negative wait counts as zero.
    p.wait = RoutineWait{RoutineWait::Kind::Seconds, p.clock->time + (seconds > 0.0 ? seconds : 0.0),
                         p.clock->frameCount, nullptr, nullptr};
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = RoutineWait{RoutineWait::Kind::NextFrame, 0.0, p.clock->frameCount, nullptr, nullptr};
}

void ConditionWait::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = RoutineWait{RoutineWait::Kind::Condition, 0.0, p.clock->frameCount, target, test};
}

}  // namespace engine
