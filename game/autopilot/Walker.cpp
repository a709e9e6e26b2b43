/*
 * Turns a goal into a stick direction, frame by frame. Steer replans when the plan is old or the
 * goal has moved, skips the corners already reached and points at the next one. Plan takes the
 * mesh's path, and if Crosses finds a spoiling volume on it, tries a single bend through points
 * around that volume. The way, the next corner, the walk's start and the body radius are kept
 * between calls.
 */
#include "game/autopilot/Walker.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/nav/NavWorld.h"

namespace game::autopilot {

namespace {

constexpr float kCornerReached = 0.12f;  // close enough to a corner of the way [m]
constexpr float kSampleStep = 0.15f;     // spacing of the tests along the way [m]
constexpr int kDetourPoints = 12;        // points tried around a spoiling volume
constexpr float kDetourRing = 1.2f;      // how far beyond its outline they lie [m]
constexpr float kStartLeeway = 0.8f;     // stretch at the start of a walk where only touching a volume counts [m]

glm::vec2 Flat(glm::vec3 p) { return {p.x, p.z}; }

}  // namespace

void Walker::Reset() {
    way_.clear();
    next_ = 0;
    // A time this far back makes the next Steer plan at once.
    plannedAt_ = -1e9;
    remaining_ = 0.0f;
}

glm::vec2 Walker::Steer(engine::NavWorld& nav, glm::vec3 from, glm::vec3 to, double now, float bodyRadius,
                        const std::vector<Footprint>& spoilers) {
    // The goal is compared with the one last planned for, so a slowly drifting goal still triggers
    // a new plan once it is 0.3 m off.
    if (now - plannedAt_ >= kReplanSeconds || glm::distance(Flat(to), Flat(plannedTo_)) > 0.3f) {
        // Must be set before Plan, which reads it there and in Crosses.
        bodyRadius_ = bodyRadius;
        Plan(nav, from, to, spoilers);
        plannedAt_ = now;
        plannedTo_ = to;
    }
    while (next_ < way_.size() && glm::distance(Flat(way_[next_]), Flat(from)) < kCornerReached) ++next_;
    // Once all corners are behind, the stick points straight at the goal.
    const glm::vec3 aim = next_ < way_.size() ? way_[next_] : to;
    const glm::vec2 gap = Flat(aim) - Flat(from);
    remaining_ = Length(from, std::vector<glm::vec3>(way_.begin() + static_cast<std::ptrdiff_t>(next_), way_.end()));
    // Normalizing a zero vector would give NaN. An unreached corner is at least 0.12 m away, so
    // this stop only happens at the goal itself.
    if (glm::length(gap) < 0.03f) return glm::vec2(0.0f);
    return glm::normalize(gap);
}

float Walker::Length(glm::vec3 from, const std::vector<glm::vec3>& way) {
    float length = 0.0f;
    for (glm::vec3 p : way) length += glm::distance(Flat(from), Flat(p)), from = p;
    return length;
}

// Walks each leg in steps of kSampleStep and reports the first spoiler met, which is the one Plan
// then bends around. A leg's end is tested again as the start of the next leg.
bool Walker::Crosses(const std::vector<glm::vec3>& way, glm::vec3 from, const std::vector<Footprint>& spoilers,
                     const Footprint** hit) const {
    glm::vec2 a = Flat(from);
    for (glm::vec3 corner : way) {
        const glm::vec2 b = Flat(corner);
        const float length = glm::distance(a, b);
        for (float t = 0.0f; t <= length + 1e-4f; t += kSampleStep) {
            // A leg of no length tests its one point and avoids dividing by zero.
            const glm::vec2 p = length > 0.0f ? a + (b - a) * (t / length) : a;
            // Near the start only touching counts: the walk may begin close beside a volume.
            const float clearance = bodyRadius_ + (glm::distance(p, start_) < kStartLeeway ? 0.0f : kSpoilerMargin);
            for (const Footprint& s : spoilers)
                if (s.Distance(p) < clearance) {
                    if (hit) *hit = &s;
                    return true;
                }
        }
        a = b;
    }
    return false;
}

void Walker::Plan(engine::NavWorld& nav, glm::vec3 from, glm::vec3 to, const std::vector<Footprint>& spoilers) {
    start_ = Flat(from);
    way_.clear();
    next_ = 0;
    nav.FindPath(from, to, &way_);
    // Without a path the way is the straight line to the goal, so Steer still has a direction.
    if (way_.empty()) way_.push_back(to);
    const Footprint* hit = nullptr;
    // A spoiler the body already touches, or one at the goal itself, is left out: the way leads through it.
    const float clearance = bodyRadius_ + kSpoilerMargin;
    std::vector<Footprint> ahead;
    for (const Footprint& s : spoilers)
        if (s.Distance(Flat(from)) >= bodyRadius_ && s.Distance(Flat(to)) >= clearance) ahead.push_back(s);
    // From here on hit is set. It points into ahead, which must stay unchanged while hit is in
    // use.
    if (!Crosses(way_, from, ahead, &hit)) return;
    std::vector<glm::vec3> best;
    float bestLength = std::numeric_limits<float>::max();
    // The half diagonal covers a box's corners: half sizes of 0.5 by 0.5 and a body of 0.3 give
    // 0.71 + 0.42 + 1.2, about 2.33 m.
    const float ring = std::max(hit->radius, glm::length(hit->half)) + clearance + kDetourRing;
    for (int i = 0; i < kDetourPoints; ++i) {
        const float angle = static_cast<float>(i) * 6.2831853f / kDetourPoints;
        glm::vec3 via;
        const glm::vec3 around(hit->center.x + ring * std::cos(angle), from.y, hit->center.y + ring * std::sin(angle));
        if (!nav.NearestPoint(around, &via)) continue;
        std::vector<glm::vec3> first, second;
        if (!nav.FindPath(from, via, &first) || !nav.FindPath(via, to, &second)) continue;
        // Both halves must clear every spoiler ahead, not just the one that was hit, or the bend
        // would trade one for another.
        if (Crosses(first, from, ahead) || Crosses(second, via, ahead)) continue;
        const float length = Length(from, first) + Length(via, second);
        if (length >= bestLength) continue;
        bestLength = length;
        best = first;
        best.insert(best.end(), second.begin(), second.end());
    }
    // If no detour is clear, the mesh's way stays as it was, through the spoiler, so the walk goes
    // on rather than stopping.
    if (!best.empty()) way_ = std::move(best);
    else if (std::getenv("AUTOPILOT_TRACE"))
        std::fprintf(stderr, "no clear way from %.1f %.1f to %.1f %.1f past %.1f %.1f\n", from.x, from.z, to.x, to.z, hit->center.x, hit->center.y);
}

}  // namespace game::autopilot
