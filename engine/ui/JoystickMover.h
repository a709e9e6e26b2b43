#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Event.h"

namespace engine {

class Joystick;

/// Moves its object by the player's joystick (reached through the scene's Devices)
/// at `speed` in game time, turning it to face where it goes and keeping it on
/// the walkable surface. Relays the joystick's movement starts and ends as its
/// own events, on game frames, always in start/end pairs.
class JoystickMover final : public Component {
public:
    static constexpr std::string_view kTypeName = "JoystickMover";
    static void RegisterFields(Fields<JoystickMover>& f);

    /// Where a walker going from `from` towards `to` (world) ends up.
    using SurfaceMove = std::function<glm::vec3(glm::vec3 from, glm::vec3 to)>;

    float speed = 4.0f;         ///< Speed at full strength, units per game second. [Limit: >= 0]
    float turnSpeed = 720.0f;   ///< Turning speed, degrees per game second; 0 faces the movement at once. [Limit: >= 0]
    /// The surface rule; empty uses the scene's NavWorld when it has one (sliding
    /// along walls, staying on the mesh), and a free move otherwise.
    SurfaceMove surfaceMove;

    /// Fired on the first frame of a movement.
    Event<> onMoveStart;
    /// Fired on the frame a movement ends (also when the mover is disabled mid-movement).
    Event<> onMoveEnd;

    /// True between a relayed start and its end.
    bool IsMoving() const { return open_; }
    /// World velocity of the last frame's step, units per game second.
    glm::vec3 Velocity() const { return velocity_; }

    void OnFrame() override;
    void OnDisable() override;

private:
    void Follow(const Joystick* joystick);
    void RelayMovement(const Joystick& joystick);
    void Step(const Joystick& joystick, float seconds);
    glm::vec3 StepOnSurface(glm::vec3 from, glm::vec3 to);
    void TurnTowards(glm::vec3 direction, float seconds);

    const Joystick* followed_ = nullptr;
    uint32_t seenStarts_ = 0;
    uint32_t seenEnds_ = 0;
    bool open_ = false;
    glm::vec3 velocity_{0.0f};
};

}  // namespace engine
