/*
 * Drives a small simulated world to check what the player's hands hold: how many items an area
 * allows, when a stack gives way to another kind, how entries are placed and how a bin empties
 * them. Yard sets the scene up on a GameWorld; the tests then move the player onto a volume and
 * step time, so triggers and routines change listCarry, which the assertions read. Visitors skip
 * the volumes and are put into the hands by a direct call. Sizes mean something only after enough
 * simulated time, so the seconds passed to StandAt are part of each case.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "game/core/SaveKeys.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;
using Carry = game::PlayerCarryObjType;

// The volumes in these tests are placed at most 10 units from the origin, so moving back here is
// also how a test ends contact with one.
const glm::vec3 kAway{0.0f, 0.0f, -30.0f};

// Areas with pick-up points, a bin and the player standing away from them all.
struct Yard {
    // Yard borrows the world by reference and keeps a raw player pointer, so the GameWorld must be
    // declared first and outlive it.
    explicit Yard(GameWorld& world) : world(world), scene(world.Scene()) { player = AddPlayer(scene, kAway); }
    game::Block* Area(const std::string& name, int capacityLevel) {
        // The level goes into the store before the area is added, so the area finds it whenever it
        // looks. The key includes the area's name, which lets two areas of one world have
        // different levels.
        game::save::WriteUpgradeLevel(world.store, name, game::save::kPlayerCapacity, capacityLevel);
        return AddArea(scene, name);
    }
    engine::SceneObject* Bin(glm::vec3 at) {
        engine::SceneObject* bin = AddVolume(scene, "BinTrigger", "Trigger", at);
        scene.CreateObject("Hole", bin)->SetLocalPosition({0.0f, 0.5f, 0.0f});
        return bin;
    }
    void StandAt(glm::vec3 at, double seconds) {
        // The move is a jump that by itself triggers nothing; entering, leaving and the routines
        // they start happen during the steps that follow.
        player->Object().SetPosition(at);
        world.StepSeconds(seconds);
    }
    GameWorld& world;
    engine::Scene& scene;
    game::PlayerController* player;
};

TEST(CarryStack, CapacityFollowsTheLevelOfTheAreaOwningThePickUp) {
    // Indexed by level minus one: level 1 allows 1 item, levels 2 and 3 both allow 2, level 4
    // allows 3.
    const int expected[] = {1, 2, 2, 3};
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        GameWorld world;
        Yard yard(world);
        AddPickUp(yard.scene, yard.Area("TicketCounter", level), "Passport", {0.0f, 0.0f, 0.0f});
        yard.StandAt({0.0f, 0.0f, 0.0f}, 3.0);
        EXPECT_EQ(CountCarried(*yard.player, "Passport"), expected[level - 1]);
        EXPECT_EQ(yard.player->carryType, Carry::Passport);
        EXPECT_FALSE(yard.player->isGetObjects);  // the routine ended at capacity
    }
}

TEST(CarryStack, TheSamePlayerHoldsMoreOrFewerItemsInDifferentAreas) {
    GameWorld world;
    Yard yard(world);
    AddPickUp(yard.scene, yard.Area("Small", 1), "Passport", {10.0f, 0.0f, 0.0f});
    AddPickUp(yard.scene, yard.Area("Large", 4), "Passport", {-10.0f, 0.0f, 0.0f});
    yard.StandAt({10.0f, 0.0f, 0.0f}, 2.0);
    EXPECT_EQ(yard.player->listCarry.size(), 1u);
    yard.StandAt({-10.0f, 0.0f, 0.0f}, 2.0);
    EXPECT_EQ(yard.player->listCarry.size(), 3u);
    // The item from Small counts towards Large's limit of 3, so only two were added there. Back in
    // Small the stack is over the limit of 1, which stops further pick-ups but takes nothing away.
    yard.StandAt({10.0f, 0.0f, 0.0f}, 2.0);
    EXPECT_EQ(yard.player->listCarry.size(), 3u);
}

const glm::vec3 kPliersAt{10.0f, 0.0f, 0.0f};
const glm::vec3 kDrugAt{-10.0f, 0.0f, 0.0f};
const glm::vec3 kPassportAt{0.0f, 0.0f, 10.0f};

TEST(CarryStack, APickUpOfAnotherKindDiscardsTheWholeStack) {
    struct Row {
        const char* name;
        std::function<void(Yard&)> before;  // fills the hands
        glm::vec3 enterAt;                  // the volume walked into next
        const char* kept;                   // what is carried afterwards
        int keptCount;
    };
    // The ward is at level 2, so a full stack is 2 in each row. The first two rows change kind and
    // must lose what was held; the last stays with pliers and must fill up to the same 2.
    const Row rows[] = {
        {"two pliers into drugs", [](Yard& y) { y.StandAt(kPliersAt, 2.0); }, kDrugAt, "Drug", 2},
        {"a visitor into passports", [](Yard& y) { y.player->TakeVisitorIntoHands(game::CustomerType::FirstAid); },
         kPassportAt, "Passport", 2},
        {"pliers into more pliers", [](Yard& y) { y.StandAt(kPliersAt, 0.5); }, kPliersAt, "Pliers", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameWorld world;
        Yard yard(world);
        game::Block* ward = yard.Area("Ward", 2);
        AddPickUp(yard.scene, ward, "Pliers", kPliersAt);
        AddPickUp(yard.scene, ward, "Drug", kDrugAt);
        AddPickUp(yard.scene, ward, "Passport", kPassportAt);
        // The visitor row calls the player directly, without stepping time, so this step lets the
        // new objects start first.
        world.Step();
        row.before(yard);
        yard.StandAt(row.enterAt, 2.0);
        EXPECT_EQ(CountCarried(*yard.player, row.kept), row.keptCount);
        // The count above looks at one kind only; the total size proves that nothing of the
        // earlier kind is left underneath.
        EXPECT_EQ(yard.player->listCarry.size(), static_cast<size_t>(row.keptCount));
    }
}

TEST(CarryStack, AVolumeWithoutAModelNeverDiscardsTheStack) {
    GameWorld world;
    Yard yard(world);
    AddPickUp(yard.scene, yard.Area("Ward", 2), "Pliers", {10.0f, 0.0f, 0.0f});
    // A bare trigger with no pick-up behind it names no kind to compare with, so the two pliers
    // must survive a full second inside.
    AddVolume(yard.scene, "UIHireTrigger", "Trigger", {-10.0f, 0.0f, 0.0f});
    yard.StandAt({10.0f, 0.0f, 0.0f}, 2.0);
    yard.StandAt({-10.0f, 0.0f, 0.0f}, 1.0);
    EXPECT_EQ(CountCarried(*yard.player, "Pliers"), 2);
}

TEST(CarryStack, LeavingWhileAnItemFliesStillAddsItAndNoMoreFollow) {
    GameWorld world;
    Yard yard(world);
    AddPickUp(yard.scene, yard.Area("TicketCounter", 4), "Passport", {0.0f, 0.0f, 0.0f});
    yard.player->Object().SetPosition({0.0f, 0.0f, 0.0f});
    world.StepSeconds(0.2);  // enter, one stay, the 0.1 s before the first flight
    // The rest makes sense only with exactly one item in flight: not yet in listCarry, but already
    // counted as incoming. Level 4 allows 3, so a final count of 1 shows that leaving stopped the
    // routine.
    ASSERT_TRUE(yard.player->listCarry.empty());
    ASSERT_EQ(yard.player->CarriedAndIncoming(), 1u);
    yard.StandAt(kAway, 2.0);
    EXPECT_EQ(CountCarried(*yard.player, "Passport"), 1);
    EXPECT_FALSE(yard.player->isGetObjects);
}

TEST(CarryStack, EntriesStackUpwardsByTheirKindsStepWithASmallRandomTurn) {
    GameWorld world;
    Yard yard(world);
    AddPickUp(yard.scene, yard.Area("Ward", 4), "Pliers", {0.0f, 0.0f, 0.0f});
    // Entries take their pose from this template, so it is changed before the first pick-up. The
    // three position values differ, so a mixed-up axis would show.
    engine::SceneObject* templ = yard.player->Object().FindPath("Holder/Pliers");
    templ->SetLocalPosition({0.1f, 0.2f, 0.3f});
    templ->SetLocalEuler({0.0f, 30.0f, 0.0f});
    templ->SetLocalScale(glm::vec3(0.5f));
    yard.StandAt({0.0f, 0.0f, 0.0f}, 3.0);
    ASSERT_EQ(yard.player->listCarry.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const engine::SceneObject& entry = *yard.player->listCarry[i];
        EXPECT_TRUE(entry.ActiveSelf());
        EXPECT_EQ(entry.Parent(), templ->Parent());
        // Heights for the three entries are 0.2, 0.26 and 0.32. Entries share the template's
        // parent, so local values compare directly.
        EXPECT_NEAR(entry.LocalPosition().y, 0.2f + 0.06f * static_cast<float>(i), 1e-5f);
        EXPECT_NEAR(entry.LocalPosition().x, 0.1f, 1e-5f);
        EXPECT_FLOAT_EQ(entry.LocalScale().x, 0.5f);
        const glm::vec3 forward = entry.LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        // Turning +Z by the entry's rotation and taking the angle of x against z gives the yaw.
        // The turn is random, so only its range is checked: 15 to 45 degrees around the template's
        // 30.
        const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
        EXPECT_LE(std::abs(yaw - 30.0f), 15.0f + 1e-3f);
        EXPECT_NEAR(forward.y, 0.0f, 1e-5f);  // only the vertical axis turns
    }
}

TEST(CarryStack, ACarriedVisitorSitsAtTheTemplateWithItsMarker) {
    GameWorld world;
    Yard yard(world);
    world.Step();
    yard.player->TakeVisitorIntoHands(game::CustomerType::FirstAid);
    ASSERT_EQ(yard.player->listCarry.size(), 1u);
    engine::SceneObject& copy = *yard.player->listCarry[0];
    EXPECT_TRUE(copy.ActiveSelf());
    // Unlike stacked items, a visitor gets the template's rotation exactly, with no random turn.
    EXPECT_EQ(copy.LocalRotation(), yard.player->Object().FindPath("Holder/Person")->LocalRotation());
    EXPECT_TRUE(copy.FindChild("virus")->ActiveSelf());
    EXPECT_EQ(yard.player->carryType, Carry::Person_Virus);
    EXPECT_TRUE(yard.player->IsCarryingPerson());
}

TEST(CarryStack, ABinTakesTheItemsOneByOneUntilThePlayerLeaves) {
    struct Row {
        double stay;  // seconds in the bin
        size_t left;
    };
    // The stack holds 3 drugs. A full second empties it, while 0.1 s lets just one go; the second
    // spent away afterwards shows that throwing ends on leaving.
    const Row rows[] = {{1.0, 0}, {0.1, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stay);
        GameWorld world;
        Yard yard(world);
        AddPickUp(yard.scene, yard.Area("Ward", 4), "Drug", {0.0f, 0.0f, 0.0f});
        yard.Bin({10.0f, 0.0f, 0.0f});
        yard.StandAt({0.0f, 0.0f, 0.0f}, 3.0);
        ASSERT_EQ(yard.player->listCarry.size(), 3u);
        yard.StandAt({10.0f, 0.0f, 0.0f}, row.stay);
        yard.StandAt(kAway, 1.0);
        EXPECT_EQ(yard.player->listCarry.size(), row.left);
    }
}

TEST(CarryStack, ABinIgnoresACarriedVisitor) {
    GameWorld world;
    Yard yard(world);
    yard.Bin({10.0f, 0.0f, 0.0f});
    world.Step();
    yard.player->TakeVisitorIntoHands(game::CustomerType::Security);
    yard.StandAt({10.0f, 0.0f, 0.0f}, 1.0);
    EXPECT_EQ(yard.player->listCarry.size(), 1u);
    // The size alone could hide a throw that has begun but not yet removed anything, so the
    // routine's flag is checked too.
    EXPECT_FALSE(yard.player->isThrowObjects);
}

TEST(CarryStack, ThrownItemsLandInTheBinAndAreDestroyed) {
    GameWorld world;
    Yard yard(world);
    AddPickUp(yard.scene, yard.Area("Ward", 1), "Drug", {0.0f, 0.0f, 0.0f});
    yard.Bin({10.0f, 0.0f, 0.0f});
    yard.StandAt({0.0f, 0.0f, 0.0f}, 1.0);
    // The Ref turns false once its object is destroyed, so it can tell an item in flight from one
    // that is gone. After four frames the item has left listCarry but still exists; 0.2 s later it
    // does not.
    engine::Ref<engine::SceneObject> item = yard.player->listCarry.at(0);
    yard.player->Object().SetPosition({10.0f, 0.0f, 0.0f});
    world.Step(4);
    ASSERT_TRUE(item);
    EXPECT_TRUE(yard.player->listCarry.empty());
    world.StepSeconds(0.2);
    EXPECT_FALSE(item);
}

TEST(CarryStack, RemovingFromAnEmptyStackDoesNothing) {
    GameWorld world;
    Yard yard(world);
    world.Step();
    yard.player->FinishDeliverObj();
    EXPECT_TRUE(yard.player->listCarry.empty());
    // A held visitor shows that clearing also resets carryType, not just the list.
    yard.player->TakeVisitorIntoHands(game::CustomerType::Restaurant);
    yard.player->RemoveAllCarryObj();
    EXPECT_TRUE(yard.player->listCarry.empty());
    EXPECT_EQ(yard.player->carryType, Carry::None);
}

}  // namespace
