/*
 * Checks the ring and the hopping coins that show a lock being paid open. Door sets up a partly
 * paid lock with the player far off; moving the player onto the pad starts the payment and moving
 * them away ends it. The ring's share is compared with the price still left on the lock, which
 * shrinks as cash goes in.
 */
#include <gtest/gtest.h>

#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/effects/PayInRing.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;
using game::PayInRing;

// A door priced 200 on a pad at (0, 0, 10), of which `stored` is still to pay from
// an earlier session, and the player away from it with `cash`.
struct Door {
    Door(GameWorld& world, int32_t stored, int32_t cash) : world(world) {
        engine::Scene& scene = world.Scene();
        // The wallet and the remaining price go into the store before the first frame, which reads
        // them. The second key is made of the area's name and the object's name, so renaming
        // either breaks the link.
        world.store.SetInt("TotalCash", cash);
        world.store.SetInt("Ward Door_remainPrice", stored);
        game::Block* area = AddArea(scene, "Ward");
        engine::SceneObject* o = scene.CreateObject("Door", &area->Object());
        o->SetPosition(kPad);
        lock = o->AddComponent<game::ObjectLock>();
        // The full price is set here, and the stored remainder takes its place in unlockPrice;
        // that is why the tests measure shares against kPrice.
        lock->unlockPrice = kPrice;
        lock->holderObj = scene.CreateObject("Holder", o);
        lock->unlockText = scene.CreateObject("Price", o)->AddComponent<engine::WorldLabel>();
        AddVolume(scene, "ObjectTrigger", "Trigger", kPad, lock->holderObj.Get());
        player = AddPlayer(scene, {0.0f, 0.0f, 50.0f});
        world.Step();
    }
    static constexpr glm::vec3 kPad{0.0f, 0.0f, 10.0f};
    static constexpr int32_t kPrice = 200;
    GameWorld& world;
    game::ObjectLock* lock;
    game::PlayerController* player;
};

TEST(PayInRing, TheRingFillsWithWhatWasPaidOfTheWholePriceAStoredPartIncluded) {
    GameWorld world;
    Door door(world, 150, 30);  // 50 paid earlier; 30 in the wallet leaves 120
    door.player->Object().SetPosition(Door::kPad);
    float lastShare = 0.0f;
    for (int i = 0; i < 60; ++i) {
        world.Step();
        PayInRing* ring = PayInRing::In(world.Scene());
        // There is no ring until a payment has begun, so the first frames may have nothing to
        // check.
        if (!ring) continue;
        // With 150 left the share is 1 - 150 / 200 = 0.25, and with 120 left it is 0.4.
        const float expected = 1.0f - static_cast<float>(door.lock->unlockPrice) / Door::kPrice;
        EXPECT_FLOAT_EQ(ring->Share(), expected);
        EXPECT_EQ(ring->Lit(), PayInRing::LitFor(expected));
        EXPECT_GE(ring->Share(), lastShare);
        lastShare = ring->Share();
    }
    // Guards against an empty pass: had no ring ever appeared, the loop would have skipped all of
    // its checks.
    ASSERT_NE(PayInRing::In(world.Scene()), nullptr);
    EXPECT_EQ(door.lock->unlockPrice, 120);
    EXPECT_EQ(door.player->cashAmount, 0);
    EXPECT_FLOAT_EQ(PayInRing::In(world.Scene())->Share(), 80.0f / 200.0f);
}

TEST(PayInRing, CoinsHopFromThePlayerOntoThePadAndTheRingGoesSoonAfterThePaymentStops) {
    GameWorld world;
    Door door(world, 200, 1000);
    door.player->Object().SetPosition(Door::kPad);
    world.StepSeconds(0.3);
    PayInRing* ring = PayInRing::In(world.Scene());
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->IsShown());
    EXPECT_GT(ring->CoinsInFlight(), 0);
    EXPECT_NEAR(ring->Object().Position().x, Door::kPad.x, 1e-4f);
    EXPECT_NEAR(ring->Object().Position().z, Door::kPad.z, 1e-4f);

    door.player->Object().SetPosition({0.0f, 0.0f, 50.0f});
    // The two waits bracket kLinger, 0.1 s before it and 0.1 s after. The ring is hidden and not
    // destroyed, so the same pointer still serves below.
    world.StepSeconds(PayInRing::kLinger - 0.1);
    EXPECT_TRUE(ring->IsShown());
    world.StepSeconds(0.2);
    EXPECT_FALSE(ring->IsShown());
    // Coins already in the air when the payment stops finish their hop; one full flight time later
    // none may be left.
    world.StepSeconds(PayInRing::kCoinFlightSeconds);
    EXPECT_EQ(ring->CoinsInFlight(), 0);
}

TEST(PayInRing, SharesAndLitSegmentsFollowThePrice) {
    struct Row {
        int32_t full;
        int32_t remaining;
        float share;
        int lit;
    };
    const int all = PayInRing::kSegments;
    // One unit short of 200 gives 0.995, which must leave the last segment dark: the full ring is
    // kept for a price fully paid. A price of 0 counts as paid, with no division by zero.
    for (const Row row : {Row{200, 200, 0.0f, 0}, Row{200, 150, 0.25f, all / 4}, Row{200, 1, 0.995f, all - 1},
                          Row{200, 0, 1.0f, all}, Row{0, 0, 1.0f, all}}) {
        SCOPED_TRACE(row.remaining);
        EXPECT_FLOAT_EQ(PayInRing::PaidShare(row.full, row.remaining), row.share);
        EXPECT_EQ(PayInRing::LitFor(PayInRing::PaidShare(row.full, row.remaining)), row.lit);
    }
}

}  // namespace
