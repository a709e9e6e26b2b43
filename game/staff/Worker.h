#pragma once

#include <string_view>

#include "engine/core/Fields.h"
#include "game/core/Kinds.h"
#include "game/staff/StaffMember.h"

namespace game {

class Bed;

/// A hired worker of an area with beds (the first-aid room, the restaurant): it
/// takes a waiting visitor off a seat and lays it on a free bed, fetches what an
/// occupied bed asks for from the area's supply points and stands at the bed while
/// the bed serves it, and throws what no bed wants into a bin. Beds reach it through
/// `isMedicating`, `Idle` and `FinishMedicate`.
class Worker final : public StaffMember<WorkerCarryObjType> {
public:
    static constexpr std::string_view kTypeName = "Worker";
    /// Scene fields: myAgent, navObstacle, anim; method "NextAction".
    static void RegisterFields(engine::Fields<Worker>& f) { RegisterStaffFields(f); }

    bool isMedicating = false;  ///< a bed is serving its request with the item this worker holds

    /// The bed has used the item: the top entry goes and the worker plans again.
    void FinishMedicate();
    /// A bed done with this worker's item reaches it here: `FinishMedicate`.
    void FinishDeliverObj() override { FinishMedicate(); }

private:
    bool GetTarget() override;
    void ReactToEnter(engine::SceneObject& volume, std::string_view name) override;
    void ReactToStay(engine::SceneObject& volume, std::string_view name) override;
    void ReactToExit(engine::SceneObject& volume, std::string_view name) override;
    float StepPerEntry(std::string_view kindName) const override;
    bool IsServing() const override { return isMedicating; }

    void NavTakeCustomerFromChairs();
    void NavTakeCustomerFromReceptionDesk();
    void NavBringCustomerToBed();
    void NavTakeMedicateTool();
    void NavBringMedicateToolToBed();

    BedRequestType GetSickTypeFromBed() const;
    engine::SceneObject* GetMedicateToolBySickType(BedRequestType requestType) const;
    Bed* GetBedByCarryType() const;
    bool CompareCarryTypeWithCustomer(CustomerType type) const;
    bool IsCorrectBed(BedType type) const;

    void TryLayOnBed(engine::SceneObject& volume);
    void TryTakeOffSeat(engine::SceneObject& volume);
    void TryServeBed(engine::SceneObject& volume);
};

}  // namespace game
