#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace game {

/// The gate the ad manager waits on before it starts the ad service: on a
/// phone the tracking-consent answer. Lives in the boot scene and is kept
/// across scene loads, so a retry does not ask again.
class ATT final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ATT";

    /// The kept gate, set on creation; null when no scene made one.
    static inline ATT* instance = nullptr;

    bool isDetermined = false;  ///< true once the answer is known

    /// True when a gate exists and its answer is known.
    static bool Determined() { return instance && instance->isDetermined; }

    /// Publishes the instance.
    void OnCreate() override;
    /// Takes the answer as known and keeps the object across scene loads.
    void OnStart() override;
    /// Withdraws the instance.
    void OnDestroy() override;
};

}  // namespace game
