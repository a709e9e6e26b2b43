#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include <glm/vec3.hpp>
#include "engine/time/Routine.h"
#include "game/core/Kinds.h"
#include "game/core/VisitorLook.h"

namespace engine {
class Animator;
class ParticleEmitter;
class SceneObject;
}  // namespace engine

namespace game {

class Block;
class Customer;
class SpawnManager;

/// A seat. It takes a person in (a visitor that vanishes into "SitTrigger", or an
/// escorted visitor the player sets down) and shows its own seated figure; what
/// follows depends on its kind: a waiting seat sends the person on to a room or a
/// table, a fast-food seat orders, first-aid and restaurant seats wait to be
/// carried off, and a security seat stays taken.
class SittingTrigger final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SittingTrigger";
    /// Scene fields: person, animator, customerType, requestTypeRoot, toothBuddies, virus, skeletal, aiTarget, psMoney.
    static void RegisterFields(engine::Fields<SittingTrigger>& f);

    /// What a fast-food guest asks for.
    using RequestType = SeatRequestType;

    /// Game seconds a waiting seat's person sits before looking for a room or a table.
    static constexpr double kFirstLookDelay = 2.0;
    /// Game seconds between two looks.
    static constexpr double kLookPeriod = 0.25;
    /// Game seconds a waiting seat stays taken after its person left.
    static constexpr double kHoldAfterLeaving = 3.0;

    std::string dataKey;                          ///< "<area> <grandparent> <own name>", built on creation
    bool isActive = false;                        ///< the seat is taken
    engine::Ref<engine::SceneObject> person;      ///< the built-in seated figure
    engine::Ref<engine::Animator> animator;       ///< the figure's animation; integer "SitType"
    CustomerType customerType = CustomerType::None;  ///< the seat's kind
    engine::Ref<engine::SceneObject> requestTypeRoot;///< icons named after orders or the seat's kind
    engine::Ref<engine::SceneObject> toothBuddies;///< decoration
    engine::Ref<engine::SceneObject> virus;       ///< decoration, shown on first-aid seats
    engine::Ref<engine::SceneObject> skeletal;    ///< decoration
    engine::Ref<engine::SceneObject> aiTarget;    ///< where workers walk and remade visitors appear
    engine::Ref<engine::ParticleEmitter> psMoney; ///< optional; plays when an order is served
    RequestType requestType = RequestType::None;  ///< the open fast-food order
    engine::Ref<Block> block;                     ///< the nearest area above

    /// The child "SitTrigger", where visitors walk to; null when missing.
    engine::SceneObject* GetAITarget() const;
    /// Takes a person in; the seated figure wears `look` (its own with an empty one).
    void SitDown(const VisitorLook& look = {});
    /// The look of the person sitting; empty while the seat holds nobody.
    const VisitorLook& SeatedLook() const { return seatedLook_; }
    /// Serves the fast-food order: pays 5 to 9 and the guest leaves. `server` is who served
    /// (the player or a food runner); the player's service pays with a jingle.
    void ServiceCustomerRequest(engine::SceneObject* server);
    /// Hides the person and the icons and frees the seat.
    void FreeSeat();

    /// Finds the area and builds the key.
    void OnCreate() override;
    /// Joins the area's free seats; notes the figure's own look.
    void OnStart() override;

private:
    Customer* ReleasePerson(SpawnManager& spawner);
    void HidePerson();
    engine::Routine WaitingForGoingOn();
    void ShowIcon(std::string_view name);
    void HideRequestIcons();
    void MakeFree();
    glm::vec3 OutPoint() const;

    VisitorLook seatedLook_;    // who sits there now
    VisitorLook authoredLook_;  // the figure's own, worn again once it is hidden
};

}  // namespace game
