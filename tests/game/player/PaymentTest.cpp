/*
 * Checks money leaving the wallet for locks and entering it through payouts. Ward and TwoPads
 * build locked beds and doors; tests start the unlock routine directly or put the player on a pad,
 * then step frames and compare the wallet, the stored remaining price and the unlock flag. Payout
 * tests run the player's GetCash on a separate Station, since a routine lives with the component
 * that starts it. The store links it all: starting values are written before the objects that read
 * them exist, and keys are the area name, a space and the lock name.
 */
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/render/WorldLabel.h"
#include "game/areas/Block.h"
#include "game/areas/ObjectLock.h"
#include "game/effects/SoundHapticManager.h"
#include "game/stations/Bed.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

// A ward with a locked bed "Bed1" and a locked door, and the player.
struct Ward {
    // The cash is stored before the player is added and the prices are set before the closing
    // Step, because starting components pick both up. A remaining price already in the store then
    // replaces the one passed here.
    explicit Ward(GameWorld& world, int32_t price, int32_t cash) : world(world) {
        engine::Scene& scene = world.Scene();
        world.store.SetInt("TotalCash", cash);
        area = AddArea(scene, "Ward");
        engine::SceneObject* bedObject = scene.CreateObject("Bed1", &area->Object());
        bed = bedObject->AddComponent<game::Bed>();
        bed->unlockPrice = price;
        bed->holder = scene.CreateObject("Holder", bedObject);
        bed->bed = scene.CreateObject("Model", bedObject);
        // A locked bed shows its holder and hides its model; unlocking swaps the two, which is why
        // tests look at both.
        bed->bed->SetActive(false);
        bed->unlockText = scene.CreateObject("Price", bedObject)->AddComponent<engine::WorldLabel>();
        bed->progressText = scene.CreateObject("Progress", bedObject)->AddComponent<engine::WorldLabel>();
        engine::SceneObject* doorObject = scene.CreateObject("Door", &area->Object());
        doorObject->SetPosition({0.0f, 0.0f, 10.0f});  // its pad pops it, so the pad sits at its origin
        door = doorObject->AddComponent<game::ObjectLock>();
        door->unlockPrice = price;
        door->holderObj = scene.CreateObject("Holder", doorObject);
        door->unlockText = scene.CreateObject("Price", doorObject)->AddComponent<engine::WorldLabel>();
        // Far from each lock, so nothing is paid until a test starts a routine or moves the
        // player.
        player = AddPlayer(scene, {0.0f, 0.0f, 50.0f});
        world.Step();
    }
    GameWorld& world;
    game::Block* area;
    game::Bed* bed;
    game::ObjectLock* door;
    game::PlayerController* player;
};

enum class Target { Bed, Object };

const char* Name(Target t) { return t == Target::Bed ? "bed" : "object"; }

// Starts the paying routine on `target` and returns the stored remaining price
// after each payment step, one per frame, until the routine has ended.
std::vector<int32_t> PayIn(Ward& ward, Target target, int maxFrames = 2000) {
    game::PlayerController& p = *ward.player;
    const std::string key = target == Target::Bed ? "Ward Bed1_remainPrice" : "Ward Door_remainPrice";
    std::vector<int32_t> prices;
    // Keeps a price only when it differs from the last one. Each payment lowers the price, so the
    // list has one entry per payment even if a frame passes without one. The -1 default means
    // nothing has been stored yet.
    auto record = [&] {
        const int32_t stored = ward.world.store.GetInt(key, -1);
        if (stored >= 0 && (prices.empty() || prices.back() != stored)) prices.push_back(stored);
    };
    if (target == Target::Bed)
        p.StartRoutine(p.UnlockBed(ward.bed));
    else
        p.StartRoutine(p.UnlockObject(ward.door));
    // The routine makes its first payment while it is being started, so recording only after a
    // Step would miss that price.
    record();
    // The flags drop when the routine ends. The frame limit turns a routine that never ends into a
    // failed check instead of a hang; the longest case here needs 380 payments.
    for (int i = 0; i < maxFrames && (p.isUnlockBed || p.isUnlockObj); ++i) {
        ward.world.Step();
        record();
    }
    return prices;
}

TEST(Payment, StepSizesDependOnTheRemainingPriceAndTheTarget) {
    struct Row {
        Target target;
        int32_t price;
        std::vector<int32_t> first;  // remaining prices after the first steps
        size_t steps;                // payment steps down to 0
    };
    // Above 1000 a bed takes 10 a step and an object 100; from there down to above 100 both take
    // 5, then 1. Bed at 1001: one step of 10 to 991, 178 of 5 to 101, one more of 5 to 96, then 96
    // of 1, so 276 steps. Object at 2000: 10 steps of 100 to 1000, 180 of 5 to 100, then 100 of 1.
    const Row rows[] = {
        {Target::Bed, 1001, {991, 986, 981}, 1 + 178 + 1 + 96},
        {Target::Object, 1001, {901, 896, 891}, 1 + 160 + 1 + 96},
        {Target::Bed, 2000, {1990, 1980}, 100 + 180 + 100},
        {Target::Object, 2000, {1900, 1800}, 10 + 180 + 100},
        {Target::Bed, 100, {99, 98}, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << Name(row.target) << " priced " << row.price);
        GameWorld world;
        Ward ward(world, row.price, 1'000'000);
        const std::vector<int32_t> prices = PayIn(ward, row.target);
        // Must stop the test on failure, because the next line builds a range of that length from
        // prices.
        ASSERT_GE(prices.size(), row.first.size());
        EXPECT_EQ(std::vector<int32_t>(prices.begin(), prices.begin() + row.first.size()), row.first);
        EXPECT_EQ(prices.size(), row.steps);
        EXPECT_EQ(prices.back(), 0);
        EXPECT_EQ(ward.player->cashAmount, 1'000'000 - row.price);
    }
}

// The limit is strict: 101 is still above 100 and loses 5, and the resulting 96 loses 1 at a time.
// A start of 1001 is used because its steps land exactly on 101.
TEST(Payment, FromOneHundredOneTheStepsAreFiveThenOne) {
    GameWorld world;
    Ward ward(world, 1001, 1'000'000);
    const std::vector<int32_t> prices = PayIn(ward, Target::Bed);
    const auto at = std::find(prices.begin(), prices.end(), 101);
    ASSERT_NE(at, prices.end());
    EXPECT_EQ(std::vector<int32_t>(at, at + 4), (std::vector<int32_t>{101, 96, 95, 94}));
}

TEST(Payment, AnEmptyWalletEndsThePaymentAndKeepsThePartialPrice) {
    for (Target target : {Target::Bed, Target::Object}) {
        SCOPED_TRACE(Name(target));
        GameWorld world;
        // A price of 7 is paid one coin at a time, so a wallet of 3 leaves 4. That rest must
        // appear in the store and on the label, while the unlock flag stays 0.
        Ward ward(world, 7, 3);
        EXPECT_EQ(PayIn(ward, target), (std::vector<int32_t>{6, 5, 4}));
        EXPECT_EQ(ward.player->cashAmount, 0);
        EXPECT_FALSE(ward.player->isUnlockBed || ward.player->isUnlockObj);
        const std::string label = target == Target::Bed ? ward.bed->unlockText->text : ward.door->unlockText->text;
        EXPECT_EQ(label, "$4");
        EXPECT_EQ(world.store.GetInt(target == Target::Bed ? "Ward Bed1" : "Ward Door", 0), 0);
    }
}

TEST(Payment, AWalletEqualToThePriceStillUnlocksOnTheNextStepAfterSteppingOff) {
    for (Target target : {Target::Bed, Target::Object}) {
        SCOPED_TRACE(Name(target));
        GameWorld world;
        Ward ward(world, 3, 3);
        game::PlayerController& p = *ward.player;
        if (target == Target::Bed)
            p.StartRoutine(p.UnlockBed(ward.bed));
        else
            p.StartRoutine(p.UnlockObject(ward.door));
        // One coin went in when the routine started and each of these frames adds another, so
        // price and wallet reach 0 together. The unlock itself is still one step away.
        world.Step(2);
        EXPECT_EQ(p.cashAmount, 0);
        // Clearing the flags is what normally ends a payment early. Here nothing is left to pay,
        // so the routine must still go on to the unlock.
        p.isUnlockBed = p.isUnlockObj = false;  // the player steps off after the last payment
        world.Step(2);
        if (target == Target::Bed) {
            EXPECT_EQ(world.store.GetInt("Ward Bed1", 0), 1);
            EXPECT_FALSE(ward.bed->holder->ActiveSelf());
            EXPECT_TRUE(ward.bed->bed->ActiveSelf());
            EXPECT_TRUE(ward.area->waitingBeds.Contains(ward.bed));
        } else {
            EXPECT_EQ(world.store.GetInt("Ward Door", 0), 1);
            EXPECT_FALSE(ward.door->holderObj->ActiveSelf());
        }
    }
}

// The pad reactions: nothing starts without cash; paying resumes from the stored price.
TEST(Payment, StandingOnAPadPaysInOnlyWithCashAndResumesWhereItStopped) {
    GameWorld world;
    Ward ward(world, 500, 0);
    // The pad is a child of the door and sits at the door's own position, where the player is
    // placed next.
    AddVolume(world.Scene(), "ObjectTrigger", "Trigger", {0.0f, 0.0f, 10.0f}, &ward.door->Object());
    ward.player->Object().SetPosition({0.0f, 0.0f, 10.0f});
    world.StepSeconds(0.2);
    EXPECT_FALSE(ward.player->isUnlockObj);
    // The player is already on the pad when the cash arrives, so paying has to start from standing
    // there and not only from entering.
    ward.player->cashAmount = 50;  // as a payout would
    world.Step(3);
    EXPECT_TRUE(ward.player->isUnlockObj);
    world.StepSeconds(0.1);
    ward.player->Object().SetPosition({0.0f, 0.0f, 50.0f});
    world.Step(3);
    EXPECT_FALSE(ward.player->isUnlockObj);
    // At this price a step takes 5, so 50 coins last ten steps. The bounds require at least one
    // payment and a wallet that has not run dry, so it was leaving the pad that stopped the
    // routine.
    const int32_t stored = world.store.GetInt("Ward Door_remainPrice", -1);
    EXPECT_LT(stored, 500);
    EXPECT_GT(stored, 450);
    EXPECT_EQ(ward.player->cashAmount, 50 - (500 - stored));

    world.Reload();  // a restart keeps the partial payment
    // Ward overwrites the cash with 1000 but leaves the stored remaining price alone. The 500
    // passed here must therefore give way to the stored value, and only that rest is charged
    // below.
    Ward again(world, 500, 1000);
    EXPECT_EQ(again.door->unlockPrice, stored);
    AddVolume(world.Scene(), "ObjectTrigger", "Trigger", {0.0f, 0.0f, 10.0f}, &again.door->Object());
    again.player->Object().SetPosition({0.0f, 0.0f, 10.0f});
    world.StepSeconds(3.0);
    EXPECT_EQ(again.player->cashAmount, 1000 - stored);
    EXPECT_EQ(world.store.GetInt("Ward Door", 0), 1);
}

// Two locks of one kind side by side, each with its pad, priced `priceA` and `priceB`.
struct TwoPads {
    // AddLock reads kind and area, so both are set before the first call. A is built before B,
    // which puts its pad first when the player touches both.
    TwoPads(GameWorld& world, Target kind, int32_t priceA, int32_t priceB, int32_t cash) : world(world), kind(kind) {
        world.store.SetInt("TotalCash", cash);
        area = AddArea(world.Scene(), "Ward");
        a = AddLock("A", kPadA, priceA);
        b = AddLock("B", kPadB, priceB);
        player = AddPlayer(world.Scene(), {0.0f, 0.0f, 50.0f});
        world.Step();
    }
    engine::SceneObject* AddLock(const std::string& name, glm::vec3 pad, int32_t price) {
        engine::Scene& scene = world.Scene();
        engine::SceneObject* o = scene.CreateObject(name, &area->Object());
        o->SetPosition(pad);
        if (kind == Target::Bed) {
            auto* bed = o->AddComponent<game::Bed>();
            bed->unlockPrice = price;
            bed->holder = scene.CreateObject("Holder", o);
            bed->bed = scene.CreateObject("Model", o);
            bed->bed->SetActive(false);
            bed->unlockText = scene.CreateObject("Price", o)->AddComponent<engine::WorldLabel>();
            bed->progressText = scene.CreateObject("Progress", o)->AddComponent<engine::WorldLabel>();
            // This pad hangs under the holder, which unlocking switches off; the pad of an object
            // lock hangs on the lock itself.
            AddVolume(scene, "BedHolderTrigger", "Trigger", pad, bed->holder.Get());
        } else {
            auto* lock = o->AddComponent<game::ObjectLock>();
            lock->unlockPrice = price;
            lock->holderObj = scene.CreateObject("Holder", o);
            AddVolume(scene, "ObjectTrigger", "Trigger", pad, o);
        }
        return o;
    }
    // Needs both the stored flag and the hidden holder, so an unlock that did only half its work
    // counts as locked.
    bool Unlocked(const engine::SceneObject* lock) const {
        return world.store.GetInt("Ward " + lock->Name(), 0) == 1 && !lock->FindChild("Holder")->ActiveSelf();
    }
    static constexpr glm::vec3 kPadA{0.0f, 0.0f, 0.0f};  // pads 2 wide: A spans x -1..1, B 0.5..2.5
    static constexpr glm::vec3 kPadB{1.5f, 0.0f, 0.0f};
    static constexpr glm::vec3 kOnBoth{0.75f, 0.0f, 0.0f};  // the body spans x 0.45..1.05
    // The body is 0.6 wide: here it spans x -0.8..-0.2, short of B's edge at 0.5. At kOnBOnly it
    // spans 1.7..2.3, past A's edge at 1.
    static constexpr glm::vec3 kOnAOnly{-0.5f, 0.0f, 0.0f};
    static constexpr glm::vec3 kOnBOnly{2.0f, 0.0f, 0.0f};
    GameWorld& world;
    Target kind;
    game::Block* area;
    engine::SceneObject* a;
    engine::SceneObject* b;
    game::PlayerController* player;
};

// Pads closer together than the body, as the rack pads are: standing at kOnBoth
// touches both, and the payment runs into A, whose pad joined first.
TEST(Payment, TheLastPaymentUnlocksEvenWhenThePlayerLeavesItsPadForAnotherInTheSamePhysicsStep) {
    for (Target kind : {Target::Bed, Target::Object}) {
        SCOPED_TRACE(Name(kind));
        GameWorld world;
        TwoPads pads(world, kind, 1, 50, 20);
        pads.player->Object().SetPosition(TwoPads::kOnBoth);
        // The one payment of A: its price is 0, the unlock comes on the next step.
        for (int i = 0; i < 5 && world.store.GetInt("Ward A_remainPrice", -1) != 0; ++i) world.Step();
        // Pins the one moment under test: A is fully paid but not yet unlocked. If the unlock had
        // already happened, moving away would prove nothing.
        ASSERT_EQ(world.store.GetInt("Ward A_remainPrice", -1), 0);
        ASSERT_FALSE(pads.Unlocked(pads.a));
        pads.player->Object().SetPosition(TwoPads::kOnBOnly);  // off A while staying on B: one physics step
        world.Step(3);
        EXPECT_TRUE(pads.Unlocked(pads.a));
        EXPECT_LT(world.store.GetInt("Ward B_remainPrice", 50), 50);  // and B is being paid
        // For beds, exactly one waiting bed means A was registered once and B, still being paid,
        // was not. Objects have no such list, so the check passes for them.
        EXPECT_TRUE(kind == Target::Object || pads.area->waitingBeds.size() == 1);
    }
}

TEST(Payment, LeavingTheOtherPadRestartsThePaymentWithoutASecondOneBesideIt) {
    for (Target kind : {Target::Bed, Target::Object}) {
        SCOPED_TRACE(Name(kind));
        GameWorld world;
        TwoPads pads(world, kind, 50, 50, 100);
        pads.player->Object().SetPosition(TwoPads::kOnBoth);
        world.Step(4);
        const int32_t before = world.store.GetInt("Ward A_remainPrice", 50);
        pads.player->Object().SetPosition(TwoPads::kOnAOnly);  // off B: the flag clears, A's payment restarts
        world.Step(10);
        // At 50 coins each payment is 1, so ten frames pay 10, or 9 if the restart costs a frame.
        // Two routines running side by side would pay about 20.
        const int32_t paid = before - world.store.GetInt("Ward A_remainPrice", 50);
        EXPECT_GE(paid, 9);
        EXPECT_LE(paid, 10);  // one step a frame, not two
        // Reading the default of 50 back also covers the case where nothing was ever stored for B.
        EXPECT_EQ(world.store.GetInt("Ward B_remainPrice", 50), 50);
    }
}

TEST(Payment, AStoredRemainingPriceOfZeroWithoutTheFlagIsUnlockedAtStart) {
    for (Target target : {Target::Bed, Target::Object}) {
        SCOPED_TRACE(Name(target));
        GameWorld world;
        const std::string key = target == Target::Bed ? "Ward Bed1" : "Ward Door";
        // Has to be stored before Ward is built, because Ward's constructor already runs the step
        // in which the locks start. No payment is made, as the player stands far away.
        world.store.SetInt(key + "_remainPrice", 0);  // quit between the last payment and the unlock
        Ward ward(world, 40, 100);
        EXPECT_EQ(world.store.GetInt(key, 0), 1);
        if (target == Target::Bed) {
            EXPECT_FALSE(ward.bed->holder->ActiveSelf());
            EXPECT_TRUE(ward.bed->bed->ActiveSelf());
            EXPECT_TRUE(ward.area->waitingBeds.Contains(ward.bed));
        } else {
            EXPECT_FALSE(ward.door->holderObj->ActiveSelf());
        }
    }
}

TEST(Payment, AStoredPartialPriceOrNoneAtAllStaysLocked) {
    // The counterpart of the zero case: -1 stands for no stored entry, where the price stays 40,
    // and 5 is a part payment that replaces it. Neither may unlock the door.
    for (int32_t stored : {-1, 5}) {
        SCOPED_TRACE(stored);
        GameWorld world;
        if (stored >= 0) world.store.SetInt("Ward Door_remainPrice", stored);
        Ward ward(world, 40, 100);
        EXPECT_EQ(world.store.GetInt("Ward Door", 0), 0);
        EXPECT_TRUE(ward.door->holderObj->ActiveSelf());
        EXPECT_EQ(ward.door->unlockPrice, stored >= 0 ? stored : 40);
    }
}

// A station that runs payouts, as the desks and beds do.
class Station final : public engine::Component {
public:
    // Station has no behaviour of its own; it only gives a payout a component to run on, and so
    // one that can be switched off.
    static constexpr std::string_view kTypeName = "TestStation";
};

// The coin counts (wallet values) at which a jingle was asked for.
std::vector<int32_t> JingleCoins(int32_t amount, bool playSound, double seconds) {
    GameWorld world;
    world.Scene().CreateObject("Sound")->AddComponent<game::SoundHapticManager>();  // no records: every jingle warns
    game::PlayerController* player = AddPlayer(world.Scene());
    Station* station = world.Scene().CreateObject("Desk")->AddComponent<Station>();
    world.Step();
    // Opened after the first step, so messages from starting up are not captured.
    engine::ScopedLogCapture log;
    std::vector<int32_t> coins;
    // Index of the first log line not yet looked at. Each line is matched once, in the frame it
    // appears, when cashAmount still shows the coin that caused it.
    size_t seen = 0;
    auto note = [&] {
        for (; seen < log.Lines().size(); ++seen)
            if (log.Lines()[seen].text.starts_with("Sound: money_")) coins.push_back(player->cashAmount);
    };
    station->StartRoutine(player->GetCash(amount, playSound));
    note();
    // Rounded because the quotient can fall just under a whole number, and cutting it off would
    // lose a frame.
    for (int i = 0; i < std::lround(seconds / kFrame); ++i) {
        world.Step();
        note();
    }
    // Checked for silent payouts too, so an empty result means no jingle, not missing coins.
    EXPECT_EQ(player->cashAmount, amount);
    return coins;
}

// An odd coin is the first, third, fifth and so on: 5 coins give three jingles and 4 give two, as
// the last one is even.
TEST(Payout, JinglesPlayOnOddCoinsOnlyWhenAsked) {
    EXPECT_EQ(JingleCoins(5, true, 0.3), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(JingleCoins(4, true, 0.3), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(JingleCoins(5, false, 0.3), (std::vector<int32_t>{}));
}

TEST(Payout, OneCoinArrivesEveryTwentiethOfASecond) {
    GameWorld world;
    game::PlayerController* player = AddPlayer(world.Scene());
    Station* station = world.Scene().CreateObject("Desk")->AddComponent<Station>();
    world.Step();
    station->StartRoutine(player->GetCash(10, false));
    world.StepSeconds(0.2);
    // 0.2 s holds four gaps of 0.05 s, so 4 or 5 coins are accepted, depending on how the first
    // coin and the frame edges fall. By 0.55 s all ten must be there.
    EXPECT_GE(player->cashAmount, 4);
    EXPECT_LE(player->cashAmount, 5);
    world.StepSeconds(0.35);
    EXPECT_EQ(player->cashAmount, 10);
    EXPECT_EQ(world.store.GetInt("TotalCash", 0), 0);  // payouts leave the store to the autosave
}

TEST(Payout, SwitchingTheStationOffStopsItsPayout) {
    GameWorld world;
    game::PlayerController* player = AddPlayer(world.Scene());
    Station* station = world.Scene().CreateObject("Desk")->AddComponent<Station>();
    world.Step();
    station->StartRoutine(player->GetCash(10, false));
    world.StepSeconds(0.1);
    // The routine comes from the player but was started on the station, so switching the station
    // off has to end it. The final check that fewer than 10 were paid proves the payout was cut
    // short.
    station->Object().SetActive(false);
    const int32_t paid = player->cashAmount;
    world.StepSeconds(1.0);
    EXPECT_EQ(player->cashAmount, paid);
    EXPECT_LT(paid, 10);
}

TEST(Payout, AFullWalletStopsAtTheLargestAmount) {
    GameWorld world;
    // Only 2 coins fit below the limit and 5 are paid. The other 3 must be dropped, since adding
    // them would overflow a signed integer.
    world.store.SetInt("TotalCash", std::numeric_limits<int32_t>::max() - 2);
    game::PlayerController* player = AddPlayer(world.Scene());
    Station* station = world.Scene().CreateObject("Desk")->AddComponent<Station>();
    world.Step();
    station->StartRoutine(player->GetCash(5, false));
    world.StepSeconds(0.5);
    EXPECT_EQ(player->cashAmount, std::numeric_limits<int32_t>::max());
}

}  // namespace

namespace {

TEST(Payment, EveryStepStoresTheWalletAndTheRemainingPriceTogether) {
    for (Target target : {Target::Bed, Target::Object}) {
        SCOPED_TRACE(Name(target));
        GameWorld world;
        Ward ward(world, 50, 30);
        game::PlayerController& p = *ward.player;
        const std::string key = target == Target::Bed ? "Ward Bed1_remainPrice" : "Ward Door_remainPrice";
        if (target == Target::Bed)
            p.StartRoutine(p.UnlockBed(ward.bed));
        else
            p.StartRoutine(p.UnlockObject(ward.door));
        // Whenever the process might die, the save holds no cash that was already paid in.
        for (int frame = 0; frame < 40; ++frame) {
            // With no stored price yet the default of 50 gives 0 paid in. After 12 payments, for
            // example, the store holds a price of 38 and a wallet of 18, and 18 + 12 is again 30.
            // Storing one value without the other would break the sum in that frame.
            const int32_t paidIn = 50 - world.store.GetInt(key, 50);
            EXPECT_EQ(world.store.GetInt("TotalCash", -1) + paidIn, 30) << "frame " << frame;
            world.Step();
        }
        // The 40 frames outlast the 30 coins, so the sum was also checked after the wallet ran
        // empty and the routine stopped.
        EXPECT_EQ(world.store.GetInt(key, -1), 20);
        EXPECT_EQ(world.store.GetInt("TotalCash", -1), 0);
    }
}

}  // namespace
