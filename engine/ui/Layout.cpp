/*
 * Stateless layout arithmetic: `ReferenceScale` yields the factor that `PlaceRect` applies to
 * offsets and sizes, and `GrowToAtLeast` widens a finished rect.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine {

float ReferenceScale(glm::vec2 windowPixels, glm::vec2 reference, ScreenScale mode, float match) {
    if (reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    // At least one pixel per side keeps the ratios above zero, so their logarithms stay finite.
    const glm::vec2 window = glm::max(windowPixels, glm::vec2(1.0f));
    const glm::vec2 ratio = window / reference;
    switch (mode) {
        case ScreenScale::ShorterSide:
            return std::min(window.x, window.y) / std::min(reference.x, reference.y);
        case ScreenScale::ShrinkToFit:
            return std::min(ratio.x, ratio.y);
        case ScreenScale::Match: {
            const float t = std::clamp(match, 0.0f, 1.0f);
            // Ratios 2 and 0.5 at match 0.5 average to 0 in log space and give scale 1; a plain
            // mean would give 1.25.
            return std::exp2(std::log2(ratio.x) * (1.0f - t) + std::log2(ratio.y) * t);
        }
    }
    return 1.0f;
}

UiRect PlaceRect(const UiRect& parent, const Anchoring& a, float scale) {
    // The anchor area spans anchorMin..anchorMax of the parent; `size` is added to
    // it, so a fixed anchor gives a fixed size and a stretched one gives margins.
    const glm::vec2 areaMin = parent.min + a.anchorMin * parent.size;
    const glm::vec2 areaSize = (a.anchorMax - a.anchorMin) * parent.size;
    const glm::vec2 size = glm::max(areaSize + a.size * scale, glm::vec2(0.0f));
    // In a parent 800 wide, anchor 1, pivot 1, offset -10, size 100 and scale 2 put the pivot at
    // 780 and the left edge at 580.
    const glm::vec2 pivotPoint = areaMin + areaSize * a.pivot + a.offset * scale;
    return UiRect{pivotPoint - a.pivot * size, size};
}

UiRect GrowToAtLeast(const UiRect& rect, float minSide) {
    const glm::vec2 size = glm::max(rect.size, glm::vec2(minSide));
    return UiRect{rect.Center() - size * 0.5f, size};
}

}  // namespace engine
