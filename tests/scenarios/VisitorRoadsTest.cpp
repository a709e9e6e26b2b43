/*
 * Plays single visitors through a small complex built in code, with a player who is moved by
 * setting positions instead of walking. Complex lays out the stations and links them to the
 * spawner; its helpers catch the first arrival, hand over items and get the visitor past the
 * ticket counter. The tests steer the visitor by reserving the stations it must not choose, and
 * where the police desk's random verdict matters they try seeds until one gives the wanted
 * outcome. A last test lets visitors keep coming and bounds the crowd.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/nav/NavFloor.h"
#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

// One visitor down a road of the complex, walking on a real navigation mesh:
// ticket counter, passport, police desk, then a table, a security seat or a
// lobby seat and a hotel room, and out through the exit.
namespace {

using namespace game_test;

// More than 22 units from each station point below, yet still on the floor, which reaches 30 units
// from the origin along x and z.
const glm::vec3 kPlayerAway{25.0f, 0.0f, 25.0f};
const glm::vec3 kExit{-15.0f, 0.0f, -20.0f};
const glm::vec3 kDesk{0.0f, 0.0f, -10.0f};
const glm::vec3 kPoliceDesk{0.0f, 0.0f, 0.0f};
const glm::vec3 kTable{8.0f, 0.0f, 8.0f};
const glm::vec3 kSecuritySeat{-8.0f, 0.0f, 8.0f};
const glm::vec3 kLobbySeat{-10.0f, 0.0f, -5.0f};
const glm::vec3 kRoomBed{-12.0f, 0.0f, 16.0f};
const glm::vec3 kFirstAidSeat{14.0f, 0.0f, -4.0f};
const glm::vec3 kVirusBed{18.0f, 0.0f, 4.0f};

// Tests before each frame and once more after the last, so a condition that already holds costs no
// frame and one met by the final frame still counts.
bool StepUntil(GameWorld& world, const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0.0; t < maxSeconds; t += kFrame) {
        if (done()) return true;
        world.Step();
    }
    return done();
}

// The whole road laid out on one floor: one desk per station, one exit.
struct Complex {
    // Keeps a reference to the world, which must therefore outlive this object; the tests declare
    // the world first.
    explicit Complex(GameWorld& world) : world(world) {
        engine::Scene& scene = world.Scene();
        engine::SceneObject* floor = scene.CreateObject("Floor");
        auto* slab = floor->AddComponent<engine::NavFloor>();
        slab->size = {60.0f, 0.2f, 60.0f};
        // The slab is 0.2 thick and centered at -0.1, so its top lies at y = 0, the height of the
        // station points.
        slab->center = {0.0f, -0.1f, 0.0f};
        counter = AddArea(scene, "TicketCounter");
        immigration = AddArea(scene, "Immigration");
        lobby = AddArea(scene, "Lobby");
        restaurant = AddArea(scene, "Restaurant");
        holding = AddArea(scene, "Holding");
        room = AddArea(scene, "Room1");
        // The hotel test's payment of 8 depends on this rating.
        room->starCount = 2;
        officer = AddOfficer(scene, counter, "Desk", kDesk);
        police = AddPolice(scene, immigration, "Police", kPoliceDesk);
        lobbySeat = AddSeat(scene, lobby, "Seat", game::CustomerType::None, kLobbySeat);
        table = AddBed(scene, restaurant, "Table", game::BedType::Restaurant, kTable);
        securitySeat = AddSeat(scene, holding, "Seat", game::CustomerType::Security, kSecuritySeat);
        roomBed = AddBed(scene, room, "Bed", game::BedType::Hotel, kRoomBed);
        clean = AddCleaning(scene, room, roomBed, kRoomBed + glm::vec3(0.0f, 0.0f, 4.0f));
        // The trigger volume and the point visitors walk to share one position, so reaching the
        // exit also means entering the trigger.
        AddVolume(scene, "ExitTrigger", "Trigger", kExit);
        engine::SceneObject* exitPoint = scene.CreateObject("ExitPoint");
        exitPoint->SetPosition(kExit);
        spawner = AddSpawner(scene, {0.0f, 0.0f, -20.0f}, {exitPoint});
        spawner->ticketCounterBlock = counter;
        spawner->immigrationBlock = immigration;
        spawner->checkinLobbyBlock = lobby;
        spawner->restaurantBlock = restaurant;
        firstAid = AddArea(scene, "FirstAid");
        firstAidSeat = AddSeat(scene, firstAid, "Seat", game::CustomerType::FirstAid, kFirstAidSeat);
        virusBed = AddBed(scene, firstAid, "Bed", game::BedType::Virus, kVirusBed);
        spawner->firstAidBlock = firstAid;
        spawner->rooms = {room};
        player = AddPlayer(scene, kPlayerAway);
    }
    // The first visitor, once it has arrived; later arrivals are stopped.
    game::Customer* FirstArrival() {
        StepUntil(world, [&] { return spawner->SpawnedCount() > 0; }, 2.0);
        // Copied before the next line reserves the chairs, because ReopenLobby needs to know which
        // ones to give back.
        keepLobbySeat = lobby->waitingChairs.Items();
        ReserveEvery(*lobby, lobby->waitingChairs, &game::Block::ReserveChair);  // no more arrivals: the lobby looks full to the spawner
        std::vector<game::Customer*> v = LiveVisitors(world.Scene(), *spawner);
        // Null unless exactly one visitor is live, so a late or double arrival makes the callers
        // give up and not follow the wrong visitor.
        return v.size() == 1 ? v[0] : nullptr;
    }
    void ReopenLobby() {
        for (const engine::Ref<game::SittingTrigger>& seat : keepLobbySeat) lobby->FreeChair(seat.Get());
    }
    // The player brings an item of `kind` into the volume at `at`. As in play, the
    // item is in hands a frame before the player gets there.
    void Bring(const std::string& kind, game::PlayerCarryObjType type, glm::vec3 at) {
        // The item is parented to the player's holder and also entered in listCarry with a
        // matching carryType; the three have to agree for the player to count as carrying it.
        engine::SceneObject* item = world.Scene().CreateObject(kind, player->carryHolder.Get());
        player->listCarry.emplace_back(item);
        player->carryType = type;
        world.Step();
        // Moves the player in one jump, then gives the station three frames to notice and take the
        // item.
        player->Object().SetPosition(at);
        world.Step(3);
    }
    void Leave() {
        player->Object().SetPosition(kPlayerAway);
        world.Step(3);
    }
    // Checks in, gets the passport from the player and walks on; returns false if it got stuck.
    bool PassTicketCounter(game::Customer* visitor) {
        // The officer's flag rises when the visitor stands at the desk without a passport and
        // drops once it is delivered, so the same flag serves as the start signal here and as the
        // result below.
        if (!StepUntil(world, [&] { return officer->isMissingPartport; }, 20.0)) return false;
        EXPECT_TRUE(counter->waitingCustomers.Contains(visitor));
        EXPECT_EQ(visitor->status, game::Customer::kPassportIssue);
        Bring("Passport", game::PlayerCarryObjType::Passport, kDesk + kServiceOffset);
        Leave();
        return !officer->isMissingPartport;
    }
    GameWorld& world;
    game::Block* counter;
    game::Block* immigration;
    game::Block* lobby;
    game::Block* restaurant;
    game::Block* holding;
    game::Block* room;
    game::Block* firstAid;
    game::SittingTrigger* firstAidSeat;
    game::Bed* virusBed;
    game::Officer* officer;
    game::Police* police;
    game::SittingTrigger* lobbySeat;
    game::Bed* table;
    game::SittingTrigger* securitySeat;
    game::Bed* roomBed;
    game::Clean* clean;
    game::SpawnManager* spawner;
    game::PlayerController* player;
    std::vector<engine::Ref<game::SittingTrigger>> keepLobbySeat;
};

// Runs the road up to the police desk's verdict under `seed`; true when the visitor was held.
bool HeldAtPoliceDesk(GameWorld& world, Complex& c, engine::Ref<game::Customer>& visitor) {
    // False covers more than a visitor let through: it is also returned when nobody arrived, the
    // counter got stuck or no verdict came in time. Tests that need a visitor who passed must
    // still check `visitor` and where it is heading.
    visitor = c.FirstArrival();
    if (!visitor || !c.PassTicketCounter(visitor.Get())) return false;
    EXPECT_EQ(visitor->CurrentNavTarget(), "Immigration Police");
    // The verdict is in when the visitor is gone, held, or heading for something other than the
    // police desk.
    auto judged = [&] {
        return !visitor || visitor->status == game::Customer::kSecurityIssue ||
               visitor->CurrentNavTarget() != "Immigration Police";
    };
    StepUntil(world, judged, 30.0);
    return visitor && visitor->status == game::Customer::kSecurityIssue;
}

TEST(VisitorRoads, APassengerGetsItsPassportPassesThePoliceDeskIsServedAtATableAndLeaves) {
    // Each seed gets a fresh world, seeded before the complex is built. The first visitor let
    // through is followed to the end and the test returns; FAIL is reached only if none of the ten
    // seeds gets that far.
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        GameWorld world;
        world.random = engine::Random(seed);
        Complex c(world);
        engine::Ref<game::Customer> visitor;
        if (HeldAtPoliceDesk(world, c, visitor)) continue;  // this seed holds it: the next road's case
        SCOPED_TRACE(seed);
        ASSERT_TRUE(visitor);
        EXPECT_EQ(visitor->CurrentNavTarget(), "Restaurant Table");
        EXPECT_TRUE(c.immigration->waitingPolices.Contains(c.police));
        // Read after the passport has been paid for, so the differences below hold just what the
        // table earns.
        const int32_t afterPassport = c.player->cashAmount;
        EXPECT_GE(afterPassport, 5);
        ASSERT_TRUE(StepUntil(world, [&] { return c.table->isFull; }, 40.0));
        EXPECT_FALSE(visitor->Object().ActiveSelf());  // vanished into the table
        // The guest's order varies with the seed, so the item is derived from the table's request.
        // Its text has to match a PlayerCarryObjType name, as the conversion is dereferenced
        // unchecked.
        const std::string dish(game::TextOf(c.table->requestType));
        c.Bring(dish, *engine::EnumFromName<game::PlayerCarryObjType>(dish), kTable + kServiceOffset);
        ASSERT_TRUE(StepUntil(world, [&] { return c.table->isMedicated; }, 3.0));
        c.Leave();
        world.StepSeconds(1.0);
        EXPECT_GE(c.player->cashAmount - afterPassport, 5);
        EXPECT_LE(c.player->cashAmount - afterPassport, 9);
        EXPECT_TRUE(c.restaurant->waitingBeds.Contains(c.table));
        ASSERT_TRUE(StepUntil(world, [&] { return LiveVisitors(world.Scene(), *c.spawner).empty(); }, 40.0));
        // The default of -1 tells a stored progress of 0 from a key that was never written.
        EXPECT_EQ(world.store.GetInt("Restaurant Table_progress", -1), 0);
        world.StepSeconds(3.5);  // the vanished visitor goes 3 s after it sat down
        // The guest who leaves the table is a new visitor and not the one who sat down, hence two
        // spawned but one served.
        EXPECT_EQ(c.spawner->SpawnedCount(), 2);  // the arrival and the guest leaving the table
        EXPECT_EQ(c.spawner->ServedCount(), 1);
        EXPECT_EQ(c.spawner->AliveCount(), 0);
        EXPECT_FALSE(visitor);
        return;
    }
    FAIL() << "no seed let the visitor pass";
}

TEST(VisitorRoads, APatientIsCarriedFromItsFirstAidSeatToAVirusBedTreatedAndLeaves) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        GameWorld world;
        world.random = engine::Random(seed);
        Complex c(world);
        // A frame runs before the tables are reserved, giving the stations a turn to start.
        world.Step();
        ReserveEvery(*c.restaurant, c.restaurant->waitingBeds, &game::Block::ReserveBed);  // no table: the first-aid room is next
        engine::Ref<game::Customer> visitor;
        if (HeldAtPoliceDesk(world, c, visitor)) continue;
        SCOPED_TRACE(seed);
        ASSERT_TRUE(visitor);
        EXPECT_EQ(visitor->customerType, game::CustomerType::FirstAid);
        EXPECT_FALSE(visitor->virus->ActiveSelf());  // the figure on the seat shows it
        ASSERT_TRUE(StepUntil(world, [&] { return c.firstAidSeat->isActive; }, 40.0));
        EXPECT_TRUE(c.firstAidSeat->virus->ActiveSelf());
        // Standing at the seat with empty hands is enough to pick the patient up; the seat is then
        // cleared and the player carries the patient as Person_Virus.
        c.player->Object().SetPosition(kFirstAidSeat);
        world.Step(3);
        EXPECT_EQ(c.player->carryType, game::PlayerCarryObjType::Person_Virus);
        EXPECT_FALSE(c.firstAidSeat->isActive);
        // The patient is delivered at the bed itself, while the cure is later brought to the
        // service spot beside it.
        c.player->Object().SetPosition(kVirusBed);
        world.Step(3);
        ASSERT_TRUE(c.virusBed->isFull);
        const std::string cure(game::TextOf(c.virusBed->requestType));
        EXPECT_TRUE(cure == "Syringer" || cure == "Drug");
        const int32_t before = c.player->cashAmount;
        c.Bring(cure, *engine::EnumFromName<game::PlayerCarryObjType>(cure), kVirusBed + kServiceOffset);
        ASSERT_TRUE(StepUntil(world, [&] { return c.virusBed->isMedicated; }, 3.0));
        c.Leave();
        world.StepSeconds(1.0);
        EXPECT_GE(c.player->cashAmount - before, 5);
        EXPECT_LE(c.player->cashAmount - before, 9);
        // Both places the patient used must be back on their free lists, or the block would run
        // out of room for the next one.
        EXPECT_TRUE(c.firstAid->waitingBeds.Contains(c.virusBed));
        EXPECT_TRUE(c.firstAid->waitingChairs.Contains(c.firstAidSeat));
        ASSERT_TRUE(StepUntil(world, [&] { return LiveVisitors(world.Scene(), *c.spawner).empty(); }, 40.0));
        EXPECT_FALSE(visitor);
        return;
    }
    FAIL() << "no seed let the visitor pass";
}

TEST(VisitorRoads, APassengerHeldAtThePoliceDeskIsEscortedToASecuritySeatThatStaysTaken) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        GameWorld world;
        world.random = engine::Random(seed);
        Complex c(world);
        engine::Ref<game::Customer> visitor;
        // Also skips a seed whose visitor got stuck, since the helper returns false for that too.
        if (!HeldAtPoliceDesk(world, c, visitor)) continue;
        SCOPED_TRACE(seed);
        EXPECT_TRUE(c.immigration->waitingCustomers.Contains(visitor.Get()));
        // While the visitor is held, the desk is missing from the free list; it returns as soon as
        // the player picks the visitor up, before the security seat is reached.
        EXPECT_TRUE(c.immigration->waitingPolices.empty());
        EXPECT_TRUE(visitor->issueTypeRoot->FindChild("Security")->ActiveSelf());
        // Goes to where the visitor actually stands, which need not be the desk's own position.
        c.player->Object().SetPosition(visitor->Object().Position());
        world.Step(3);
        EXPECT_EQ(c.player->carryType, game::PlayerCarryObjType::Person_Security);
        EXPECT_TRUE(c.immigration->waitingPolices.Contains(c.police));
        c.player->Object().SetPosition(kSecuritySeat);
        world.Step(3);
        EXPECT_TRUE(c.securitySeat->isActive);
        EXPECT_TRUE(c.player->listCarry.empty());
        // Longer than the 3 s after which a vanished visitor is removed, so the seat is seen to
        // stay taken even when its visitor no longer exists.
        world.StepSeconds(4.0);
        EXPECT_FALSE(visitor);
        EXPECT_TRUE(c.securitySeat->isActive);
        return;
    }
    FAIL() << "no seed held the visitor";
}

TEST(VisitorRoads, WithThePoliceDeskBusyAPassengerWaitsInTheLobbyThenStaysInTheHotelAndTheRoomIsCleaned) {
    GameWorld world;
    Complex c(world);
    world.Step();
    ReserveEvery(*c.immigration, c.immigration->waitingPolices, &game::Block::ReservePolice);  // the only desk holds someone
    ReserveEvery(*c.restaurant, c.restaurant->waitingBeds, &game::Block::ReserveBed);  // the restaurant is full: the room is the only way on
    engine::Ref<game::Customer> visitor = c.FirstArrival();
    ASSERT_TRUE(visitor);
    // FirstArrival closed the lobby to stop further arrivals. It has to be open again before the
    // passport is handed over, because the visitor then picks its next stop.
    c.ReopenLobby();
    ASSERT_TRUE(c.PassTicketCounter(visitor.Get()));
    EXPECT_EQ(visitor->CurrentNavTarget(), c.lobbySeat->dataKey);
    // Another arrival would also spoil the later checks that the payment is exactly 8 and that no
    // live visitor remains.
    ReserveEvery(*c.counter, c.counter->waitingOfficers, &game::Block::ReserveOfficer);  // no more arrivals once the lobby seat is free again
    ASSERT_TRUE(StepUntil(world, [&] { return c.lobbySeat->isActive; }, 40.0));
    EXPECT_FALSE(visitor->Object().ActiveSelf());
    ASSERT_TRUE(StepUntil(world, [&] { return c.roomBed->isFull; }, 60.0));
    EXPECT_EQ(c.roomBed->requestType, game::BedRequestType::Sleep);
    const int32_t beforeStay = c.player->cashAmount;
    // A Sleep request needs no item: the player stays away and the stay ends by itself.
    ASSERT_TRUE(StepUntil(world, [&] { return c.roomBed->isMedicated; }, 8.0));
    world.StepSeconds(1.0);
    EXPECT_EQ(c.player->cashAmount - beforeStay, 8);  // two stars
    // After the guest leaves, the bed is listed for cleaning; it goes back to the room's free beds
    // once the cleaning below is finished.
    EXPECT_TRUE(c.spawner->roomsWaitingToClean.Contains(c.roomBed));
    EXPECT_EQ(c.spawner->GetBlockIndicator(), "Hotel");
    ASSERT_TRUE(c.clean->Object().ActiveSelf());
    // Cleaning takes time spent on the spot, so the player stays there until it is done and leaves
    // afterwards.
    c.player->Object().SetPosition(c.clean->Object().Position());
    ASSERT_TRUE(StepUntil(world, [&] { return c.clean->isMedicated; }, 7.0));
    c.Leave();
    EXPECT_TRUE(c.room->waitingBeds.Contains(c.roomBed));
    EXPECT_TRUE(c.spawner->roomsWaitingToClean.empty());
    ASSERT_TRUE(StepUntil(world, [&] { return LiveVisitors(world.Scene(), *c.spawner).empty(); }, 40.0));
    world.StepSeconds(3.5);
    EXPECT_FALSE(visitor);
    EXPECT_FALSE(c.clean->Object().ActiveSelf());
}

TEST(VisitorRoads, WithOnlyTheTicketCounterServedTheCrowdStaysBounded) {
    GameWorld world;
    Complex c(world);
    size_t most = 0;
    for (double t = 0.0; t < 300.0; t += 0.5) {
        // Bring and Leave step seven frames between them, on top of the half second below, so the
        // simulated time runs somewhat past 300 s.
        if (c.officer->isMissingPartport) {
            c.Bring("Passport", game::PlayerCarryObjType::Passport, kDesk + kServiceOffset);
            c.Leave();
        }
        world.StepSeconds(0.5);
        // The crowd is sampled once per half second, and the largest sample is kept.
        most = std::max(most, LiveVisitors(world.Scene(), *c.spawner).size());
    }
    // Every station holds at most one visitor; the others are on their way in or out.
    EXPECT_GE(c.spawner->SpawnedCount(), 5);
    // The bound means something because at least five visitors must have spawned; an empty complex
    // would meet it too.
    EXPECT_LE(most, 8u);
}

}  // namespace
