#include "engine/platform/FrameRateLimit.h"

namespace engine {

double FramePacer::WaitAfterFrame(double now, int32_t framesPerSecond) {
    if (framesPerSecond <= 0) {
        next_ = -1.0;
        return 0.0;
    }
    const double period = 1.0 / framesPerSecond;
    if (next_ < 0.0) {  // the first frame: the grid starts here
        next_ = now;
        return 0.0;
    }
    next_ += period;
    // Far behind (a stall, a load, a device slower than the rate): start afresh
    // from now rather than rushing a burst of frames to catch up.
    if (now - next_ > kResyncPeriods * period) {
        next_ = now;
        return 0.0;
    }
    // Otherwise stay on the grid: a late frame is followed at once and the
    // next ones get back on time, so the rate holds while the mean frame fits.
    return next_ > now ? next_ - now : 0.0;
}

}  // namespace engine
