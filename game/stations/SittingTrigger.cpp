/*
 * Seats a person by dressing and showing a built-in figure, and later empties the seat again. A
 * seat of kind None polls for a free bed or table, a fast-food seat is emptied by
 * ServiceCustomerRequest, and both turn the figure into a walking visitor through ReleasePerson.
 * FreeSeat clears the seat without making a visitor. OnStart must run before SitDown, because it
 * records the figure's own look that SitDown puts on first.
 */
#include "game/stations/SittingTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/core/Names.h"
#include "game/effects/CoinFlights.h"
#include "game/player/ItemCarrier.h"
#include "game/player/Wallet.h"
#include "game/screens/OfflineEarnings.h"
#include "game/stations/Customer.h"
#include "game/stations/SpawnManager.h"

namespace game {

void SittingTrigger::RegisterFields(engine::Fields<SittingTrigger>& f) {
    f.Required("person", &SittingTrigger::person);
    f.Required("animator", &SittingTrigger::animator);
    f.Add("customerType", &SittingTrigger::customerType);
    f.Required("requestTypeRoot", &SittingTrigger::requestTypeRoot);
    f.Required("toothBuddies", &SittingTrigger::toothBuddies);
    f.Required("virus", &SittingTrigger::virus);
    f.Required("skeletal", &SittingTrigger::skeletal);
    f.Required("aiTarget", &SittingTrigger::aiTarget);
    f.Add("psMoney", &SittingTrigger::psMoney);
}

void SittingTrigger::OnCreate() {
    block = OwningBlock(Object());
    const engine::SceneObject* parent = Object().Parent();
    const engine::SceneObject* grandparent = parent ? parent->Parent() : nullptr;
    const std::string area = block ? block->Object().Name() : std::string();
    // Area "Lobby", grandparent "Row" and seat "Seat2" give "Lobby Row Seat2". A missing block or
    // grandparent leaves its part empty but keeps the space, so renaming or reparenting a seat
    // changes its key.
    dataKey = area + " " + (grandparent ? grandparent->Name() : std::string()) + " " + Object().Name();
}

void SittingTrigger::OnStart() {
    if (person) authoredLook_ = VisitorLook::Of(*person);
    if (block) block->FreeChair(this);
}

engine::SceneObject* SittingTrigger::GetAITarget() const { return Object().FindChild(children::kSitTrigger); }

glm::vec3 SittingTrigger::OutPoint() const { return aiTarget->Position(); }

void SittingTrigger::SitDown(const VisitorLook& look) {
    isActive = true;
    seatedLook_ = look;
    authoredLook_.DressOn(*person);  // a look need not set every colour
    look.DressOn(*person);
    person->SetActive(true);
    if (block) block->MarkChairUsed(this);
    // The upper bound is exclusive, so this gives 0, 1 or 2, and the order draw below gives 1, 2
    // or 3.
    const int32_t sitType = GetScene().Rng().Range(0, 3);
    animator->SetInteger(anim::kSitType, sitType);
    if (customerType == CustomerType::FirstAid) virus->SetActive(true);
    if (customerType == CustomerType::FastFood) {
        requestType = SeatRequestForDraw(GetScene().Rng().Range(1, 4));
        ShowIcon(TextOf(requestType));
    } else {
        ShowIcon(TextOf(customerType));
    }
    if (customerType == CustomerType::None) StartRoutine(WaitingForGoingOn());
}

// The first look comes 2.0 + 0.25 = 2.25 game seconds after sitting down, then one follows every
// 0.25 with no limit on the wait.
engine::Routine SittingTrigger::WaitingForGoingOn() {
    co_await engine::Wait{kFirstLookDelay};
    SpawnManager* spawner = nullptr;
    bool toRoom = false;
    for (;;) {
        co_await engine::Wait{kLookPeriod};
        spawner = SpawnManager::In(GetScene());
        if (!spawner) continue;
        toRoom = !spawner->GetWaitingBedsOfRooms().empty();
        const bool toTable = !spawner->restaurantBlock->waitingBeds.empty();
        if (toRoom || toTable) break;
    }
    // Leaving the loop with toRoom false means a table was free; when both are free the room wins.
    // If no visitor could be made, the seat is still cleared and freed.
    if (Customer* visitor = ReleasePerson(*spawner)) {
        if (toRoom)
            visitor->GoToRoom();
        else
            visitor->GoToRestaurant();
    }
    HideRequestIcons();
    // The figure is hidden by now, but isActive stays true and the block does not get the chair
    // back until MakeFree.
    co_await engine::Wait{kHoldAfterLeaving};
    MakeFree();
}

void SittingTrigger::ServiceCustomerRequest(engine::SceneObject* server) {
    if (psMoney) psMoney->Play();
    const ItemCarrier* hands = server ? server->GetComponent<ItemCarrier>() : nullptr;
    // One draw feeds the staff note, the cash and the payout shown, so the three agree. Without a
    // wallet nothing is paid, yet the guest still leaves.
    if (Wallet* wallet = GetScene().Published<Wallet>()) {
        const int32_t pay = GetScene().Rng().Range(5, 10);
        NoteStaffService(GetScene(), hands, pay);
        StartRoutine(wallet->GetCash(pay, hands && hands->IsPlayer()));
        ShowPayout(GetScene(), (psMoney ? psMoney->Object() : Object()).Position(), pay);
    }
    if (SpawnManager* spawner = SpawnManager::In(GetScene())) {
        if (Customer* visitor = ReleasePerson(*spawner)) visitor->Checkout();
        spawner->NoteVisitServed();
    }
    // Needed when the scene has no spawner; after ReleasePerson it merely repeats the hiding.
    HidePerson();
    HideRequestIcons();
    requestType = RequestType::None;
    MakeFree();
}

// The remade visitor leaves in the look of the one who sat down.
Customer* SittingTrigger::ReleasePerson(SpawnManager& spawner) {
    Customer* visitor = spawner.SpawnAt(OutPoint());
    // The visitor must be dressed before HidePerson, which empties seatedLook_.
    if (visitor) visitor->Wear(seatedLook_);
    HidePerson();
    return visitor;
}

void SittingTrigger::HidePerson() {
    person->SetActive(false);
    authoredLook_.DressOn(*person);
    seatedLook_ = {};
}

void SittingTrigger::FreeSeat() {
    HidePerson();
    HideRequestIcons();
    MakeFree();
}

void SittingTrigger::MakeFree() {
    isActive = false;
    if (block) block->FreeChair(this);
}

// The name must match a child of requestTypeRoot; without a match no icon appears and nothing is
// reported.
void SittingTrigger::ShowIcon(std::string_view name) {
    engine::SceneObject* icon = requestTypeRoot->FindChild(name);
    if (icon) icon->SetActive(true);
}

void SittingTrigger::HideRequestIcons() {
    for (size_t i = 0; i < requestTypeRoot->ChildCount(); ++i) requestTypeRoot->Child(i)->SetActive(false);
}

}  // namespace game
