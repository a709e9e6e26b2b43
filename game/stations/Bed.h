#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"
#include "game/areas/Unlockable.h"
#include "game/core/Kinds.h"
#include "game/core/VisitorLook.h"

namespace engine {
class ParticleEmitter;
class SceneObject;
class WorldLabel;
}  // namespace engine

namespace game {

class Block;

/// A treatment bed, restaurant table or hotel bed. A person put on it (a visitor
/// that vanishes into it, or one carried in) shows as one of the bed's own figures
/// and asks for one thing; the service is a 100-step progress that runs while the
/// right item is brought into "MedicateTrigger" (a hotel stay runs by itself). At
/// 100 % the bed pays, a remade visitor leaves, and the bed is free again or, for
/// a hotel bed, waits for its room to be cleaned. Locked beds open on their pad.
class Bed final : public engine::Component, public Unlockable {
public:
    static constexpr std::string_view kTypeName = "Bed";
    /// Scene fields: bedType, holder, bed, unlockPrice, unlockText, psMoney, progressText,
    /// patientsRoot, outTarget, aiTarget, sickTypeRoot; method "AutoResetBed".
    static void RegisterFields(engine::Fields<Bed>& f);

    /// The kind of a bed-like station.
    using BedType = game::BedType;
    /// What the occupant asks for.
    using RequestType = BedRequestType;

    /// Game seconds per percent with someone serving.
    static constexpr double kServedStepDelay = 0.02;
    /// Game seconds per percent when the service runs by itself (a hotel stay).
    static constexpr double kUnattendedStepDelay = 0.06;
    /// Cash per star of the room at the end of a hotel stay.
    static constexpr int32_t kHotelPayPerStar = 4;

    std::string dataKey;                         ///< "<area> <own name>", built on creation
    BedType bedType = BedType::None;             ///< Dental, Virus, Skeletal, Restaurant or Hotel
    RequestType requestType = RequestType::None; ///< the open request; None while empty
    engine::Ref<engine::SceneObject> holder;     ///< the unlock pad, shown while locked
    engine::Ref<engine::SceneObject> bed;        ///< the bed model, shown once unlocked
    int32_t unlockPrice = 0;                     ///< cash; replaced at start by the stored remaining price
    engine::Ref<engine::WorldLabel> unlockText;  ///< "$" and the remaining price
    engine::Ref<engine::ParticleEmitter> psMoney;///< plays on completion
    engine::Ref<engine::WorldLabel> progressText;///< "37%"; its parent object is the progress display
    engine::Ref<engine::SceneObject> patientsRoot;///< built-in person figures; at most one shown
    engine::Ref<engine::SceneObject> outTarget;  ///< where the remade visitor is placed on completion
    engine::Ref<engine::SceneObject> aiTarget;   ///< where visitors and workers walk to reach the bed
    engine::Ref<engine::SceneObject> sickTypeRoot;///< request icons named after the request members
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
    /// `unlockPrice`.
    int32_t RemainingPrice() const override { return unlockPrice; }
    /// The scene's price, or the remaining one if that is more.
    int32_t FullPrice() const override { return std::max(fullPrice_, unlockPrice); }
    /// 10 above a price of 1000, 5 from 101, else 1.
    int32_t PaymentStep() const override;
    /// Lowers the price by `paid`, stores and shows it.
    void TakePayment(int32_t paid) override;
    /// The unlocked look, the stored flag and a vibration; the bed joins its area's free beds.
    void Unlock() override;
    /// `aiTarget`.
    engine::SceneObject* GetAITarget() const;
    /// A figure of `patientsRoot` at a uniform index; null without figures.
    engine::SceneObject* GetRandomPerson() const;
    /// Hides every figure; each wears its own look again.
    void SetInactivePerson();
    /// Puts a person on the bed, who wears `look` (the figure's own with an empty one),
    /// draws its request and moves the bed to the occupied list.
    void OccupyBed(const VisitorLook& look = {});
    /// The look of the person on the bed; empty while it is empty.
    const VisitorLook& LyingLook() const { return lyingLook_; }
    /// Starts or resumes the service; `whoMedicating` is the server's object, null for a hotel stay.
    void StartMedicate(engine::SceneObject* whoMedicating);
    /// Asks a running service to pause; the progress is kept.
    void StopMedicate();
    /// Clears the flags, stores 0 % and shows "0%".
    void AutoResetBed();
    /// Who started the current service: the player's or a worker's object; null for a hotel stay or none.
    engine::SceneObject* WhoMedicating() const;
    /// The progress stored for the current service. [0..100]
    int32_t StoredProgress() const;

    /// Finds the area and builds the data key, before any component starts.
    void OnCreate() override;
    /// Restores the unlocked look or the remaining price; a usable bed joins the free beds.
    void OnStart() override;

private:
    engine::Routine ProgressProcess();
    engine::RoutineId progressRoutine_ = 0;
    void CompleteMedicating();
    void ShowRequest();
    void ShowProgress(int32_t percent);
    void SetProgressDisplay(bool shown);
    void HideRequestIcons();
    void ReleaseBed();

    engine::Ref<engine::SceneObject> whoMedicating_;
    VisitorLook lyingLook_;                   // who lies there now
    std::vector<VisitorLook> authoredLooks_;  // each figure's own, by child index
    bool hasServer_ = false;          // someone (not a hotel stay) started the current service
    bool isPlayerMedicating_ = false;
    int32_t fullPrice_ = 0;  // the scene's price, before the stored remaining price replaced it
};

}  // namespace game
