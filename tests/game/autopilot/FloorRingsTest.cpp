// The stations' floor rings on the real game scene: one at every volume the
// player walks into to serve, pulsing while its station waits, hidden while locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/autopilot/FloorRings.h"
#include "game/autopilot/Survey.h"
#include "game/core/Names.h"
#include "game/stations/Bed.h"
#include "game/stations/Clean.h"
#include "game/stations/Officer.h"
#include "tests/scenarios/GameScene.h"

namespace {

using game::FloorRings;
using game::autopilot::Survey;
using State = FloorRings::State;

// Absolute scene paths. The helpers below dereference what Find returns without checking it, so
// each path has to name an object the loaded scene holds, active or not.
constexpr const char* kDesk = "/TicketCounter/Officer1/OfficerTrigger";
constexpr const char* kLockedDesk = "/TicketCounter/Desk2/Officer2/OfficerTrigger";
constexpr const char* kPassports = "/TicketCounter/PassportTrigger";
constexpr const char* kRoomToClean = "/Room1/CleanTrigger";

const FloorRings& Rings(scenario::GameScene& game) {
    return *game.Scene().Find("/Guidance")->GetComponent<FloorRings>();
}

// Folds two cases into Hidden: a ring whose state is Hidden, and no ring at all at that volume.
// Checks that must tell them apart call RingAt and compare with nullptr.
State StateAt(scenario::GameScene& game, const char* path) {
    const FloorRings::Ring* ring = Rings(game).RingAt(*game.Scene().Find(path));
    return ring ? ring->state : State::Hidden;
}

// Reads the opacity from the drawn object's renderer, so the pulse is measured on what is rendered
// and not on the ring's state.
float Alpha(const FloorRings::Ring& ring) { return ring.drawn->GetComponent<engine::MeshRenderer>()->GetColor().a; }

// Loads the scene anew for each test, since gtest builds a new fixture every time; flags and
// volumes changed by one test don't reach the next. A fatal failure in SetUp skips the test body,
// which lets Rings dereference the component unchecked.
class FloorRingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Load());
        game.StepSeconds(0.2);
        ASSERT_NE(game.Scene().Find("/Guidance")->GetComponent<FloorRings>(), nullptr) << "the guidance brought no rings";
    }
    scenario::GameScene game{1};
};

TEST_F(FloorRingsTest, EveryOpenVolumeThePlayerServesInHasOneRingOnItsFloor) {
    // A braced list in a range-for needs one element type, hence the explicit string_view around
    // the literal.
    for (std::string_view name : {game::volumes::kOfficerTrigger, std::string_view("PassportTrigger"),
                                  game::volumes::kBinTrigger, game::volumes::kUIHireTrigger}) {
        SCOPED_TRACE(name);
        const auto volumes = Survey::Volumes(game.Scene(), name);
        // With no volumes the loop below would pass without checking anything.
        ASSERT_FALSE(volumes.empty());
        for (engine::SceneObject* volume : volumes) {
            SCOPED_TRACE(volume->Path());
            const FloorRings::Ring* ring = Rings(game).RingAt(*volume);
            ASSERT_NE(ring, nullptr);
            EXPECT_NE(ring->state, State::Hidden);
            ASSERT_TRUE(ring->drawn->ActiveInHierarchy());
            EXPECT_EQ(ring->drawn->GetComponent<engine::MeshRenderer>()->primitive, engine::Primitive::Ring);
            const glm::vec3 at = ring->drawn->Position();
            EXPECT_LE(Survey::DistanceToVolume(*volume, at), 0.35f) << "the ring is not where the player enters";
            EXPECT_NEAR(at.y, volume->Position().y + FloorRings::kFloorLift, 0.01f) << "not on the floor";
            // The remaining check is for desks, where the visitor's volume is looked up under the
            // same parent as the officer's. The ring must keep its distance from that volume.
            if (name != game::volumes::kOfficerTrigger) continue;
            const engine::SceneObject* visitor = Survey::FindBelow(volume->Parent(), game::volumes::kReceptionTrigger);
            EXPECT_GE(Survey::DistanceToVolume(*visitor, at), FloorRings::kClearOfVisitor - 0.01f) << "on the visitor's side";
        }
    }
    // Visitors' own volumes get none.
    for (engine::SceneObject* reception : Survey::Volumes(game.Scene(), game::volumes::kReceptionTrigger))
        EXPECT_EQ(Rings(game).RingAt(*reception), nullptr) << reception->Path();
}

TEST_F(FloorRingsTest, ARingPulsesWhileItsStationWaitsAndIsSteadyAndFaintOtherwise) {
    auto* officer = game.Scene().Find("/TicketCounter/Officer1")->GetComponent<game::Officer>();
    // The flag is set by hand, so no visitor has to walk up first; the step after it lets the
    // rings take the change in.
    officer->isMissingPartport = false;
    game.Step();
    ASSERT_EQ(StateAt(game, kDesk), State::Steady);
    EXPECT_EQ(StateAt(game, kPassports), State::Steady) << "nobody asks for passports";
    EXPECT_FLOAT_EQ(Alpha(*Rings(game).RingAt(*game.Scene().Find(kDesk))), FloorRings::kSteadyAlpha);

    officer->isMissingPartport = true;  // the desk's visitor waits for a passport
    // Starting low at 1 and high at 0 lets the first sample replace both. The loop spans one whole
    // kPulseSeconds, so both extremes come by whatever phase the pulse starts in; the 0.02
    // tolerance covers peaks that fall between two frames.
    float low = 1.0f, high = 0.0f;
    for (double t = 0.0; t < FloorRings::kPulseSeconds; t += scenario::kFrame) {
        game.Step();
        // Set again after the step, so the next one starts with the desk still waiting whatever
        // the game did to the flag.
        officer->isMissingPartport = true;
        ASSERT_EQ(StateAt(game, kDesk), State::Pulsing);
        ASSERT_EQ(StateAt(game, kPassports), State::Pulsing) << "the passports the desk needs";
        const float alpha = Alpha(*Rings(game).RingAt(*game.Scene().Find(kDesk)));
        low = std::min(low, alpha), high = std::max(high, alpha);
    }
    EXPECT_NEAR(low, FloorRings::kPulseLowAlpha, 0.02f);
    EXPECT_NEAR(high, FloorRings::kPulseHighAlpha, 0.02f);

    officer->isMissingPartport = false;
    game.Step();
    EXPECT_EQ(StateAt(game, kDesk), State::Steady);
}

TEST_F(FloorRingsTest, ARingHidesWhileItsStationIsLockedOrItsVolumeInactive) {
    EXPECT_EQ(StateAt(game, kLockedDesk), State::Hidden) << "a desk not bought yet";
    engine::SceneObject& room = *game.Scene().Find(kRoomToClean);
    ASSERT_FALSE(room.ActiveInHierarchy());
    EXPECT_EQ(StateAt(game, kRoomToClean), State::Hidden) << "a room nobody slept in";

    room.SetActive(true);  // a guest left: the room waits for cleaning
    game.Step();
    EXPECT_EQ(StateAt(game, kRoomToClean), State::Pulsing);
    // The volume is still active here, so the ring changes from pulsing to steady before it
    // disappears.
    room.GetComponent<game::Clean>()->isMedicated = true;
    game.Step();
    EXPECT_EQ(StateAt(game, kRoomToClean), State::Steady) << "cleaned, about to hide";

    engine::SceneObject& stand = *game.Scene().Find(kPassports);
    // Fetched before the stand is hidden, because RingAt gives nullptr afterwards. The last check
    // reads through this pointer, so it relies on the ring's entry staying in place.
    const FloorRings::Ring* ring = Rings(game).RingAt(stand);
    ASSERT_NE(ring, nullptr);
    stand.SetActive(false);
    game.Step();
    EXPECT_EQ(Rings(game).RingAt(stand), nullptr);
    EXPECT_FALSE(ring->drawn->ActiveSelf()) << "the ring of a hidden stand is still drawn";
}

TEST(FloorRings, ABedsRingGoesFromWhereAVisitorIsLaidDownToWhereItsRequestIsServed) {
    scenario::GameScene game(1);
    // Must be stored before Load, which is why this test makes its own scene instead of using the
    // fixture, whose scene is already loaded by then.
    game.store.SetInt("FirstAid Ward", 1);  // the first-aid room open
    ASSERT_TRUE(game.Load());
    game.StepSeconds(0.2);
    const FloorRings& rings = *game.Scene().Find("/Guidance")->GetComponent<FloorRings>();
    game::Bed* bed = nullptr;
    for (game::Bed* b : scenario::All<game::Bed>(game.Scene()))
        if (!bed && b->bedType == game::BedType::Virus && b->bed->ActiveInHierarchy() && !b->isFull) bed = b;
    ASSERT_NE(bed, nullptr) << "no open first-aid bed";
    engine::SceneObject& lay = *Survey::FindBelow(&bed->Object(), game::volumes::kPut2BedTrigger);
    engine::SceneObject& serve = *Survey::FindBelow(&bed->Object(), game::volumes::kMedicateTrigger);
    // at(0) throws on an empty result, failing the test instead of reading past the end.
    engine::SceneObject& syringes = *Survey::Volumes(game.Scene(), "SyringerTrigger").at(0);
    ASSERT_NE(rings.RingAt(lay), nullptr);
    EXPECT_EQ(rings.RingAt(lay)->state, State::Steady) << "free, with nobody in the hands";
    EXPECT_EQ(rings.RingAt(serve), nullptr);

    // Both fields change before the single step, so the rings see a full bed and its request
    // together: the ring leaves the laying volume and appears at the serving one.
    bed->isFull = true;  // a patient lies there and asks for a syringe
    bed->requestType = game::BedRequestType::Syringer;
    game.Step();
    EXPECT_EQ(rings.RingAt(lay), nullptr);
    ASSERT_NE(rings.RingAt(serve), nullptr);
    EXPECT_EQ(rings.RingAt(serve)->state, State::Pulsing);
    ASSERT_NE(rings.RingAt(syringes), nullptr);
    EXPECT_EQ(rings.RingAt(syringes)->state, State::Pulsing) << "the syringes the bed asks for";
}

}  // namespace
