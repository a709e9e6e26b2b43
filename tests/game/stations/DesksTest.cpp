/*
 * Covers the two kinds of desk a visitor passes: the officer, who finds a passport missing and
 * waits for the player, and the police desk, which holds the visitor for security or sends it on.
 * Desks builds both areas and links them to the spawner, which is how a released visitor finds its
 * next stop. A test steps the world once, spawns a visitor, moves it into a desk volume and lets
 * the processing time pass. The areas' waiting lists show which desks are free and which visitors
 * are held.
 */
#include <gtest/gtest.h>

#include "game/core/SaveKeys.h"
#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;

const glm::vec3 kAway{0.0f, 0.0f, -30.0f};

// Two ticket-counter desks, two police desks and a spawner; no lobby, so nothing arrives by itself.
struct Desks {
    // The world is not stepped here, so a test can still add a player or change the random source,
    // and must step once itself before spawning.
    explicit Desks(GameWorld& world) {
        engine::Scene& scene = world.Scene();
        counter = AddArea(scene, "TicketCounter");
        immigration = AddArea(scene, "Immigration");
        officerA = AddOfficer(scene, counter, "DeskA", {0.0f, 0.0f, 10.0f});
        officerB = AddOfficer(scene, counter, "DeskB", {0.0f, 0.0f, 20.0f});
        police = AddPolice(scene, immigration, "Police", {10.0f, 0.0f, 10.0f});
        engine::SceneObject* exit = scene.CreateObject("Exit");
        exit->SetPosition({0.0f, 0.0f, -20.0f});
        spawner = AddSpawner(scene, {0.0f, 0.0f, -10.0f}, {exit});
        spawner->ticketCounterBlock = counter;
        spawner->immigrationBlock = immigration;
    }
    // Reserves the desk first, so it is off the waiting list while its visitor is on the way. The
    // step gives the new visitor one frame before the test uses it.
    game::Customer* SpawnFor(GameWorld& world, game::Officer* officer) {
        counter->ReserveOfficer(officer);
        game::Customer* visitor = spawner->Spawn(officer);
        world.Step();
        return visitor;
    }
    // Places the visitor directly instead of letting it walk, then runs three frames so that the
    // volumes can notice it.
    void MoveTo(GameWorld& world, game::Customer* visitor, glm::vec3 at) {
        visitor->Object().SetPosition(at);
        world.Step(3);
    }
    game::Block* counter;
    game::Block* immigration;
    game::Officer* officerA;
    game::Officer* officerB;
    game::Police* police;
    game::SpawnManager* spawner;
};

TEST(Officer, AVisitorIgnoresADeskVolumeWithAnotherKeyAndIsCheckedAtItsOwn) {
    GameWorld world;
    Desks d(world);
    world.Step();
    game::Customer* visitor = d.SpawnFor(world, d.officerA);
    EXPECT_EQ(visitor->CurrentNavTarget(), "TicketCounter DeskA");
    // Desk B comes first on purpose: the visitor stands in a working desk's volume, but its target
    // is still desk A.
    d.MoveTo(world, visitor, {0.0f, 0.0f, 20.0f});
    EXPECT_FALSE(visitor->IsChecking());
    EXPECT_EQ(d.officerB->CurrentCustomer(), nullptr);
    d.MoveTo(world, visitor, {0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(visitor->IsChecking());
    EXPECT_EQ(d.officerA->CurrentCustomer(), visitor);
}

TEST(Officer, ProcessingTakesOneSecondDividedByTheWorkingSpeed) {
    // Level 1 means a full second. Level 4 has to halve it, so the speed doubles over three
    // levels.
    const struct { int level; double seconds; } rows[] = {{1, 1.0}, {4, 0.5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        GameWorld world;
        // The level is saved before the desks exist, so they find it whenever they first read it.
        world.store.SetInt("TicketCounter_WorkingSpeed", row.level);
        Desks d(world);
        world.Step();
        game::Customer* visitor = d.SpawnFor(world, d.officerA);
        d.MoveTo(world, visitor, {0.0f, 0.0f, 10.0f});
        // At level 4 the checks fall 0.4 s and 0.55 s after MoveTo, whose own three frames also
        // pass at the desk. Completion has to lie between them.
        world.StepSeconds(row.seconds - 0.1);
        EXPECT_FALSE(d.officerA->isMissingPartport);
        world.StepSeconds(0.15);
        EXPECT_TRUE(d.officerA->isMissingPartport);
        EXPECT_EQ(visitor->status, game::Customer::kPassportIssue);
        EXPECT_TRUE(visitor->isActive);
        EXPECT_TRUE(visitor->issueTypeRoot->FindChild("TicketCounter")->ActiveSelf());
        EXPECT_TRUE(d.counter->waitingCustomers.Contains(visitor));
    }
}

TEST(Officer, APassportPaysFiveToNineFreesTheDeskAndSendsTheVisitorToAPoliceDesk) {
    GameWorld world;
    Desks d(world);
    game::PlayerController* player = AddPlayer(world.Scene(), kAway);
    world.Step();
    game::Customer* visitor = d.SpawnFor(world, d.officerA);
    d.MoveTo(world, visitor, {0.0f, 0.0f, 10.0f});
    // Longer than the one second of processing, so the passport is already missing when
    // ResolveIssue is called.
    world.StepSeconds(1.2);
    d.officerA->ResolveIssue(&player->Object());
    world.StepSeconds(1.0);
    EXPECT_GE(player->cashAmount, 5);
    EXPECT_LE(player->cashAmount, 9);
    EXPECT_FALSE(d.officerA->isMissingPartport);
    EXPECT_TRUE(d.counter->waitingOfficers.Contains(d.officerA));
    EXPECT_TRUE(d.counter->waitingCustomers.empty());
    EXPECT_EQ(visitor->status, game::Customer::kNoIssue);
    EXPECT_FALSE(visitor->issueTypeRoot->FindChild("TicketCounter")->ActiveSelf());
    EXPECT_EQ(visitor->CurrentNavTarget(), "Immigration Police");
    // The area has a single police desk, so reserving it for this visitor empties the list.
    EXPECT_TRUE(d.immigration->waitingPolices.empty());
    const int32_t paid = player->cashAmount;
    // By now the issue is settled and the visitor has moved on, so a repeated call must neither
    // pay again nor list the desk a second time.
    d.officerA->ResolveIssue(&player->Object());  // a second passport for the same visitor
    world.StepSeconds(1.0);
    EXPECT_EQ(player->cashAmount, paid);
    EXPECT_EQ(d.counter->waitingOfficers.size(), 2u);  // both desks, each once
}

TEST(Officer, AVisitorReleasedWithNoDeskAndNoSeatFreeStaysThenLeavesAfterAWhile) {
    GameWorld world;
    Desks d(world);
    world.Step();
    // With the police desk taken and no lobby set on the spawner, the released visitor has nowhere
    // to go.
    ReserveEvery(*d.immigration, d.immigration->waitingPolices, &game::Block::ReservePolice);
    game::Customer* visitor = d.SpawnFor(world, d.officerA);
    d.MoveTo(world, visitor, {0.0f, 0.0f, 10.0f});
    world.StepSeconds(1.2);
    d.officerA->ResolveIssue(nullptr);
    world.Step();
    // The old target is kept while the visitor stands there, so the disabled agent is what shows
    // that it is not walking.
    EXPECT_EQ(visitor->CurrentNavTarget(), "TicketCounter DeskA");
    EXPECT_FALSE(visitor->myAgent->Enabled());  // standing
    world.StepSeconds(game::Customer::kGiveUpDelay + 0.5);
    EXPECT_TRUE(visitor->myAgent->Enabled());  // walking to an exit
}

TEST(Police, HoldsForSecurityExactlyTheDrawsFromOneToTwenty) {
    // 20 and 21 lie on either side of the limit, 1 and 100 at the ends: the first two are held,
    // the last two are not.
    for (int draw : {1, 20, 21, 100}) {
        SCOPED_TRACE(draw);
        EXPECT_EQ(game::Police::HoldsForSecurity(draw), draw <= 20);
    }
}

TEST(Police, ProcessingTakesTwoSecondsAndThenHoldsOrSendsTheVisitorOn) {
    int held = 0;
    int passed = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        GameWorld world;
        // Reseeding before the desks are built ties each round's outcome to its seed, so the
        // counts below repeat from run to run.
        world.random = engine::Random(seed);
        Desks d(world);
        world.Step();
        game::Customer* visitor = d.spawner->SpawnAt({0.0f, 0.0f, -5.0f});
        world.Step();
        visitor->GoToImmigrationGate();
        d.MoveTo(world, visitor, {10.0f, 0.0f, 10.0f});
        // The checks fall 1.85 s and 2.05 s after MoveTo. isActive turning true marks the end of
        // processing, whichever way it went.
        world.StepSeconds(1.85);
        EXPECT_FALSE(visitor->isActive);
        world.StepSeconds(0.2);
        EXPECT_TRUE(visitor->isActive);
        if (visitor->status == game::Customer::kSecurityIssue) {
            ++held;
            EXPECT_EQ(visitor->customerType, game::CustomerType::Security);
            EXPECT_EQ(visitor->myPolice.Get(), d.police);
            EXPECT_TRUE(d.immigration->waitingCustomers.Contains(visitor));
            // A held visitor keeps the desk occupied, whereas one sent on puts it back on the
            // waiting list at once.
            EXPECT_TRUE(d.immigration->waitingPolices.empty());
        } else {
            ++passed;
            EXPECT_EQ(visitor->customerType, game::CustomerType::FirstAid);  // no table, no first-aid seat
            EXPECT_TRUE(d.immigration->waitingPolices.Contains(d.police));
        }
    }
    // Both outcomes must occur over the twenty seeds, with holding the rarer one. Otherwise one
    // branch above could go unchecked without notice.
    EXPECT_GT(held, 0);
    EXPECT_GT(passed, held);
}

}  // namespace
