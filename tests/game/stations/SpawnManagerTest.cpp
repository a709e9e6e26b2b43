/*
 * Checks when the spawner lets visitors in and which area it reports as most urgent. Arrivals need
 * a free officer at the ticket counter and a free lobby seat, so the tests fill or empty those
 * areas' waiting lists and count spawns as simulated time advances. The indicator tests put work
 * into areas by hand and read back the area name and its count, first from the spawner and then
 * through the light that displays them.
 */
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/stations/RedLight.h"
#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;

// A ticket counter with `officers` desks and a lobby with `seats` waiting seats.
struct Arrivals {
    explicit Arrivals(GameWorld& world, int officers, int seats) {
        engine::Scene& scene = world.Scene();
        counter = AddArea(scene, "TicketCounter");
        lobby = AddArea(scene, "Lobby");
        // Desks stand 4 units apart because each also has a service volume 3 units along +X: desk
        // 0 uses x = 0 and 3, desk 1 uses x = 4 and 7.
        for (int i = 0; i < officers; ++i)
            AddOfficer(scene, counter, "Desk" + std::to_string(i), {4.0f * static_cast<float>(i), 0.0f, 10.0f});
        for (int i = 0; i < seats; ++i)
            seatList.push_back(AddSeat(scene, lobby, "Seat" + std::to_string(i), game::CustomerType::None,
                                       {4.0f * static_cast<float>(i), 0.0f, 20.0f}));
        spawner = AddSpawner(scene, {0.0f, 0.0f, -10.0f});
        // Replaces the builder's empty placeholder area, where no officer or seat would ever be
        // free and no visitor would come.
        spawner->ticketCounterBlock = counter;
        spawner->checkinLobbyBlock = lobby;
    }
    game::Block* counter;
    game::Block* lobby;
    std::vector<game::SittingTrigger*> seatList;
    game::SpawnManager* spawner;
};

TEST(SpawnManager, TheFirstVisitorComesHalfASecondInAndTheNextOnesEveryOneAndAHalfSeconds) {
    GameWorld world;
    Arrivals a(world, 3, 1);
    // Arrivals are due at 0.5 s and 2.0 s. The checks fall at 0.45, 0.55, 1.85 and 2.10 s, one on
    // each side of both.
    world.StepSeconds(0.45);
    EXPECT_EQ(a.spawner->SpawnedCount(), 0);
    world.StepSeconds(0.1);
    EXPECT_EQ(a.spawner->SpawnedCount(), 1);
    world.StepSeconds(1.3);
    EXPECT_EQ(a.spawner->SpawnedCount(), 1);
    world.StepSeconds(0.25);
    EXPECT_EQ(a.spawner->SpawnedCount(), 2);
    // Each arrival takes an officer off the waiting list as it spawns: three desks less two
    // visitors leaves one.
    EXPECT_EQ(a.counter->waitingOfficers.size(), 1u);
}

TEST(SpawnManager, EveryVisitorOnItsWayHoldsItsOwnOfficer) {
    GameWorld world;
    Arrivals a(world, 2, 1);
    // Time enough for seven arrivals at 0.5, 2.0, 3.5 s and so on up to 9.5 s, so it is the two
    // desks that stop the count at 2.
    world.StepSeconds(10.0);
    EXPECT_EQ(a.spawner->SpawnedCount(), 2);
    EXPECT_TRUE(a.counter->waitingOfficers.empty());
    std::vector<game::Customer*> visitors = LiveVisitors(world.Scene(), *a.spawner);
    ASSERT_EQ(visitors.size(), 2u);
    EXPECT_NE(visitors[0]->CurrentNavTarget(), visitors[1]->CurrentNavTarget());
}

TEST(SpawnManager, NoVisitorComesWhileEveryLobbySeatIsTakenAndArrivalsResumeOnceOneIsFree) {
    GameWorld world;
    Arrivals a(world, 2, 1);
    // Seats are listed as waiting only after a frame; reserving before it would find an empty list
    // and leave the seat free.
    world.Step();
    ReserveEvery(*a.lobby, a.lobby->waitingChairs, &game::Block::ReserveChair);  // taken by someone
    world.StepSeconds(5.0);
    EXPECT_EQ(a.spawner->SpawnedCount(), 0);
    a.lobby->FreeChair(a.seatList[0]);
    // Longer than one 1.5 s interval, so an arrival falls due wherever in the interval the seat
    // was freed.
    world.StepSeconds(1.6);
    EXPECT_EQ(a.spawner->SpawnedCount(), 1);
}

TEST(SpawnManager, TheRoomsFreeBedsComeInRoomOrderAsACopy) {
    GameWorld world;
    game::Block* roomA = AddArea(world.Scene(), "RoomA");
    game::Block* roomB = AddArea(world.Scene(), "RoomB");
    game::Bed* bedA = AddBed(world.Scene(), roomA, "Bed", game::BedType::Hotel, {0.0f, 0.0f, 0.0f});
    game::Bed* bedB = AddBed(world.Scene(), roomB, "Bed", game::BedType::Hotel, {5.0f, 0.0f, 0.0f});
    game::SpawnManager* spawner = AddSpawner(world.Scene(), {0.0f, 0.0f, -10.0f});
    // The builder's rooms hold just an empty area, so beds of areas not listed in rooms do not
    // count.
    EXPECT_TRUE(spawner->GetWaitingBedsOfRooms().empty());
    // The reverse of creation order, which shows that the result follows this list and not the
    // scene.
    spawner->rooms = {roomB, roomA};
    world.Step();
    std::vector<engine::Ref<game::Bed>> free = spawner->GetWaitingBedsOfRooms();
    ASSERT_EQ(free.size(), 2u);
    EXPECT_EQ(free[0].Get(), bedB);
    EXPECT_EQ(free[1].Get(), bedA);
    // Emptying the returned vector must leave the rooms' own lists alone; the count of 2 below
    // confirms it.
    free.clear();
    // Null is accepted and removes nothing.
    spawner->RemoveBedFromfRooms(nullptr);
    EXPECT_EQ(spawner->GetWaitingBedsOfRooms().size(), 2u);
    spawner->RemoveBedFromfRooms(bedA);
    EXPECT_TRUE(roomA->waitingBeds.empty());
    EXPECT_EQ(roomB->waitingBeds.size(), 1u);
}

TEST(SpawnManager, TheIndicatorNamesRoomsToCleanFirstThenSeatedGuestsThenPassportsWaiting) {
    GameWorld world;
    Arrivals a(world, 1, 1);
    game::Block* restaurant = AddArea(world.Scene(), "Restaurant");
    a.spawner->restaurantBlock = restaurant;
    game::Bed* roomBed = AddBed(world.Scene(), restaurant, "T", game::BedType::Hotel, {9.0f, 0.0f, 0.0f});
    game::SittingTrigger* seatA = AddSeat(world.Scene(), restaurant, "A", game::CustomerType::Restaurant, {9.0f, 0.0f, 4.0f});
    game::SittingTrigger* seatB = AddSeat(world.Scene(), restaurant, "B", game::CustomerType::Restaurant, {9.0f, 0.0f, 6.0f});
    // The test runs a single frame, far short of the first arrival at 0.5 s, so this is the only
    // visitor.
    game::Customer* visitor = a.spawner->SpawnAt({0.0f, 0.0f, -5.0f});
    world.Step();
    EXPECT_EQ(a.spawner->GetBlockIndicator(), "");
    // Work is added from the least urgent kind to the most urgent, and earlier work stays in
    // place, so each new answer proves that the later kind outranks it.
    a.counter->HoldCustomer(visitor);
    EXPECT_EQ(a.spawner->GetBlockIndicator(), "TicketCounter");
    restaurant->MarkChairUsed(seatA);
    restaurant->MarkChairUsed(seatB);
    EXPECT_EQ(a.spawner->GetBlockIndicator(), "Restaurant");
    EXPECT_EQ(a.spawner->GetIndicatorValueByBlockName("Restaurant"), 2);
    restaurant->ReserveBed(roomBed);
    a.spawner->AddRoomToClean(roomBed);
    EXPECT_EQ(a.spawner->GetBlockIndicator(), "Hotel");
    EXPECT_EQ(a.spawner->GetIndicatorValueByBlockName("Hotel"), 1);
    // Being outranked does not clear an area's count: the visitor held at the counter is still
    // there.
    EXPECT_EQ(a.spawner->GetIndicatorValueByBlockName("TicketCounter"), 1);
    // An unknown area name gives zero.
    EXPECT_EQ(a.spawner->GetIndicatorValueByBlockName("Elsewhere"), 0);
}

TEST(SpawnManager, TheIndicatorPointsToTablesWaitingForADish) {
    GameWorld world;
    Arrivals a(world, 1, 1);
    game::Block* restaurant = AddArea(world.Scene(), "Restaurant");
    a.spawner->restaurantBlock = restaurant;
    game::Bed* table = AddBed(world.Scene(), restaurant, "Table1", game::BedType::Restaurant, {9.0f, 0.0f, 0.0f});
    AddBed(world.Scene(), restaurant, "Table2", game::BedType::Restaurant, {12.0f, 0.0f, 0.0f});
    world.Step();
    EXPECT_EQ(a.spawner->GetBlockIndicator(), "");
    // Only the occupied table counts; the free Table2 would otherwise make the value 2.
    table->OccupyBed();
    EXPECT_EQ(a.spawner->GetBlockIndicator(), "Restaurant");
    EXPECT_EQ(a.spawner->GetIndicatorValueByBlockName("Restaurant"), 1);
}

TEST(RedLight, ShowsOnlyTheUrgentAreasIconWithItsCountAndHidesWhenNothingWaits) {
    GameWorld world;
    Arrivals a(world, 1, 1);
    engine::SceneObject* display = world.Scene().CreateObject("Urgent");
    auto* light = display->AddComponent<game::RedLight>();
    // The root is a child of the light's object, so hiding it leaves the object that carries the
    // component active.
    light->root = world.Scene().CreateObject("Root", display);
    // Icons are matched by area name, and their order here gives the indices below: 0 Hotel, 1
    // TicketCounter, 2 Nowhere.
    for (const char* name : {"Hotel", "TicketCounter", "Nowhere"})
        light->thumbList.emplace_back(world.Scene().CreateObject(name, light->root.Get()));
    light->text = world.Scene().CreateObject("Count", light->root.Get())->AddComponent<engine::Label>();
    world.Step();
    EXPECT_FALSE(light->root->ActiveSelf());
    game::Customer* visitor = a.spawner->SpawnAt({0.0f, 0.0f, -5.0f});
    a.counter->HoldCustomer(visitor);
    // The light refreshes during a frame and finds the spawner in the scene by itself; nothing
    // here hands it over.
    world.Step();
    EXPECT_TRUE(light->root->ActiveSelf());
    EXPECT_FALSE(light->thumbList[0]->ActiveSelf());
    EXPECT_TRUE(light->thumbList[1]->ActiveSelf());
    EXPECT_FALSE(light->thumbList[2]->ActiveSelf());
    EXPECT_EQ(light->text->text, "1");
}

}  // namespace
