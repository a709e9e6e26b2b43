#include "engine/platform/FrameRateLimit.h"

namespace engine {

double FramePacer::WaitAfterFrame(double now, int32_t framesPerSecond) {
    if (framesPerSecond <= 0) {
        next_ = -1.0;
        return 0.0;
    }
    const double period = 1.0 / framesPerSecond;
    // Late by more than a frame (a stall, a rate change): pace from now.
    if (next_ < 0.0 || now - next_ > period) next_ = now;
    next_ += period;
    return next_ > now ? next_ - now : 0.0;
}

}  // namespace engine
