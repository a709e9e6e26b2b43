#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace game {

/// The boot scene's one component: loads the game scene as soon as it starts.
class MainMenu final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "MainMenu";

    /// Build index of the game scene.
    static constexpr size_t kGameSceneIndex = 1;

    /// Asks the scene manager for the game scene, loaded after this frame.
    void OnStart() override;
};

}  // namespace game
