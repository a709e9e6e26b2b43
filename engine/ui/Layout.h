#pragma once

#include <string_view>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/core/Enum.h"

namespace engine {

/// A rectangle in window pixels, origin top-left, +y down.
struct UiRect {
    glm::vec2 min{0.0f};   ///< Top-left corner, pixels. [(x, y)]
    glm::vec2 size{0.0f};  ///< Width and height, pixels. [Limit: >= 0]

    /// Bottom-right corner, pixels.
    glm::vec2 Max() const { return min + size; }
    /// Centre, pixels.
    glm::vec2 Center() const { return min + size * 0.5f; }
    /// Whether `point` (pixels) lies inside or on the border.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
    }
    bool operator==(const UiRect&) const = default;
};

/// How a screen's reference resolution maps onto the window.
enum class ScreenScale {
    ShorterSide,  ///< The window's shorter side over the reference's shorter side: widgets keep their size when the window turns.
    ShrinkToFit,  ///< The smaller of the two axis ratios: the whole reference rect fits the window.
    Match,        ///< A blend of the width ratio (match 0) and the height ratio (match 1), taken in log space.
};

template <>
struct EnumNames<ScreenScale> {
    static constexpr std::pair<ScreenScale, std::string_view> kMembers[] = {
        {ScreenScale::ShorterSide, "ShorterSide"},
        {ScreenScale::ShrinkToFit, "ShrinkToFit"},
        {ScreenScale::Match, "Match"},
    };
};

/// Where a widget sits in its parent's rect. Reference pixels are scaled by the
/// screen's scale factor into window pixels.
struct Anchoring {
    glm::vec2 anchorMin{0.5f};  ///< Corner of the anchor area in the parent, 0..1 of its size, (0, 0) top-left. [Limit: 0..1]
    glm::vec2 anchorMax{0.5f};  ///< Opposite corner; equal to `anchorMin` on an axis for a fixed size on it. [Limit: 0..1]
    glm::vec2 pivot{0.5f};      ///< The widget's own point placed at the anchor, 0..1 of its size. [Limit: 0..1]
    glm::vec2 offset{0.0f};     ///< Pivot offset from the anchor point, reference pixels, +y down.
    glm::vec2 size{100.0f};     ///< Size added to the anchor area, reference pixels (negative: margins inside a stretched area).
};

/// Window pixels per reference pixel for a window of `windowPixels`.
/// [Limit: reference > 0; match 0..1, used by ScreenScale::Match only]
float ReferenceScale(glm::vec2 windowPixels, glm::vec2 reference, ScreenScale mode, float match);

/// The rect of a widget with `anchoring` inside `parent` at `scale` window pixels
/// per reference pixel. Sizes never go below zero.
UiRect PlaceRect(const UiRect& parent, const Anchoring& anchoring, float scale);

/// `rect` grown around its centre so that each side is at least `minSide` pixels
/// (touch targets). [Limit: minSide >= 0]
UiRect GrowToAtLeast(const UiRect& rect, float minSide);

}  // namespace engine
