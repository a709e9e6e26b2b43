#pragma once

#include <string_view>

#include "engine/core/Fields.h"
#include "game/core/Kinds.h"
#include "game/staff/StaffMember.h"

namespace game {

class Customer;

/// A hired passport runner of the ticket counter: it takes a passport at the
/// area's first supply point and hands it to a desk whose visitor waits for one,
/// which sends the visitor on and pays. It never carries visitors. The desk reaches
/// it through `FinishDeliverObj`.
class WorkerSimple final : public StaffMember<WorkerSimpleCarryObjType> {
public:
    static constexpr std::string_view kTypeName = "WorkerSimple";
    /// Scene fields: myAgent, navObstacle, anim; method "NextAction".
    static void RegisterFields(engine::Fields<WorkerSimple>& f) { RegisterStaffFields(f); }


private:
    bool GetTarget() override;
    void ReactToEnter(engine::SceneObject& volume, std::string_view name) override;
    // Any passport stand will do, whatever the task.
    bool TakesOnlyWhereSent() const override { return false; }

    void NavTakeObject();
    void NavBringObjectToCustomer();
    /// Where visitors stand at the desk holding `visitor`; null when no desk holds it.
    engine::SceneObject* DeskSpotOf(const Customer& visitor) const;
};

}  // namespace game
