#pragma once

#include <string>
#include <string_view>

#include "engine/core/Fields.h"
#include "game/core/Kinds.h"
#include "game/staff/StaffMember.h"

namespace game {

class SittingTrigger;

/// A hired food runner of the fast-food place: it fetches the order of a taken
/// fast-food seat from the supply point of that name and hands it over at a seat
/// that asks for it, which pays and sends the guest away. It never carries visitors.
class WorkerFlex final : public StaffMember<WorkerFlexCarryObjType> {
public:
    static constexpr std::string_view kTypeName = "WorkerFlex";
    /// Scene fields: myAgent, navObstacle, anim; method "NextAction".
    static void RegisterFields(engine::Fields<WorkerFlex>& f) { RegisterStaffFields(f); }


private:
    bool GetTarget() override;
    void ReactToEnter(engine::SceneObject& volume, std::string_view name) override;

    void NavTakeObject();
    void NavBringObjectToCustomer();
    engine::SceneObject* GetObjectByRequestType(std::string_view requestType) const;
    SittingTrigger* GetSitTriggerByCarryType() const;
    SittingTrigger* GetOrderingSeat() const;
};

}  // namespace game
