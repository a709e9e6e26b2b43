#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/autopilot/Footprint.h"

namespace engine {
class NavWorld;
}

namespace game::autopilot {

/// Steers towards a point along the navigation mesh, as a thumb on the joystick
/// would: it plans the mesh's way, bends it around volumes that would spoil the
/// walk (a stand of another kind, a bin, a price pad) and points the stick at the
/// next corner. It plans again every second, since visitors come and go.
class Walker {
public:
    /// Game seconds between two plans of the way.
    static constexpr double kReplanSeconds = 1.0;
    /// Room kept from a spoiling volume: the body turns over a few frames and strays [m].
    static constexpr float kSpoilerMargin = 0.12f;

    /// The direction to push the stick (world x, z; unit or zero) to get from `from`
    /// to `to` at game second `now`, keeping `bodyRadius` + margin off every `spoilers`.
    glm::vec2 Steer(engine::NavWorld& nav, glm::vec3 from, glm::vec3 to, double now, float bodyRadius,
                    const std::vector<Footprint>& spoilers);
    /// Length of the way still ahead, as last planned. [m]
    float Remaining() const { return remaining_; }
    /// Forgets the plan (a new goal).
    void Reset();

private:
    void Plan(engine::NavWorld& nav, glm::vec3 from, glm::vec3 to, const std::vector<Footprint>& spoilers);
    bool Crosses(const std::vector<glm::vec3>& way, glm::vec3 from, const std::vector<Footprint>& spoilers,
                 const Footprint** hit = nullptr) const;
    static float Length(glm::vec3 from, const std::vector<glm::vec3>& way);

    std::vector<glm::vec3> way_;
    size_t next_ = 0;
    glm::vec3 plannedTo_{0.0f};
    double plannedAt_ = -1e9;
    float remaining_ = 0.0f;
    float bodyRadius_ = 0.3f;
    glm::vec2 start_{0.0f};  // where the planned walk began
};

}  // namespace game::autopilot
