#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace game {

/// The gate the ad manager waits on before it starts the ad service: on a
/// phone the tracking-consent answer. Lives in the boot scene and is kept
/// across scene loads, so a retry does not ask again.
class ATT final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ATT";

    /// The kept gate: published in the scenes' kept scene once it has started.
    static ATT* In(const engine::Scene& kept) { return kept.Published<ATT>(); }

    bool isDetermined = false;  ///< true once the answer is known

    /// True when the kept gate of `scene`'s scene manager exists and its answer is known.
    static bool Determined(const engine::Scene& scene);

    /// Takes the answer as known, keeps the object across scene loads and publishes it there.
    void OnStart() override;
    /// Withdraws the instance.
    void OnDestroy() override;
};

}  // namespace game
