#include "engine/render/ResolutionScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kSlowerThan = 1.04;   // of the budget: frames this long lower the scale
constexpr double kFasterThan = 0.80;   // of the budget: frames this short raise it
constexpr double kAimAt = 0.90;        // of the budget: where a step aims, leaving a margin
constexpr float kSmallestStep = 0.97f;  // a lowering step takes at least 3 %
constexpr float kLargestDrop = 0.75f;
constexpr float kLargestRise = 1.08f;  // rising slowly, so it does not overshoot into slow frames again
constexpr float kLowestScale = 0.25f;

}  // namespace

ResolutionScaler::ResolutionScaler(Settings settings) : settings_(settings) {
    settings_.floor = std::clamp(settings_.floor, kLowestScale, 1.0f);
    if (settings_.fixedScale > 0.0f)
        scale_ = std::clamp(settings_.fixedScale, kLowestScale, 1.0f);
    else if (settings_.targetFps > 0)
        scale_ = std::clamp(settings_.start, settings_.floor, 1.0f);
}

void ResolutionScaler::SetTargetFps(int framesPerSecond) {
    if (framesPerSecond == settings_.targetFps) return;
    settings_.targetFps = std::max(framesPerSecond, 0);
    sum_ = 0.0, count_ = 0;  // frames measured against the old target say nothing of the new one
}

float ResolutionScaler::Update(double frameSeconds) {
    if (settings_.fixedScale > 0.0f || settings_.targetFps <= 0) return scale_;
    if (frameSeconds > kStallSeconds) return scale_;
    sum_ += frameSeconds;
    if (++count_ < kWindow) return scale_;
    const double mean = sum_ / count_;
    sum_ = 0.0, count_ = 0;
    const double budget = 1.0 / settings_.targetFps;
    const auto step = static_cast<float>(std::sqrt(budget * kAimAt / std::max(mean, 1e-6)));
    if (mean > budget * kSlowerThan)
        scale_ = std::max(settings_.floor, scale_ * std::clamp(step, kLargestDrop, kSmallestStep));
    else if (mean < budget * kFasterThan)
        scale_ = std::min(1.0f, scale_ * std::clamp(step, 1.0f, kLargestRise));
    return scale_;
}

}  // namespace engine
