#include "engine/platform/FrameRateLimit.h"

namespace engine {

double FramePacer::WaitAfterFrame(double now, int32_t framesPerSecond) {
    if (framesPerSecond <= 0) {
        next_ = -1.0;
        return 0.0;
    }
    const double period = 1.0 / framesPerSecond;
    // The first frame, or one that took longer than its share (a stall, a slow
    // device): the next starts at once and the pace counts from it.
    if (next_ < 0.0 || now - next_ > period) {
        next_ = now;
        return 0.0;
    }
    next_ += period;
    return next_ > now ? next_ - now : 0.0;
}

}  // namespace engine
