/*
 * Moves a visitor from station to station by key. A station is reserved, its dataKey is copied
 * into currentNavTarget and the walk starts; when the visitor enters a volume, a Reach method
 * hands it over only if the station above that volume has the same key. Ticket and police desks
 * work with the visitor object itself, while seats and beds take just its look and the visitor
 * vanishes. When no station is free, a timed watch sends it to an exit, unless it has a new target
 * or an open issue by then.
 */
#include "game/stations/Customer.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "game/areas/Block.h"
#include "game/core/Names.h"
#include "game/core/Pads.h"
#include "game/stations/Bed.h"
#include "game/stations/Officer.h"
#include "game/stations/Police.h"
#include "game/stations/SittingTrigger.h"
#include "game/stations/SpawnManager.h"

namespace game {

namespace {

// Falls back to the station's own position when it has no such child, so the visitor still gets a
// destination.
glm::vec3 PointOf(const engine::SceneObject* point, const engine::SceneObject& fallback) {
    return point ? point->Position() : fallback.Position();
}

}  // namespace

void Customer::RegisterFields(engine::Fields<Customer>& f) {
    f.Required("exitTargets", &Customer::exitTargets);
    f.Required("myAgent", &Customer::myAgent);
    f.Required("navObstacle", &Customer::navObstacle);
    f.Required("anim", &Customer::anim);
    f.Required("issueTypeRoot", &Customer::issueTypeRoot);
    f.Required("toothBuddies", &Customer::toothBuddies);
    f.Required("virus", &Customer::virus);
    f.Required("skeletal", &Customer::skeletal);
    f.Required("backPackRoot", &Customer::backPackRoot);
}

void Customer::OnCreate() { spawnManager = SpawnManager::In(GetScene()); }

void Customer::OnDestroy() {
    // Reports only visitors marked by MarkCounted, since the spawner counts just the ones it made.
    if (counted_ && spawnManager) spawnManager->NoteVisitorGone();
}

void Customer::OnStart() {
    myAgent->SetSpeed(kWalkSpeed);
    engine::SceneObject* luggage = backPackRoot.Get();
    const auto count = static_cast<int32_t>(luggage->ChildCount());
    if (count == 0) return;
    int32_t pick = GetScene().Rng().Range(0, count);  // drawn all the same, so a worn look leaves the draws alone
    // A worn index counts only if it fits the models: with 3 pieces, 0 to 2 replace the random
    // pick, while -1 or 3 keep it.
    if (wornLuggage_ >= 0 && wornLuggage_ < count) pick = wornLuggage_;
    for (int32_t i = 0; i < count; ++i) luggage->Child(static_cast<size_t>(i))->SetActive(i == pick);
}

VisitorLook Customer::Look() const {
    VisitorLook look = VisitorLook::Of(Object());
    const engine::SceneObject* luggage = backPackRoot.Get();
    for (size_t i = 0; luggage && i < luggage->ChildCount(); ++i)
        if (luggage->Child(i)->ActiveSelf()) look.luggage = static_cast<int32_t>(i);
    if (look.luggage < 0) look.luggage = wornLuggage_;  // not started yet
    return look;
}

void Customer::Wear(const VisitorLook& look) {
    look.DressOn(Object());
    engine::SceneObject* luggage = backPackRoot.Get();
    // An index outside the luggage models leaves the remembered and the shown piece as they are;
    // the rest of the look is already applied by then.
    if (look.luggage < 0 || look.luggage >= static_cast<int32_t>(luggage->ChildCount())) return;
    wornLuggage_ = look.luggage;
    if (!HasStarted()) return;  // its first frame shows it
    for (size_t i = 0; i < luggage->ChildCount(); ++i)
        luggage->Child(i)->SetActive(static_cast<int32_t>(i) == wornLuggage_);
}

void Customer::Fire(std::string_view trigger) {
    anim->SetTrigger(trigger);
}

// --- walking -------------------------------------------------------------------------

void Customer::StopMove() {
    // The agent goes off before the obstacle comes on, and StartMove works the other way round, so
    // neither method has both enabled at once.
    myAgent->SetStopped(true);
    myAgent->SetEnabled(false);
    navObstacle->SetEnabled(true);
    Fire(anim::kIdle);
}

void Customer::StartMove(glm::vec3 targetPos) {
    navObstacle->SetEnabled(false);
    myAgent->SetEnabled(true);
    myAgent->SetDestination(targetPos);
    myAgent->SetStopped(false);
    Fire(anim::kRun);
}

// --- reservations ----------------------------------------------------------------------

void Customer::Checkin(Officer* officer) {
    if (!officer) return;
    currentNavTarget = officer->dataKey;
    Fire(anim::kRun);
    StartMove(PointOf(officer->GetAITarget(), officer->Object()));
}

void Customer::GoToImmigrationGateOrCheckinLobby() {
    SpawnManager* spawner = spawnManager.Get();
    if (!spawner) return;
    // This only looks whether a place is free. The reservation is made in the method called, which
    // falls back to the watch itself if it gets none.
    if (!spawner->immigrationBlock->waitingPolices.empty())
        GoToImmigrationGate();
    else if (!spawner->checkinLobbyBlock->waitingChairs.empty())
        GoToCheckinLobby();
    else
        StartGiveUpWatch();
}

void Customer::GoToImmigrationGate() {
    Block* area = spawnManager ? spawnManager->immigrationBlock.Get() : nullptr;
    Police* desk = area ? area->ReserveRandomPolice(GetScene().Rng()) : nullptr;
    if (!desk) return StartGiveUpWatch();
    // From here on only this desk's volume takes the visitor in, as ReachPolice compares the keys.
    currentNavTarget = desk->dataKey;
    StartMove(PointOf(desk->GetAITarget(), desk->Object()));
}

void Customer::GoToCheckinLobby() {
    Block* area = spawnManager ? spawnManager->checkinLobbyBlock.Get() : nullptr;
    SittingTrigger* seat = area ? area->ReserveRandomChair(GetScene().Rng()) : nullptr;
    if (!seat) return StartGiveUpWatch();
    currentNavTarget = seat->dataKey;
    StartMove(PointOf(seat->GetAITarget(), seat->Object()));
}

void Customer::GoToServicesArea() {
    Block* restaurant = spawnManager ? spawnManager->restaurantBlock.Get() : nullptr;
    if (restaurant && !restaurant->waitingBeds.empty())
        GoToRestaurant();
    else
        GoToFirstAidRoom();
}

void Customer::GoToRestaurant() {
    customerType = CustomerType::Restaurant;
    Block* area = spawnManager ? spawnManager->restaurantBlock.Get() : nullptr;
    Bed* table = area ? area->ReserveRandomBed(GetScene().Rng()) : nullptr;
    if (!table) return StartGiveUpWatch();
    currentNavTarget = table->dataKey;
    StartMove(table->aiTarget->Position());
}

// Only the type: the virus belongs to the figure on the seat and the bed, not to
// the visitor walking there.
void Customer::GoToFirstAidRoom() {
    customerType = CustomerType::FirstAid;
    Block* area = spawnManager ? spawnManager->firstAidBlock.Get() : nullptr;
    SittingTrigger* seat = area ? area->ReserveRandomChair(GetScene().Rng()) : nullptr;
    if (!seat) return StartGiveUpWatch();
    currentNavTarget = seat->dataKey;
    StartMove(PointOf(seat->GetAITarget(), seat->Object()));
}

void Customer::GoToRoom() {
    customerType = CustomerType::Bedroom;
    SpawnManager* spawner = spawnManager.Get();
    if (!spawner) return StartGiveUpWatch();
    // The list is a local one gathered over the rooms, so picking from it reserves nothing. The
    // bed must also be taken out through RemoveBedFromfRooms, or a second visitor could pick the
    // same one.
    const std::vector<engine::Ref<Bed>> free = spawner->GetWaitingBedsOfRooms();
    Bed* bed = ListPickRandom(free, GetScene().Rng());
    if (!bed) return StartGiveUpWatch();
    currentNavTarget = bed->dataKey;
    spawner->RemoveBedFromfRooms(bed);
    StartMove(bed->aiTarget->Position());
}

void Customer::Checkout() {
    // The upper bound is excluded: with 3 exits the pick is 0, 1 or 2.
    const int32_t pick = GetScene().Rng().Range(0, static_cast<int32_t>(exitTargets.size()));
    engine::SceneObject* exit = exitTargets[static_cast<size_t>(pick)].Get();
    Fire(anim::kRun);
    StartMove(exit->Position());
    toothBuddies->SetActive(false);
}

// A visitor with nowhere to go would otherwise stand at its desk for the rest of
// the scene, and such visitors pile up as the complex fills; after a while it leaves.
void Customer::StartGiveUpWatch() { StartRoutine(GiveUpWhenStranded(currentNavTarget)); }

// The key is taken by value, so the routine keeps the target from the start of the watch while
// currentNavTarget may move on.
engine::Routine Customer::GiveUpWhenStranded(std::string target) {
    co_await engine::Wait{kGiveUpDelay};
    // A visitor that was given another station meanwhile has a different key, and the watch ends
    // without effect. One with an open issue stays too, as it is waiting to be served.
    if (currentNavTarget == target && status == kNoIssue) Checkout();
}

// --- issues ----------------------------------------------------------------------------

void Customer::SetCustomerType(CustomerType type) {
    customerType = type;
    if (type == CustomerType::FirstAid) virus->SetActive(true);
}

void Customer::ResetIssues() {
    // Clearing the status also lets a give-up watch send the visitor away again.
    status = kNoIssue;
    for (size_t i = 0; i < issueTypeRoot->ChildCount(); ++i) issueTypeRoot->Child(i)->SetActive(false);
}

void Customer::ShowIssueIcon(std::string_view iconName) {
    engine::SceneObject* icon = issueTypeRoot->FindChild(iconName);
    if (icon) icon->SetActive(true);
}

void Customer::Vanish() {
    StopMove();
    isActive = false;
    Object().SetActive(false);
    // The object stays inactive in the scene for these 3 seconds, so OnDestroy, and with it the
    // report to the spawner, comes that much later.
    GetScene().Destroy(&Object(), kVanishDestroyDelay);
}

// --- volumes ----------------------------------------------------------------------------

void Customer::OnTriggerEnter(const engine::TriggerEvent& event) {
    engine::SceneObject& volume = *event.other;
    if (event.tag == tags::kTriggerArea) PopPad(volume);
    if (event.tag != tags::kTrigger) return;
    // The name gives only the kind of station. The Reach methods ignore a station whose key does
    // not match, so a visitor can cross other stations' volumes on its way.
    if (event.name == volumes::kReceptionTrigger) ReachOfficer(volume);
    else if (event.name == volumes::kSecurityTrigger) ReachPolice(volume);
    else if (event.name == volumes::kSitTrigger) ReachSeat(volume);
    else if (event.name == volumes::kPut2BedTrigger) ReachBed(volume);
    else if (event.name == volumes::kExitTrigger) GetScene().Destroy(&Object());
}

void Customer::OnTriggerExit(const engine::TriggerEvent& event) {
    if (event.tag == tags::kTriggerArea) SettlePad(*event.other);
    if (event.tag != tags::kTrigger || event.name != volumes::kReceptionTrigger) return;
    // An accepted visitor that crosses a reception volume is set to Text by ReachOfficer, so
    // leaving must bring the run back; one already running is not triggered again.
    if (!anim->IsInState(0, anim::kRun)) Fire(anim::kRun);
}

void Customer::ReachOfficer(engine::SceneObject& volume) {
    // isChecking is never cleared, so a visitor accepted once only plays the gesture here and is
    // not processed again.
    if (isChecking) return Fire(anim::kText);
    Officer* officer = volume.GetComponentInParent<Officer>();
    if (!officer || officer->dataKey != currentNavTarget) return;
    isChecking = true;
    officer->Work(this);
    Object().LookAt(officer->Object().Position());
    StopMove();
    // Fired after StopMove, which triggers Idle, so that Text is the last trigger set.
    Fire(anim::kText);
}

void Customer::ReachPolice(engine::SceneObject& volume) {
    Police* desk = volume.GetComponentInParent<Police>();
    if (!desk || desk->dataKey != currentNavTarget) return;
    StopMove();
    desk->Work(this);
}

void Customer::ReachSeat(engine::SceneObject& volume) {
    SittingTrigger* seat = volume.GetComponentInParent<SittingTrigger>();
    if (!seat || seat->dataKey != currentNavTarget) return;
    // The target is still this seat's key, so unless that changes within 30 game seconds the
    // visitor leaves.
    if (seat->isActive) return StartGiveUpWatch();  // someone else sat down first
    const VisitorLook look = Look();
    Vanish();
    seat->SitDown(look);
}

void Customer::ReachBed(engine::SceneObject& volume) {
    Bed* bed = volume.GetComponentInParent<Bed>();
    if (!bed || bed->dataKey != currentNavTarget) return;
    if (bed->isFull) return StartGiveUpWatch();  // a carried person was laid there first
    const VisitorLook look = Look();
    // From here the look stands in for the visitor: the bed receives that value, not this object,
    // which is on its way to removal.
    Vanish();
    bed->OccupyBed(look);
}

}  // namespace game
