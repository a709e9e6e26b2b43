#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

/// Keeps the camera at its starting offset from the player, closing a share
/// `Smooth` of the remaining gap each frame after everything else has moved.
/// The camera's rotation is never changed.
class PlayerCameraFollow final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "PlayerCameraFollow";
    /// Scene fields: player, Smooth.
    static void RegisterFields(engine::Fields<PlayerCameraFollow>& f);

    engine::Ref<engine::SceneObject> player;  ///< the followed character
    glm::vec3 _cameraoffset{0.0f};            ///< camera minus player world position, taken at start
    float Smooth = 0.5f;                      ///< share of the gap closed per frame [Limit: 0..1]
    glm::vec3 Pos{0.0f};                      ///< where the camera heads: player + offset, world

    /// Spherical interpolation of two points seen as vectors from the origin: the
    /// direction turns by angle, the length changes linearly. [Limit: t clamped to 0..1]
    static glm::vec3 SlerpPoint(glm::vec3 from, glm::vec3 to, float t);

    /// Takes the offset.
    void OnStart() override;
    /// Moves the camera towards `Pos`; runs after all per-frame steps.
    void OnLateStep() override;
};

}  // namespace game
