/*
 * Reduces the recorded frame durations to a mean and a 99th percentile, computed afresh on each
 * call.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

double FrameTimes::Mean() const {
    if (samples_.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples_) sum += s;
    return sum / static_cast<double>(samples_.size());
}

double FrameTimes::Percentile99() const {
    if (samples_.empty()) return 0.0;
    std::vector<float> sorted = samples_;
    // Zero-based nearest rank: 150 samples give ceil(148.5) - 1 = 148, and a single sample gives
    // 0.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(sorted.size()))) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank), sorted.end());
    return sorted[rank];
}
