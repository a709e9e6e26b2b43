#pragma once

#include <cstddef>
#include <vector>

/// Wall-clock durations of one kind of per-frame work (the scene step, say),
/// for the run report: mean and 99th percentile.
class FrameTimes {
public:
    /// Records one frame's duration, milliseconds. [Limit: >= 0]
    void Add(double milliseconds) { samples_.push_back(static_cast<float>(milliseconds)); }
    size_t Count() const { return samples_.size(); }
    /// Mean of every recorded frame, milliseconds; 0 when none.
    double Mean() const;
    /// The duration 99 % of the frames stay at or under, milliseconds; 0 when none.
    double Percentile99() const;

private:
    std::vector<float> samples_;
};
