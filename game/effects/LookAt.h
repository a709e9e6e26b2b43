#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class SceneObject;
}

namespace game {

/// Keeps its object turned toward a target (by default the main camera), aiming
/// again five times a second of game time. Started once at scene start; a
/// deactivated object stops it for good.
class LookAt final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "LookAt";
    /// Scene fields: lookAtObj.
    static void RegisterFields(engine::Fields<LookAt>& f);

    /// Game seconds between two turns.
    static constexpr double kInterval = 0.2;

    engine::Ref<engine::SceneObject> lookAtObj;  ///< what to face; the main camera's object when not set

    /// Takes the main camera when no target is set and starts facing.
    void OnStart() override;

private:
    engine::Routine Facing();
};

}  // namespace game
