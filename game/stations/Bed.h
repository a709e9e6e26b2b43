#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/core/Kinds.h"

namespace engine {
class SceneObject;
class WorldLabel;
}  // namespace engine

namespace game {

class Block;

/// A treatment bed, restaurant table or hotel bed. So far only its kinds and the
/// locked / unlocked part: the player pays it open on its "BedHolderTrigger" pad
/// (PlayerController::UnlockBed); occupying, requests and the service come with
/// the stations.
class Bed final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Bed";
    /// Scene fields: bedType, holder, bed, unlockPrice, unlockText.
    static void RegisterFields(engine::Fields<Bed>& f);

    /// The kind of a bed-like station.
    using BedType = game::BedType;
    /// What the occupant asks for.
    using RequestType = BedRequestType;

    std::string dataKey;                         ///< "<area> <own name>", built on creation
    BedType bedType = BedType::None;             ///< Dental, Virus, Skeletal, Restaurant or Hotel
    RequestType requestType = RequestType::None; ///< the open request; None while empty
    engine::Ref<engine::SceneObject> holder;     ///< the unlock pad, shown while locked
    engine::Ref<engine::SceneObject> bed;        ///< the bed model, shown once unlocked
    int32_t unlockPrice = 0;                     ///< cash; replaced at start by the stored remaining price
    engine::Ref<engine::WorldLabel> unlockText;  ///< "$" and the remaining price
    engine::Ref<Block> block;                    ///< the nearest area above, found on creation
    bool isFull = false;                         ///< a person lies on the bed
    bool isMedicated = false;                    ///< the service completed and the bed was not reset yet
    bool isMedicating = false;                   ///< a progress routine runs; clearing it asks it to stop

    /// Appends the bed to its area's free beds.
    void AddBedToWaitingBeds();
    /// The unlocked look: hides the holder, shows the bed model.
    void ShowUnlocked();
    /// Writes "$" and the remaining price to the label, if set.
    void ShowPrice();

    /// Finds the area and builds the data key, before any component starts.
    void OnCreate() override;
    /// Restores the unlocked look or the remaining price; a usable bed joins the free beds.
    void OnStart() override;
};

}  // namespace game
