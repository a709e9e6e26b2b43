#include "engine/ui/LabelLayout.h"

#include <algorithm>
#include <numeric>

#include <glm/geometric.hpp>

namespace engine {

namespace {

UiRect Moved(const UiRect& r, glm::vec2 shift) { return {r.min + shift, r.size}; }

UiRect Grown(const UiRect& r, float by) { return {r.min - glm::vec2(by), r.size + glm::vec2(2.0f * by)}; }

bool Inside(const UiRect& r, glm::vec2 screen) {
    return r.min.x >= 0.0f && r.min.y >= 0.0f && r.Max().x <= screen.x && r.Max().y <= screen.y;
}

// Shifts to try, nearest first: steps of a third of the box's height up and down
// and of a quarter of its width across, out to the reach.
std::vector<glm::vec2> Candidates(const UiRect& r) {
    std::vector<glm::vec2> out;
    const float reach = LabelLayout::kReachInHeights * r.size.y;
    const float stepY = std::max(r.size.y / 3.0f, 1.0f), stepX = std::max(r.size.x / 4.0f, 1.0f);
    const int rows = static_cast<int>(reach / stepY), cols = static_cast<int>(reach / stepX);
    for (int i = -cols; i <= cols; ++i)
        for (int j = -rows; j <= rows; ++j) {
            const glm::vec2 shift(static_cast<float>(i) * stepX, static_cast<float>(j) * stepY);
            if (glm::length(shift) <= reach) out.push_back(shift);
        }
    // Nearest first; at equal distance up before down, then left before right, so the result does not flicker.
    std::stable_sort(out.begin(), out.end(), [](glm::vec2 a, glm::vec2 b) {
        const float la = glm::length(a), lb = glm::length(b);
        if (la != lb) return la < lb;
        if (a.y != b.y) return a.y < b.y;
        return a.x < b.x;
    });
    return out;
}

}  // namespace

bool LabelLayout::Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

std::vector<LabelSpot> LabelLayout::Solve(const std::vector<LabelBox>& boxes, const std::vector<UiRect>& keepClear,
                                          glm::vec2 screen) {
    std::vector<LabelSpot> spots(boxes.size());
    std::vector<UiRect> taken(keepClear.begin(), keepClear.end());
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (boxes[a].movable != boxes[b].movable) return !boxes[a].movable;
        return boxes[a].priority < boxes[b].priority;
    });
    const auto isFree = [&](const UiRect& r) {
        const UiRect padded = Grown(r, kGap);
        return std::none_of(taken.begin(), taken.end(), [&](const UiRect& t) { return Overlap(padded, t); });
    };
    for (const size_t i : order) {
        const LabelBox& box = boxes[i];
        if (!box.movable) {
            taken.push_back(box.rect);
            continue;
        }
        spots[i].shown = false;
        // A label partly off screen may stay where it is; moved, it must land inside.
        if (isFree(box.rect)) {
            spots[i].shown = true;
        } else {
            for (const glm::vec2 shift : Candidates(box.rect)) {
                const UiRect moved = Moved(box.rect, shift);
                if (!Inside(moved, screen) || !isFree(moved)) continue;
                spots[i] = {shift, true};
                break;
            }
        }
        if (spots[i].shown) taken.push_back(Moved(box.rect, spots[i].shift));
    }
    return spots;
}

}  // namespace engine
