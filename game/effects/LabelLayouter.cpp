/*
 * Moves world labels apart on screen once per late step. It collects the rects to keep clear and
 * the request pictures, projects each visible label to a rect with a priority, and passes them all
 * to engine::LabelLayout::Solve. The resulting pixel shifts go back to the labels as world
 * offsets, together with a gradual fade. Results are matched by index, so boxes holds the pictures
 * first and then the labels in the same order as placed_ and scales.
 */
#include "game/effects/LabelLayouter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Devices.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WorldLabel.h"
#include "engine/time/Clock.h"
#include "engine/ui/LabelLayout.h"
#include "engine/ui/Widgets.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/autopilot/Survey.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {

constexpr float kPlayerHeight = 1.9f;      // feet to the top of the head [m]
constexpr float kPlayerHalfWidth = 0.45f;  // [m]
constexpr float kCarriedStep = 0.25f;      // each carried thing adds this to the stack [m]
constexpr glm::vec2 kBubble{0.72f, 0.72f}; // a request bubble with its tail [m]
constexpr float kBubbleDrop = 0.08f;       // the tail hangs the bubble's middle this far below its origin [m]
constexpr int kOwnAreaBoost = 10;          // labels of other areas go behind every label of the player's

engine::UiRect Around(glm::vec2 centre, glm::vec2 size) { return {centre - size * 0.5f, size}; }

// Divides the screen height by the height in metres the camera sees at `depth`. With a 60 degree
// vertical view, depth 10 and 1080 pixels, that is 1080 / 11.55, about 94 pixels per metre. The
// lower bounds prevent division by zero.
float PixelsPerMetre(const engine::Camera& camera, glm::vec2 screen, float depth) {
    const float aspect = screen.x / std::max(screen.y, 1.0f);
    const float halfHeight = depth * std::tan(glm::radians(camera.VerticalFieldOfView(aspect)) * 0.5f);
    return screen.y / std::max(2.0f * halfHeight, 1e-4f);
}

// The rect holding every projected point.
engine::UiRect Bounds(const std::vector<glm::vec2>& points) {
    // The limits start inverted so that the first point replaces both. An empty list would leave
    // them inverted, so callers must pass at least one point.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (glm::vec2 p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

// The area the player stands in: the one whose centre is nearest (areas are laid out around their centres).
const Block* AreaAround(const std::vector<const Block*>& areas, glm::vec3 at) {
    // Stays null when there are no areas. Distance is measured on the ground, ignoring height, and
    // on a tie the earlier area wins.
    const Block* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Block* block : areas) {
        const glm::vec3 c = block->Object().Position();
        const float d = glm::length(glm::vec2(c.x - at.x, c.z - at.z));
        if (d < bestDistance) {
            bestDistance = d;
            best = block;
        }
    }
    return best;
}

}  // namespace

void LabelLayouter::RegisterFields(engine::Fields<LabelLayouter>&) {}

// Decided by object names alone, so renaming a "Title", "Count" or "Progress" object changes its
// label's priority. Whatever matches none of them counts as a price.
LabelLayouter::Kind LabelLayouter::KindOf(const engine::WorldLabel& label) {
    const engine::SceneObject& o = label.Object();
    if (o.Name() == "Title") return Kind::Title;
    if (o.Name() == "Count" || (o.Parent() && o.Parent()->Name() == "Progress")) return Kind::Progress;
    return Kind::Price;
}

// The label's current layoutShift is included, so a caller that wants its unshifted place must
// clear the shift first. On false neither output is written. The size in ems becomes pixels
// through the label's height: 3 by 1 em at 0.4 m and 90 pixels per metre gives 108 by 36.
bool LabelLayouter::ScreenRectOf(const engine::WorldLabel& label, const engine::Camera& camera, glm::vec2 screen,
                                 engine::UiRect* out, float* pixelsPerMetre) {
    const glm::vec3 anchor = label.Object().Position() + label.offset + label.layoutShift;
    const glm::vec3 p = camera.WorldToScreen(anchor, screen);
    if (p.z <= camera.nearClip) return false;
    const float scale = PixelsPerMetre(camera, screen, p.z);
    if (pixelsPerMetre) *pixelsPerMetre = scale;
    *out = Around({p.x, p.y}, label.EstimatedSizeEm() * label.height * scale);
    return true;
}

void LabelLayouter::GatherKeepClear(const engine::Camera& camera, glm::vec2 screen) {
    keepClear_.clear();
    if (const PlayerController* player = PlayerController::In(GetScene())) {
        const engine::SceneObject& body = player->Object();
        const glm::vec3 feet = body.Position();
        // The kept height grows with the load: four carried things make it 1.9 + 4 * 0.25 = 2.9 m.
        const float top = kPlayerHeight + kCarriedStep * static_cast<float>(player->listCarry.size());
        // Taken along the camera's right, so the width is the same whichever way the player faces.
        const glm::vec3 side = camera.Object().Right() * kPlayerHalfWidth;
        std::vector<glm::vec2> corners;
        for (const glm::vec3 level : {feet, feet + glm::vec3(0.0f, top, 0.0f)})
            for (const glm::vec3 edge : {level - side, level + side}) {
                const glm::vec3 s = camera.WorldToScreen(edge, screen);
                if (s.z > camera.nearClip) corners.emplace_back(s.x, s.y);
            }
        // A corner behind the near plane has no usable projection, and bounds from the remaining
        // ones would be wrong, so the player is then left out.
        if (corners.size() == 4) keepClear_.push_back(Bounds(corners));
    }
    // On a 1080 by 1920 screen this is 518,400 pixels. Without the limit, a full-screen panel
    // would leave labels no free spot.
    const float largest = kLargestPanelShare * screen.x * screen.y;
    const auto keep = [&](const engine::Widget& w) {
        const engine::UiRect& r = w.ScreenRect();
        const float area = r.size.x * r.size.y;
        if (area > 0.0f && area <= largest) keepClear_.push_back(r);
    };
    // Fully transparent panels hide nothing, so they take no room from the labels.
    for (const engine::Panel* panel : autopilot::Survey::All<engine::Panel>(GetScene()))
        if (panel->IsActiveAndEnabled() && panel->color.a > 0.0f) keep(*panel);
    for (const engine::Button* button : autopilot::Survey::All<engine::Button>(GetScene()))
        if (button->IsActiveAndEnabled()) keep(*button);
}

void LabelLayouter::GatherPictures(const engine::Camera& camera, glm::vec2 screen) {
    pictures_.clear();
    // Request bubbles over beds and seats and the badges over supply stands: each shown child is one bubble.
    std::vector<const engine::SceneObject*> open;
    for (size_t i = 0; i < GetScene().RootCount(); ++i) open.push_back(GetScene().Root(i));
    // Walks the scene with its own stack instead of recursion. An inactive object ends its branch.
    while (!open.empty()) {
        const engine::SceneObject* o = open.back();
        open.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        const bool holdsBubbles = o->Name() == "Request" || o->Name() == "RequestIcons" || o->Name() == "Badge";
        for (size_t i = 0; i < o->ChildCount(); ++i) {
            const engine::SceneObject* child = o->Child(i);
            if (holdsBubbles && child->ActiveInHierarchy()) {
                const glm::vec3 s = camera.WorldToScreen(child->Position() - glm::vec3(0.0f, kBubbleDrop, 0.0f), screen);
                // At 100 pixels per metre a bubble takes a square of 72 pixels.
                if (s.z > camera.nearClip) pictures_.push_back(Around({s.x, s.y}, kBubble * PixelsPerMetre(camera, screen, s.z)));
            }
            // Children of a bubble holder are not walked further, so a bubble's own parts add no
            // second rect.
            if (!holdsBubbles) open.push_back(child);
        }
    }
}

void LabelLayouter::OnLateStep() {
    engine::Scene& scene = GetScene();
    const glm::vec2 screen = scene.GetSystem<engine::Devices>().screenPixels;
    const engine::Camera* camera = engine::Camera::Main(scene);
    const engine::RenderSystem* render = scene.FindSystem<engine::RenderSystem>();
    // Cleared before the early return, so LastLayout is empty rather than stale when nothing can
    // be laid out.
    placed_.clear();
    if (!camera || !render || screen.x <= 0.0f || screen.y <= 0.0f) return;
    GatherKeepClear(*camera, screen);
    GatherPictures(*camera, screen);

    const PlayerController* player = PlayerController::In(scene);
    // The search through the scene runs once; an area added after the first layout would not be
    // noticed.
    if (!areasFound_) {
        for (const Block* block : autopilot::Survey::All<Block>(scene)) areas_.push_back(block);
        areasFound_ = true;
    }
    // Without a player `home` is null, every label gets the same boost, and kind alone sets the
    // order.
    const Block* home = player ? AreaAround(areas_, player->Object().Position()) : nullptr;
    std::vector<engine::LabelBox> boxes;
    std::vector<float> scales;
    // Pictures join as boxes at priority 0, and their results are skipped below, so nothing here
    // moves them.
    for (const engine::UiRect& r : pictures_) boxes.push_back({r, 0, false});
    for (engine::WorldLabel* label : render->Labels()) {
        if (!label->IsActiveAndEnabled() || label->text.empty()) continue;
        // Must come before measuring: otherwise last frame's shift would be part of the new
        // starting rect and labels would wander from their own places.
        label->layoutShift = glm::vec3(0.0f);
        engine::UiRect rect;
        float scale = 0.0f;
        if (!ScreenRectOf(*label, *camera, screen, &rect, &scale)) continue;
        if (!engine::LabelLayout::Overlap(rect, {{0.0f, 0.0f}, screen})) continue;  // off screen: nothing to lay out
        const bool own = home && OwningBlock(label->Object()) == home;
        // Lower numbers come first. The player's own title gets 2 and another area's progress gets
        // 10, so the area outweighs the kind.
        const int priority = static_cast<int>(KindOf(*label)) + (own ? 0 : kOwnAreaBoost);
        boxes.push_back({rect, priority, true});
        scales.push_back(scale);
        placed_.push_back({label, rect, true});
    }
    const std::vector<engine::LabelSpot> spots = engine::LabelLayout::Solve(boxes, keepClear_, screen);
    // Share of the remaining way covered this frame: about 0.13 at 60 frames per second. The cap
    // at 1 keeps a long frame from overshooting the target.
    const float fade = std::min(1.0f, kFadeRate * Time().deltaTime);
    // These axes turn a pixel shift into metres in the camera's plane: (30, -15) at 100 pixels per
    // metre becomes 0.3 m right and 0.15 m up.
    const glm::vec3 right = camera->Object().Right(), up = camera->Object().Up();
    for (size_t i = 0; i < placed_.size(); ++i) {
        // Skips the results of the pictures: with three of them, the first label reads spots[3].
        const engine::LabelSpot& spot = spots[pictures_.size() + i];
        Placed& p = placed_[i];
        p.shown = spot.shown;
        p.rect.min += spot.shift;
        // Screen +y is down; the world's up is the camera's up.
        p.label->layoutShift = (right * spot.shift.x - up * spot.shift.y) / scales[i];
        const float target = spot.shown ? 1.0f : 0.0f;
        p.label->layoutAlpha += (target - p.label->layoutAlpha) * fade;
    }
    // Labels that stopped being drawn start from their own place when they come back.
    for (engine::WorldLabel* label : render->Labels())
        if (!label->IsActiveAndEnabled() || label->text.empty()) {
            label->layoutShift = glm::vec3(0.0f);
            // Full opacity at once, so a returning label does not have to fade in.
            label->layoutAlpha = 1.0f;
        }
}

}  // namespace game
