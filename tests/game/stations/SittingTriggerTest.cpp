/*
 * Exercises one seat at a time in a small built world: a figure sits down, then leaves by itself,
 * is served or stays. A test creates the world, builds the fixture on it and asks for a seat; a
 * frame passes before the seat is returned, so its key and its place in the lobby's waiting list
 * exist. Simulated time then advances, and the checks read the seat's flags, the area's waiting
 * and used lists, and the visitors sent out.
 */
#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;

// 35 units from the seat at z = 5, so the player, or a visitor moved here, does not overlap the
// seat's trigger.
const glm::vec3 kAway{0.0f, 0.0f, -30.0f};

// A lobby, a restaurant with one table, one hotel room with one bed, and the spawner.
struct Lobby {
    // Area and bed names matter: a visitor's navigation target joins them, as in "Restaurant
    // Table1" or "Room1 Bed".
    explicit Lobby(GameWorld& world) {
        engine::Scene& scene = world.Scene();
        lobby = AddArea(scene, "Lobby");
        restaurant = AddArea(scene, "Restaurant");
        room = AddArea(scene, "Room1");
        table = AddBed(scene, restaurant, "Table1", game::BedType::Restaurant, {10.0f, 0.0f, 0.0f});
        roomBed = AddBed(scene, room, "Bed", game::BedType::Hotel, {20.0f, 0.0f, 0.0f});
        player = AddPlayer(scene, kAway);
        engine::SceneObject* exit = scene.CreateObject("Exit");
        exit->SetPosition({0.0f, 0.0f, -20.0f});
        // The ticket counter stays the builder's empty area. With no officer waiting there, the
        // spawner sends no arrivals of its own, and a visitor found later is one the seat put out.
        spawner = AddSpawner(scene, {0.0f, 0.0f, -10.0f}, {exit});
        spawner->restaurantBlock = restaurant;
        spawner->rooms = {room};
    }
    game::SittingTrigger* Seat(GameWorld& world, game::CustomerType kind) {
        game::SittingTrigger* seat = AddSeat(world.Scene(), lobby, "Seat", kind, {0.0f, 0.0f, 5.0f});
        world.Step();
        return seat;
    }
    // Non-owning pointers into the world's scene.
    game::Block* lobby;
    game::Block* restaurant;
    game::Block* room;
    game::Bed* table;
    game::Bed* roomBed;
    game::PlayerController* player;
    game::SpawnManager* spawner;
};

TEST(SittingTrigger, TheKeyNamesTheAreaTheSeatsGrandparentAndTheSeat) {
    GameWorld world;
    Lobby l(world);
    game::SittingTrigger* seat = l.Seat(world, game::CustomerType::None);
    EXPECT_EQ(seat->dataKey, "Lobby Lobby Seat");  // the row sits straight under the area
    EXPECT_TRUE(l.lobby->waitingChairs.Contains(seat));
}

TEST(SittingTrigger, AWaitingSeatsPersonLeavesNoSoonerThanTwoAndAQuarterSecondsAndTheSeatFreesThreeSecondsLater) {
    GameWorld world;
    Lobby l(world);
    game::SittingTrigger* seat = l.Seat(world, game::CustomerType::None);
    // A free hotel bed would win over the table, so without this the target would be "Room1 Bed".
    ReserveEvery(*l.room, l.room->waitingBeds, &game::Block::ReserveBed);  // only the table is free
    seat->SitDown();
    EXPECT_TRUE(seat->person->ActiveSelf());
    EXPECT_TRUE(seat->requestTypeRoot->FindChild("None")->ActiveSelf());
    EXPECT_TRUE(l.lobby->usedChairs.Contains(seat));
    // The checks bracket the limit: 2.2 s is short of 2.25, and 2.2 + 0.15 = 2.35 s is past it.
    world.StepSeconds(2.2);
    EXPECT_TRUE(seat->person->ActiveSelf());
    EXPECT_TRUE(LiveVisitors(world.Scene(), *l.spawner).empty());
    world.StepSeconds(0.15);
    EXPECT_FALSE(seat->person->ActiveSelf());
    std::vector<game::Customer*> out = LiveVisitors(world.Scene(), *l.spawner);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->CurrentNavTarget(), "Restaurant Table1");
    EXPECT_EQ(out[0]->customerType, game::CustomerType::Restaurant);
    EXPECT_FALSE(seat->requestTypeRoot->FindChild("None")->ActiveSelf());
    // The person left between 2.25 and 2.35 s, so the seat frees between 5.25 and 5.35 s. This
    // step ends at 5.15 s, the next at 5.45 s.
    world.StepSeconds(2.8);
    EXPECT_TRUE(seat->isActive);
    EXPECT_TRUE(l.lobby->usedChairs.Contains(seat));
    world.StepSeconds(0.3);
    EXPECT_FALSE(seat->isActive);
    EXPECT_TRUE(l.lobby->waitingChairs.Contains(seat));
    EXPECT_FALSE(l.lobby->usedChairs.Contains(seat));
}

TEST(SittingTrigger, AWaitingSeatPrefersAHotelRoomToARestaurantTable) {
    GameWorld world;
    Lobby l(world);
    game::SittingTrigger* seat = l.Seat(world, game::CustomerType::None);
    seat->SitDown();
    world.StepSeconds(2.5);
    std::vector<game::Customer*> out = LiveVisitors(world.Scene(), *l.spawner);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->CurrentNavTarget(), "Room1 Bed");
    EXPECT_EQ(out[0]->customerType, game::CustomerType::Bedroom);
    // The bed is already off the waiting list while its visitor is still walking, so no second
    // seat can pick it.
    EXPECT_TRUE(l.room->waitingBeds.empty());
    EXPECT_EQ(l.restaurant->waitingBeds.size(), 1u);
}

TEST(SittingTrigger, AWaitingSeatsPersonWaitsAsLongAsNothingIsFree) {
    GameWorld world;
    Lobby l(world);
    game::SittingTrigger* seat = l.Seat(world, game::CustomerType::None);
    ReserveEvery(*l.restaurant, l.restaurant->waitingBeds, &game::Block::ReserveBed);
    ReserveEvery(*l.room, l.room->waitingBeds, &game::Block::ReserveBed);
    seat->SitDown();
    world.StepSeconds(20.0);
    EXPECT_TRUE(seat->person->ActiveSelf());
    // The minimum stay passed long ago, so the 0.3 s that follow only have to cover the seat's
    // next look for a free place.
    l.restaurant->FreeBed(l.table);
    world.StepSeconds(0.3);
    EXPECT_FALSE(seat->person->ActiveSelf());
}

TEST(SittingTrigger, AFastFoodGuestOrdersAndServingPaysAndSendsAVisitorToTheExit) {
    GameWorld world;
    Lobby l(world);
    game::SittingTrigger* seat = l.Seat(world, game::CustomerType::FastFood);
    seat->SitDown();
    ASSERT_NE(seat->requestType, game::SeatRequestType::None);
    // The kind of request is not fixed here, so the icon is looked up by the request's own text.
    EXPECT_TRUE(seat->requestTypeRoot->FindChild(game::TextOf(seat->requestType))->ActiveSelf());
    seat->ServiceCustomerRequest(&l.player->Object());
    world.StepSeconds(1.0);
    // The amount is checked as a range from 5 to 9, both included.
    EXPECT_GE(l.player->cashAmount, 5);
    EXPECT_LE(l.player->cashAmount, 9);
    EXPECT_FALSE(seat->isActive);
    EXPECT_FALSE(seat->person->ActiveSelf());
    EXPECT_TRUE(l.lobby->waitingChairs.Contains(seat));
    std::vector<game::Customer*> out = LiveVisitors(world.Scene(), *l.spawner);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0]->myAgent->Enabled());  // on its way out
}

TEST(SittingTrigger, ASecuritySeatStaysTaken) {
    GameWorld world;
    Lobby l(world);
    game::SittingTrigger* seat = l.Seat(world, game::CustomerType::Security);
    seat->SitDown();
    // Far beyond the roughly 5.25 s after which a waiting seat would be free again.
    world.StepSeconds(30.0);
    EXPECT_TRUE(seat->isActive);
    EXPECT_TRUE(seat->requestTypeRoot->FindChild("Security")->ActiveSelf());
    EXPECT_TRUE(l.lobby->usedChairs.Contains(seat));
}

TEST(SittingTrigger, AVisitorSitsOnlyOnTheFreeSeatItReserved) {
    GameWorld world;
    Lobby l(world);
    // Must precede GoToCheckinLobby: the builder's default lobby is an empty area with no seat to
    // reserve.
    l.spawner->checkinLobbyBlock = l.lobby;
    game::SittingTrigger* seat = l.Seat(world, game::CustomerType::FastFood);
    game::Customer* visitor = l.spawner->SpawnAt({0.0f, 0.0f, -5.0f});
    world.Step();
    visitor->GoToCheckinLobby();
    EXPECT_EQ(visitor->CurrentNavTarget(), seat->dataKey);
    EXPECT_TRUE(l.lobby->waitingChairs.empty());
    seat->isActive = true;  // taken meanwhile
    visitor->Object().SetPosition(seat->Object().Position());
    world.Step(3);
    EXPECT_TRUE(visitor->Object().ActiveSelf());
    seat->isActive = false;
    // Moving off the seat and back gives the trigger a fresh entry now that the seat is free.
    visitor->Object().SetPosition(kAway);
    world.Step(3);
    visitor->Object().SetPosition(seat->Object().Position());
    world.Step(3);
    EXPECT_FALSE(visitor->Object().ActiveSelf());
    EXPECT_TRUE(seat->isActive);
    // The raw pointer dangles once the visitor is destroyed, about three seconds after sitting
    // down; the Ref turns false instead.
    engine::Ref<engine::SceneObject> vanished(&visitor->Object());
    world.StepSeconds(2.9);
    EXPECT_TRUE(vanished);
    world.StepSeconds(0.2);
    EXPECT_FALSE(vanished);
}

}  // namespace
