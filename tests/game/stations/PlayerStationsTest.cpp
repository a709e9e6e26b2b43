/*
 * Exercises what happens when the player walks into a station's volume with certain things in
 * hand, or with none: laying people on beds and seats, starting and pausing a service, picking
 * people up, serving orders, handing over passports and opening the hire panel. Floor supplies the
 * player and spawner, and each test adds the areas it needs. The usual pattern is a visit that
 * must be refused, a change of hands or of free places, and then the same visit succeeding. What
 * the player carries is described by listCarry and carryType together.
 */
#include <gtest/gtest.h>

#include "game/screens/UiManager.h"
#include "game/screens/UiWorker.h"
#include "tests/game/GameWorld.h"
#include "tests/game/HudBuilders.h"
#include "tests/game/stations/StationBuilders.h"

// The player's reactions to the station volumes it walks into.
namespace {

using namespace game_test;

const glm::vec3 kAway{0.0f, 0.0f, -30.0f};

struct Floor {
    explicit Floor(GameWorld& w) : world(w) {
        player = AddPlayer(world.Scene(), kAway, {"Passport", "Pliers", "Drug", "Cola", "Donut"});
        engine::SceneObject* exit = world.Scene().CreateObject("Exit");
        exit->SetPosition({0.0f, 0.0f, -20.0f});
        spawner = AddSpawner(world.Scene(), {0.0f, 0.0f, -10.0f}, {exit});
    }
    // Starts from far away each time, so the player enters the volume anew even when it was
    // already standing there. The two frames at each end let leaving and entering be noticed
    // separately.
    void WalkInto(glm::vec3 at) {
        player->Object().SetPosition(kAway);
        world.Step(2);
        player->Object().SetPosition(at);
        world.Step(2);
    }
    // Puts a carried item of `kind` into the hands, as a pick-up would.
    void Hold(const std::string& kind, game::PlayerCarryObjType type) {
        // carryType is one value for the whole list, so adding a different kind would relabel
        // everything held. The tests empty the hands before switching kinds.
        engine::SceneObject* item = world.Scene().CreateObject(kind, player->carryHolder.Get());
        player->listCarry.emplace_back(item);
        player->carryType = type;
    }
    GameWorld& world;
    game::PlayerController* player;
    game::SpawnManager* spawner;
};

TEST(PlayerStations, ACarriedPersonIsLaidOnlyOnAFreeBedOfItsKind) {
    GameWorld world;
    Floor f(world);
    game::Block* ward = AddArea(world.Scene(), "Ward");
    game::Bed* bed = AddBed(world.Scene(), ward, "Bed", game::BedType::Virus, {0.0f, 0.0f, 10.0f});
    world.Step();
    // A restaurant guest does not fit a virus bed, so the visit must change nothing and the person
    // stays in the hands.
    f.player->TakeVisitorIntoHands(game::CustomerType::Restaurant);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_FALSE(bed->isFull);
    EXPECT_EQ(f.player->listCarry.size(), 1u);
    f.player->RemoveAllCarryObj();
    f.player->TakeVisitorIntoHands(game::CustomerType::FirstAid);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(bed->isFull);
    EXPECT_TRUE(bed->requestType == game::BedRequestType::Syringer || bed->requestType == game::BedRequestType::Drug);
    EXPECT_TRUE(f.player->listCarry.empty());
    EXPECT_TRUE(ward->medicatingBeds.Contains(bed));
    // The same kind of person that was accepted before is refused now, which leaves the occupied
    // bed as the reason.
    f.player->TakeVisitorIntoHands(game::CustomerType::FirstAid);
    f.WalkInto({0.0f, 0.0f, 10.0f});  // full now
    EXPECT_EQ(f.player->listCarry.size(), 1u);
}

TEST(PlayerStations, TheRequestedItemStartsABedsServiceAndLeavingPausesIt) {
    GameWorld world;
    Floor f(world);
    game::Block* ward = AddArea(world.Scene(), "Ward");
    game::Bed* bed = AddBed(world.Scene(), ward, "Bed", game::BedType::Virus, {0.0f, 0.0f, 10.0f});
    world.Step();
    bed->OccupyBed();
    // The bed asks for either Syringer or Drug, so both items are chosen to suit. For Drug, the
    // wrong item is Pliers and the right one Drug; for Syringer, the wrong one is Drug and the
    // right one Syringer.
    const bool wantsDrug = bed->requestType == game::BedRequestType::Drug;
    f.Hold(wantsDrug ? "Pliers" : "Drug", wantsDrug ? game::PlayerCarryObjType::Pliers : game::PlayerCarryObjType::Drug);
    // The service is started from a spot beside the bed, kServiceOffset away from the place where
    // a person is laid down.
    const glm::vec3 service = glm::vec3(0.0f, 0.0f, 10.0f) + kServiceOffset;
    f.WalkInto(service);
    EXPECT_FALSE(bed->isMedicating);
    f.player->RemoveAllCarryObj();
    f.Hold(wantsDrug ? "Drug" : "Syringer", wantsDrug ? game::PlayerCarryObjType::Drug : game::PlayerCarryObjType::Syringer);
    f.WalkInto(service);
    EXPECT_TRUE(bed->isMedicating);
    world.StepSeconds(0.5);
    // Walking off is enough to pause the service; the test never calls StopMedicate itself.
    f.player->Object().SetPosition(kAway);
    world.Step(3);
    EXPECT_FALSE(bed->isMedicating);
    f.WalkInto(service);
    // The whole service takes two seconds and part of it is already done, so this is enough when
    // it resumes where it paused.
    world.StepSeconds(2.0);
    EXPECT_TRUE(bed->isMedicated);
    EXPECT_TRUE(f.player->listCarry.empty());  // the item was used up
}

TEST(PlayerStations, AFirstAidPatientLeavesItsSeatOnlyWhileTheRoomHasAFreeBed) {
    GameWorld world;
    Floor f(world);
    game::Block* ward = AddArea(world.Scene(), "Ward");
    game::Bed* bed = AddBed(world.Scene(), ward, "Bed", game::BedType::Virus, {10.0f, 0.0f, 10.0f});
    game::SittingTrigger* seat = AddSeat(world.Scene(), ward, "Seat", game::CustomerType::FirstAid, {0.0f, 0.0f, 10.0f});
    world.Step();
    seat->SitDown();
    EXPECT_TRUE(seat->virus->ActiveSelf());
    // Taking every bed off the waiting list makes the room look full without occupying any, so
    // FreeBed below can undo it.
    ReserveEvery(*ward, ward->waitingBeds, &game::Block::ReserveBed);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(seat->isActive);
    EXPECT_TRUE(f.player->listCarry.empty());
    ward->FreeBed(bed);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_FALSE(seat->isActive);
    EXPECT_EQ(f.player->carryType, game::PlayerCarryObjType::Person_Virus);
    // Picking the patient up also gives the chair back to the area for the next one.
    EXPECT_TRUE(ward->waitingChairs.Contains(seat));
}

TEST(PlayerStations, ARestaurantGuestOnALobbySeatIsTakenWhileTheRestaurantHasAFreeTable) {
    GameWorld world;
    Floor f(world);
    game::Block* lobby = AddArea(world.Scene(), "Lobby");
    game::Block* restaurant = AddArea(world.Scene(), "Restaurant");
    game::Bed* table = AddBed(world.Scene(), restaurant, "Table", game::BedType::Restaurant, {10.0f, 0.0f, 10.0f});
    game::SittingTrigger* seat = AddSeat(world.Scene(), lobby, "Seat", game::CustomerType::Restaurant, {0.0f, 0.0f, 10.0f});
    // The seat is in the lobby but the table is in another area, so the free table has to be found
    // through the spawner's restaurantBlock.
    f.spawner->restaurantBlock = restaurant;
    world.Step();
    seat->SitDown();
    ReserveEvery(*restaurant, restaurant->waitingBeds, &game::Block::ReserveBed);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(seat->isActive);
    // Freeing the table is the one thing that changes between the refused visit and the successful
    // one.
    restaurant->FreeBed(table);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_FALSE(seat->isActive);
    EXPECT_EQ(f.player->carryType, game::PlayerCarryObjType::Person_Restaurant);
}

TEST(PlayerStations, AHeldVisitorIsEscortedOnlyWithFittingHandsAndItsDeskIsFreedAtOnce) {
    GameWorld world;
    Floor f(world);
    game::Block* immigration = AddArea(world.Scene(), "Immigration");
    game::Police* desk = AddPolice(world.Scene(), immigration, "Police", {20.0f, 0.0f, 0.0f});
    f.spawner->immigrationBlock = immigration;
    world.Step();
    // The held state is put together by hand from here to HoldCustomer, matching what the police
    // desk leaves behind: desk reserved, security status and type, a link to the desk, and a place
    // among the waiting customers.
    immigration->ReservePolice(desk);
    game::Customer* visitor = f.spawner->SpawnAt({0.0f, 0.0f, 10.0f});
    world.Step();
    visitor->status = game::Customer::kSecurityIssue;
    visitor->customerType = game::CustomerType::Security;
    visitor->myPolice = desk;
    visitor->isActive = true;
    immigration->HoldCustomer(visitor);
    // Hands full of pliers do not fit an escort, so the visitor has to stay where it is.
    f.Hold("Pliers", game::PlayerCarryObjType::Pliers);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(visitor->Object().ActiveSelf());
    f.player->RemoveAllCarryObj();
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_EQ(f.player->carryType, game::PlayerCarryObjType::Person_Security);
    EXPECT_FALSE(visitor->Object().ActiveSelf());
    EXPECT_FALSE(visitor->isActive);
    // The desk is free as soon as the visitor is picked up, before the visitor object itself is
    // gone.
    EXPECT_TRUE(immigration->waitingPolices.Contains(desk));
    EXPECT_TRUE(immigration->waitingCustomers.empty());
    // The visitor is hidden at once but destroyed later, within the 3.1 seconds below. The
    // reference is taken while the object still exists and turns false when it goes.
    engine::Ref<engine::SceneObject> gone(&visitor->Object());
    world.StepSeconds(3.1);
    EXPECT_FALSE(gone);
}

TEST(PlayerStations, AnyCarriedPersonSitsOnAFreeSecuritySeatButNotOnATakenOne) {
    GameWorld world;
    Floor f(world);
    game::Block* hold = AddArea(world.Scene(), "Holding");
    game::SittingTrigger* seat = AddSeat(world.Scene(), hold, "Seat", game::CustomerType::Security, {0.0f, 0.0f, 10.0f});
    world.Step();
    // A first-aid patient is used on purpose: the seat is of the Security type, yet it accepts
    // another kind of person.
    f.player->TakeVisitorIntoHands(game::CustomerType::FirstAid);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(seat->isActive);
    EXPECT_TRUE(f.player->listCarry.empty());
    world.Step(2);
    f.player->TakeVisitorIntoHands(game::CustomerType::Security);
    // This time the kind matches the seat, so the refusal can come only from the seat being taken.
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_EQ(f.player->listCarry.size(), 1u);
}

TEST(PlayerStations, AFastFoodOrderIsServedOnlyWithTheOrderedItem) {
    GameWorld world;
    Floor f(world);
    game::Block* lobby = AddArea(world.Scene(), "Lobby");
    game::SittingTrigger* seat = AddSeat(world.Scene(), lobby, "Seat", game::CustomerType::FastFood, {0.0f, 0.0f, 10.0f});
    world.Step();
    seat->SitDown();
    // Set after SitDown so that it replaces whatever the guest asked for, which makes Cola the
    // wrong item for certain.
    seat->requestType = game::SeatRequestType::Donut;
    f.Hold("Cola", game::PlayerCarryObjType::Cola);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(seat->isActive);
    f.player->RemoveAllCarryObj();
    f.Hold("Donut", game::PlayerCarryObjType::Donut);
    // Two donuts are held so that the size check below can tell one item used from all of them
    // used.
    f.Hold("Donut", game::PlayerCarryObjType::Donut);
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_FALSE(seat->isActive);
    EXPECT_EQ(f.player->listCarry.size(), 1u);
    world.StepSeconds(1.0);
    EXPECT_GE(f.player->cashAmount, 5);
}

TEST(PlayerStations, APassportBroughtIntoTheOfficerVolumeResolvesTheIssue) {
    GameWorld world;
    Floor f(world);
    game::Block* counter = AddArea(world.Scene(), "TicketCounter");
    game::Officer* officer = AddOfficer(world.Scene(), counter, "Desk", {0.0f, 0.0f, 10.0f});
    world.Step();
    counter->ReserveOfficer(officer);
    game::Customer* visitor = f.spawner->Spawn(officer);
    world.Step();
    visitor->Object().SetPosition({0.0f, 0.0f, 10.0f});
    // The visitor is placed at the desk directly, and 1.2 seconds outlast the one second of
    // processing, so the passport is missing when the player arrives.
    world.StepSeconds(1.2);
    ASSERT_TRUE(officer->isMissingPartport);
    const glm::vec3 service = glm::vec3(0.0f, 0.0f, 10.0f) + kServiceOffset;
    f.Hold("Pliers", game::PlayerCarryObjType::Pliers);
    f.WalkInto(service);
    // The wrong item leaves the issue open, so the passport is what settles it in the second
    // visit.
    EXPECT_TRUE(officer->isMissingPartport);
    f.player->RemoveAllCarryObj();
    f.Hold("Passport", game::PlayerCarryObjType::Passport);
    f.WalkInto(service);
    EXPECT_FALSE(officer->isMissingPartport);
    EXPECT_TRUE(f.player->listCarry.empty());
    EXPECT_TRUE(counter->waitingOfficers.Contains(officer));
}

TEST(PlayerStations, TheHirePadOpensTheHirePanelForItsArea) {
    GameWorld world;
    Floor f(world);
    game::Block* ward = AddArea(world.Scene(), "Ward");
    // The pad's volume is made a child of the ward, which ties the pad to the area the panel has
    // to show.
    AddVolume(world.Scene(), "UIHireTrigger", "Trigger", {0.0f, 0.0f, 10.0f}, &ward->Object());
    game::UiManager* ui = AddHud(world.Scene(), "Ui");
    game::UiWorker* hire = ui->uiHireManager.Get();
    engine::SceneObject* panel = &hire->Object();
    world.Step();
    ui->TapToStart();
    f.WalkInto({0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(panel->ActiveSelf());
    // An open panel is not enough: it must also point at the area whose pad was entered.
    EXPECT_EQ(hire->block.Get(), ward);
}

}  // namespace
