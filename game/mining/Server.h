#pragma once

#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class ServerRack;

/// One server in a rack slot. While switched on it blinks its status light grey
/// and green, and 61 s after switching on it switches itself off, which frees its
/// slot in the rack.
class Server final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Server";
    /// No scene fields; a method "AutoRemove" for the delayed call.
    static void RegisterFields(engine::Fields<Server>& f);

    /// Longest random wait before the light starts blinking [s].
    static constexpr float kMaxBlinkOffset = 2.0f;
    /// Game seconds of each blink phase.
    static constexpr double kBlinkPhase = 0.5;
    static constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

    engine::Ref<engine::MeshRenderer> lightStatus;  ///< the child "light"'s renderer, with a material of its own
    engine::Ref<ServerRack> serverRack;             ///< the nearest rack above, found when first active

    /// Switches the server off and frees its slot in the rack.
    void AutoRemove();

    /// Every switch-on: starts blinking and schedules AutoRemove 61 s later; the
    /// first also finds the rack and gives the light its own material, green.
    void OnEnable() override;

private:
    void TakeLight();
    engine::Routine Blink();

    bool lightTaken_ = false;
};

}  // namespace game
