#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game::autopilot {

/// How a goal is carried out.
enum class GoalKind {
    None,   ///< nothing worth doing: stand by
    Tap,    ///< press the on-screen buttons in `buttons`, in order
    Enter,  ///< walk into the volume `target` and stand in it until `done`
    Reach,  ///< walk up to the object `target` (a visitor) until `done`
    Shop,   ///< walk into the hire pad `target`, then press `buttons` in order
};

/// One next thing a player would do, as the planner chose it: where to go and
/// how to tell that it is done or still moving on. Targets are handles, so a
/// goal whose station or visitor went away reads as done.
struct Goal {
    GoalKind kind = GoalKind::None;
    std::string what;                            ///< for the log and the guidance, "passport to TicketCounter Officer1"
    std::string objective;                       ///< the goal this step serves (a fetch serves a delivery); "" for itself
    engine::Ref<engine::SceneObject> target;     ///< the volume to enter or the object to reach
    std::vector<engine::Ref<engine::SceneObject>> buttons;  ///< Tap and Shop: buttons to press, in order
    std::string keepKind;                        ///< carried kind the walk must not spoil ("" for none)
    std::function<bool()> done;                  ///< true once the goal is reached or moot
    std::function<int64_t()> progress;           ///< changes while standing in `target` gets somewhere
    bool reenter = false;                        ///< Enter: the volume acts on the way in, so step out first when already inside
    double standLimit = 6.0;                     ///< Enter: longest stand without `done`, game seconds

    bool operator==(const Goal& other) const { return kind == other.kind && what == other.what; }
};

}  // namespace game::autopilot
