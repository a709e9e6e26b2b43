/*
 * Checks a single visitor's behaviour: its state after spawning, the switch between standing and
 * walking, its icons, the choice of a seat, removal at an exit, and being processed just once.
 * OneVisitor prepares the spawner's template, steps the world and spawns from it; most tests then
 * call the visitor's methods directly, and the last ones move it into volumes and step a few
 * frames.
 */
#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;

struct OneVisitor {
    explicit OneVisitor(GameWorld& world) {
        engine::SceneObject* exit = world.Scene().CreateObject("Exit");
        exit->SetPosition({0.0f, 0.0f, -20.0f});
        spawner = AddSpawner(world.Scene(), {0.0f, 0.0f, -10.0f}, {exit});
        // The template is the spawner's first child. Luggage and teeth are attached to it before
        // the spawn, because the tests look for them on the spawned visitor.
        engine::SceneObject* templ = spawner->Object().Child(0);
        auto* customer = templ->GetComponent<game::Customer>();
        customer->backPackRoot = AddIcons(world.Scene(), templ, "Luggage", {"Case", "Bag", "Backpack"});
        customer->toothBuddies = world.Scene().CreateObject("Teeth", templ);
        world.Step();
        visitor = spawner->SpawnAt({0.0f, 0.0f, 5.0f});
        world.Step();
    }
    game::SpawnManager* spawner;
    game::Customer* visitor;
};

TEST(Customer, ARemadeVisitorStandsUnturnedWhereAskedCarriesOnePieceOfLuggageAndWalksAtOneAndAHalf) {
    GameWorld world;
    OneVisitor v(world);
    EXPECT_EQ(v.visitor->Object().Position(), glm::vec3(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(v.visitor->Object().Euler(), glm::vec3(0.0f));
    EXPECT_EQ(v.visitor->spawnManager.Get(), v.spawner);
    EXPECT_FLOAT_EQ(v.visitor->myAgent->speed, 1.5f);
    int shown = 0;
    for (size_t i = 0; i < v.visitor->backPackRoot->ChildCount(); ++i) shown += v.visitor->backPackRoot->Child(i)->ActiveSelf();
    EXPECT_EQ(shown, 1);
}

TEST(Customer, GoingToARoomWithNoFreeBedMakesItAHotelGuestThatStaysWhereItIs) {
    GameWorld world;
    OneVisitor v(world);
    v.visitor->StopMove();
    // The spawner has been given no rooms, so no bed can be found. The type changes all the same,
    // but the target stays empty and the agent stays off, as StopMove left it.
    v.visitor->GoToRoom();
    EXPECT_EQ(v.visitor->customerType, game::CustomerType::Bedroom);
    EXPECT_EQ(v.visitor->CurrentNavTarget(), "");
    EXPECT_FALSE(v.visitor->myAgent->Enabled());
}

TEST(Customer, StandingSwitchesTheAgentOffAndTheObstacleOnAndWalkingTheOtherWay) {
    GameWorld world;
    OneVisitor v(world);
    v.visitor->StopMove();
    // Agent and obstacle are never on together in these checks: a standing visitor has just the
    // obstacle, a walking one just the agent.
    EXPECT_FALSE(v.visitor->myAgent->Enabled());
    EXPECT_TRUE(v.visitor->navObstacle->Enabled());
    // Checkout serves here as the way to set the visitor walking again; it also hides the teeth.
    v.visitor->Checkout();
    EXPECT_TRUE(v.visitor->myAgent->Enabled());
    EXPECT_FALSE(v.visitor->myAgent->IsStopped());
    EXPECT_FALSE(v.visitor->navObstacle->Enabled());
    EXPECT_FALSE(v.visitor->toothBuddies->ActiveSelf());
}

TEST(Customer, AFirstAidVisitorShowsTheVirusAndResettingIssuesHidesEveryIcon) {
    GameWorld world;
    OneVisitor v(world);
    v.visitor->SetCustomerType(game::CustomerType::FirstAid);
    EXPECT_TRUE(v.visitor->virus->ActiveSelf());
    v.visitor->status = game::Customer::kSecurityIssue;
    v.visitor->ShowIssueIcon("Security");
    // A name with no matching icon must be harmless: the call returns and the Security icon stays
    // visible.
    v.visitor->ShowIssueIcon("NoSuchIcon");
    EXPECT_TRUE(v.visitor->issueTypeRoot->FindChild("Security")->ActiveSelf());
    v.visitor->ResetIssues();
    EXPECT_EQ(v.visitor->status, game::Customer::kNoIssue);
    EXPECT_FALSE(v.visitor->issueTypeRoot->FindChild("Security")->ActiveSelf());
}

TEST(Customer, AFirstAidVisitorWalksToItsSeatWithoutTheVirus) {
    GameWorld world;
    OneVisitor v(world);
    v.spawner->firstAidBlock = AddArea(world.Scene(), "FirstAid");
    AddSeat(world.Scene(), v.spawner->firstAidBlock.Get(), "Seat1", game::CustomerType::FirstAid, {4.0f, 0.0f, 5.0f});
    world.Step();
    v.visitor->GoToFirstAidRoom();
    EXPECT_EQ(v.visitor->customerType, game::CustomerType::FirstAid);
    EXPECT_EQ(v.visitor->CurrentNavTarget(), "FirstAid FirstAid Seat1");
    // SetCustomerType shows the virus for this same type, as the test above checks, but a visitor
    // sent to a seat has to walk with it hidden.
    EXPECT_FALSE(v.visitor->virus->ActiveSelf());
}

TEST(Customer, AnExitVolumeRemovesTheVisitorAtTheEndOfTheFrame) {
    GameWorld world;
    OneVisitor v(world);
    AddVolume(world.Scene(), "ExitTrigger", "Trigger", {0.0f, 0.0f, 15.0f});
    // The reference turns false once the object is destroyed, so it can still be tested after the
    // steps, when v.visitor no longer points to a live object.
    engine::Ref<engine::SceneObject> visitor(&v.visitor->Object());
    visitor->SetPosition({0.0f, 0.0f, 15.0f});
    world.Step(3);
    EXPECT_FALSE(visitor);
}

TEST(Customer, ACheckedInVisitorIsNotProcessedAgainAtAnotherDesk) {
    GameWorld world;
    game::Block* counter = AddArea(world.Scene(), "TicketCounter");
    game::Officer* deskA = AddOfficer(world.Scene(), counter, "DeskA", {0.0f, 0.0f, 10.0f});
    game::Officer* deskB = AddOfficer(world.Scene(), counter, "DeskB", {0.0f, 0.0f, 20.0f});
    game::SpawnManager* spawner = AddSpawner(world.Scene(), {0.0f, 0.0f, -10.0f});
    world.Step();
    game::Customer* visitor = spawner->Spawn(deskA);
    world.Step();
    visitor->Object().SetPosition({0.0f, 0.0f, 10.0f});
    world.Step(3);
    ASSERT_EQ(deskA->CurrentCustomer(), visitor);
    // The target now matches desk B, so a differing key cannot be why it is ignored. What counts
    // is that desk A has already taken this visitor.
    visitor->Checkin(deskB);  // even sent there on purpose
    visitor->Object().SetPosition({0.0f, 0.0f, 20.0f});
    world.Step(3);
    EXPECT_EQ(deskB->CurrentCustomer(), nullptr);
}

}  // namespace
