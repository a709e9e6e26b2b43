#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Color.h"

namespace engine {
class SceneObject;
}

namespace game {

/// What tells one visitor from another: the colours of skin, hair, shirt,
/// trousers and shoes, and the piece of luggage it walks with. It is read from
/// one figure and worn by the next, so a visitor keeps its look on a seat, in
/// its carrier's arms, on a bed and when it walks out again. Parts are found by
/// name among a figure's descendants ("Head", "Hair", "Body", "LegL", ...).
struct VisitorLook {
    std::optional<engine::Color> skin;      ///< "Head", "HandL", "HandR"
    std::optional<engine::Color> hair;      ///< "Hair"
    std::optional<engine::Color> shirt;     ///< "Body", "ArmL", "ArmR"
    std::optional<engine::Color> trousers;  ///< "LegL", "LegR", "ThighL", "ThighR"
    std::optional<engine::Color> shoes;     ///< "ShoeL", "ShoeR"
    int32_t luggage = -1;                   ///< index of the luggage shown; -1 when none is known

    /// The colours of the parts below `figure` (inactive ones too); a colour
    /// whose parts are missing stays unset. `luggage` is left at -1.
    static VisitorLook Of(const engine::SceneObject& figure);
    /// Paints every part below `figure` whose colour is set; the others keep theirs.
    void DressOn(engine::SceneObject& figure) const;
    /// True when no colour is set and no luggage is known.
    bool Empty() const;

    bool operator==(const VisitorLook&) const = default;
};

}  // namespace game
