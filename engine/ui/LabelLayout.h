#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Layout.h"

namespace engine {

/// One thing on screen for the label layout: a world label about to be drawn, or
/// a fixed picture (a request bubble drawn in the scene) that labels keep clear of.
struct LabelBox {
    UiRect rect;          ///< Where it would be drawn, window pixels.
    int priority = 0;     ///< Lower keeps its place first.
    bool movable = true;  ///< False for a fixed picture: it stays, and counts as taken.
};

/// Where the layout puts one box.
struct LabelSpot {
    glm::vec2 shift{0.0f};  ///< Window pixels to move it by, +y down.
    bool shown = true;      ///< False when no free spot was near: fade it out.
};

/// Lays world labels out on the screen so that none covers another, the player or
/// a head-up panel. Boxes go in order of priority (ties in the order given); each
/// keeps its place when that is free, else takes the nearest free spot within
/// reach (above, below, beside), else is hidden. Fixed boxes are always shown and
/// are placed before the movable ones, since nothing can move them.
class LabelLayout {
public:
    /// How far a label may move from where it belongs, in its own heights. [Limit: >= 0]
    static constexpr float kReachInHeights = 4.0f;
    /// Space kept between two boxes, window pixels.
    static constexpr float kGap = 2.0f;

    /// One spot per box of `boxes`, in the same order; `keepClear` are rects no
    /// label may cover (the player, head-up panels); spots stay inside `screen` pixels.
    static std::vector<LabelSpot> Solve(const std::vector<LabelBox>& boxes, const std::vector<UiRect>& keepClear,
                                        glm::vec2 screen);

    /// True when the two rects share more than a border.
    static bool Overlap(const UiRect& a, const UiRect& b);
};

}  // namespace engine
