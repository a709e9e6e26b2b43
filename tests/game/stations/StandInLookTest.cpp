// A seated, carried or lying figure stands for one visitor and wears its look;
// the visitor a station lets go of walks out in it again.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/player/CarryPerson.h"
#include "tests/game/GameWorld.h"
#include "tests/game/stations/StationBuilders.h"

namespace {

using namespace game_test;

// Far from every station, so a player parked here sets off none of their triggers.
const glm::vec3 kAway{0.0f, 0.0f, -30.0f};
const glm::vec3 kSeatAt{0.0f, 0.0f, 5.0f};
const glm::vec3 kBedAt{10.0f, 0.0f, 5.0f};

// One colour for each part a look is made of.
struct Palette {
    engine::Color skin, hair, shirt, trousers;
};
const Palette kAuthored{{1.0f, 0.85f, 0.7f, 1.0f}, {0.3f, 0.2f, 0.15f, 1.0f}, {1.0f, 0.6f, 0.24f, 1.0f},
                        {0.23f, 0.26f, 0.4f, 1.0f}};
const Palette kGreen{{0.9f, 0.7f, 0.56f, 1.0f}, {0.17f, 0.17f, 0.23f, 1.0f}, {0.26f, 0.71f, 0.5f, 1.0f},
                     {0.36f, 0.38f, 0.52f, 1.0f}};
const Palette kPink{{0.79f, 0.56f, 0.42f, 1.0f}, {0.48f, 0.23f, 0.13f, 1.0f}, {1.0f, 0.44f, 0.6f, 1.0f},
                    {0.18f, 0.21f, 0.35f, 1.0f}};

const char* const kParts[] = {"Head", "HandL", "Hair", "Body", "ArmL", "LegL", "ThighL"};

// Names not listed here fall through to the trousers, which is how LegL and ThighL get their
// colour. A new entry in kParts needs a line here unless it belongs to the trousers.
engine::Color Expected(const Palette& p, const std::string& part) {
    if (part == "Head" || part == "HandL") return p.skin;
    if (part == "Hair") return p.hair;
    if (part == "Body" || part == "ArmL") return p.shirt;
    return p.trousers;
}

// Gives `figure` the parts of a person, painted from `p`.
void AddParts(engine::Scene& scene, engine::SceneObject& figure, const Palette& p) {
    for (const char* name : kParts)
        scene.CreateObject(name, &figure)->AddComponent<engine::MeshRenderer>()->SetColor(Expected(p, name));
}

// Paints the parts `figure` already has, as another visitor template would be painted.
void Paint(engine::SceneObject& figure, const Palette& p) {
    // Every part must already exist, since the lookups are not checked; AddParts has to come
    // first, on the figure or on the template it was made from.
    for (const char* name : kParts) figure.FindChild(name)->GetComponent<engine::MeshRenderer>()->SetColor(Expected(p, name));
}

::testing::AssertionResult Wears(const engine::SceneObject* figure, const Palette& p) {
    // Null is accepted and reported as a failure, so the result of ShownFigure can be passed in
    // directly when no figure is active. The message names the first part that differs.
    if (!figure) return ::testing::AssertionFailure() << "no figure";
    for (const char* name : kParts) {
        const engine::SceneObject* part = figure->FindChild(name);
        if (!part) return ::testing::AssertionFailure() << figure->Name() << " has no " << name;
        if (part->GetComponent<engine::MeshRenderer>()->GetColor() != Expected(p, name))
            return ::testing::AssertionFailure() << figure->Name() << "/" << name << " wears another colour";
    }
    return ::testing::AssertionSuccess();
}

// Returns the first active figure of the bed, or null when nobody lies in it.
engine::SceneObject* ShownFigure(const game::Bed& bed) {
    for (size_t i = 0; i < bed.patientsRoot->ChildCount(); ++i)
        if (bed.patientsRoot->Child(i)->ActiveSelf()) return bed.patientsRoot->Child(i);
    return nullptr;
}

// The result is the index of the first active bag, which can be compared with the number given to
// Visitor; -1 means that no luggage shows.
int32_t LuggageShown(const game::Customer& visitor) {
    for (size_t i = 0; i < visitor.backPackRoot->ChildCount(); ++i)
        if (visitor.backPackRoot->Child(i)->ActiveSelf()) return static_cast<int32_t>(i);
    return -1;
}

// The condition is tested before each step, so one that already holds costs no time. It is called
// once more at the end to give the result, so `done` must bear repeated calls; a caller that
// stores something in it keeps the value of the last call.
bool StepUntil(GameWorld& world, const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0.0; t < maxSeconds && !done(); t += kFrame) world.Step();
    return done();
}

// A lobby seat, a first-aid seat beside a virus bed, a restaurant table, the player
// far away and a spawner; every figure and the visitor template have the parts of a person.
struct Complex {
    explicit Complex(GameWorld& w) : world(w) {
        engine::Scene& scene = world.Scene();
        lobby = AddArea(scene, "Lobby");
        ward = AddArea(scene, "Ward");
        restaurant = AddArea(scene, "Restaurant");
        lobbySeat = AddSeat(scene, lobby, "Seat", game::CustomerType::None, kSeatAt);
        wardSeat = AddSeat(scene, ward, "Seat", game::CustomerType::FirstAid, {0.0f, 0.0f, 15.0f});
        bed = AddBed(scene, ward, "Bed", game::BedType::Virus, kBedAt);
        table = AddBed(scene, restaurant, "Table", game::BedType::Restaurant, {20.0f, 0.0f, 5.0f});
        player = AddPlayer(scene, kAway);
        engine::SceneObject* exit = scene.CreateObject("Exit");
        exit->SetPosition({0.0f, 0.0f, -20.0f});
        spawner = AddSpawner(scene, {0.0f, 0.0f, -10.0f}, {exit});
        spawner->checkinLobbyBlock = lobby;
        spawner->firstAidBlock = ward;
        spawner->restaurantBlock = restaurant;
        // The spawner's first child is the template for new visitors. Painting a visitor relies on
        // the parts added here.
        engine::SceneObject* templ = spawner->Object().Child(0);
        AddParts(scene, *templ, kAuthored);
        // The order fixes the luggage numbers used in the tests: Case is 0, Bag is 1 and Pack is
        // 2.
        templ->GetComponent<game::Customer>()->backPackRoot = AddIcons(scene, templ, "Bags", {"Case", "Bag", "Pack"});
        for (game::SittingTrigger* seat : {lobbySeat, wardSeat}) AddParts(scene, *seat->person, kAuthored);
        for (size_t i = 0; i < bed->patientsRoot->ChildCount(); ++i) AddParts(scene, *bed->patientsRoot->Child(i), kAuthored);
        AddParts(scene, *player->Object().FindChild("Holder")->FindChild("Person"), kAuthored);
        // One step after all stations, figures and links are in place, so that they start
        // together. A test that adds a station later has to add its parts and step again.
        world.Step();
    }
    // A new visitor dressed in `p` with luggage `bag`, standing on its first frame.
    game::Customer* Visitor(const Palette& p, int32_t bag) {
        game::Customer* visitor = spawner->SpawnAt({0.0f, 0.0f, -5.0f});
        Paint(visitor->Object(), p);
        world.Step();
        // Luggage is chosen after the first step, so nothing the visitor does on that frame can
        // replace the choice.
        for (size_t i = 0; i < visitor->backPackRoot->ChildCount(); ++i)
            visitor->backPackRoot->Child(i)->SetActive(static_cast<int32_t>(i) == bag);
        return visitor;
    }
    void WalkInto(game::Customer& visitor, glm::vec3 at) {
        // The visitor is placed on the spot instead of walking there, and the steps that follow
        // give the trigger time to notice it.
        visitor.Object().SetPosition(at);
        world.Step(3);
    }
    void PlayerWalkInto(glm::vec3 at) {
        // Going away first makes the arrival a fresh entry, even if the player already stood
        // inside the trigger.
        player->Object().SetPosition(kAway);
        world.Step(2);
        player->Object().SetPosition(at);
        world.Step(2);
    }
    // The one live visitor other than `except`, or null.
    game::Customer* Released(const game::Customer* except = nullptr) {
        // With several matches the last one wins, so a test must make sure that just one other
        // visitor is alive. `except` is compared as a pointer and not followed.
        game::Customer* found = nullptr;
        for (game::Customer* c : LiveVisitors(world.Scene(), *spawner))
            if (c != except) found = c;
        return found;
    }

    GameWorld& world;
    game::Block* lobby;
    game::Block* ward;
    game::Block* restaurant;
    game::Bed* table;
    game::SittingTrigger* lobbySeat;
    game::SittingTrigger* wardSeat;
    game::Bed* bed;
    game::PlayerController* player;
    game::SpawnManager* spawner;
};

// Two turns on one seat show that a look neither sticks to the figure nor leaks into the next
// visitor. The bags differ as well, 2 and then 0, so a leftover number would be noticed.
TEST(StandInLook, TwoVisitorsOfDifferentLooksSitInTurnAndTheSeatedFigureWearsEachAndLeavesInIt) {
    GameWorld world;
    Complex c(world);
    ASSERT_TRUE(Wears(c.lobbySeat->person.Get(), kAuthored));

    const struct {
        const char* who;
        Palette look;
        int32_t bag;
    } kTurns[] = {{"green", kGreen, 2}, {"pink", kPink, 0}};
    for (const auto& turn : kTurns) {
        SCOPED_TRACE(turn.who);
        game::Customer* visitor = c.Visitor(turn.look, turn.bag);
        visitor->GoToCheckinLobby();
        // Confirms that the visitor has chosen this seat before it is placed there by hand.
        ASSERT_EQ(visitor->CurrentNavTarget(), c.lobbySeat->dataKey);
        c.WalkInto(*visitor, kSeatAt);
        ASSERT_TRUE(c.lobbySeat->isActive);
        EXPECT_TRUE(Wears(c.lobbySeat->person.Get(), turn.look));
        EXPECT_EQ(c.lobbySeat->SeatedLook().luggage, turn.bag);

        // The seat sends its person on to the free table; it walks out as it sat down.
        game::Customer* out = nullptr;
        // The lambda keeps the released visitor in `out` while it waits, leaving out the visitor
        // that came in.
        ASSERT_TRUE(StepUntil(world, [&] { return (out = c.Released(visitor)) != nullptr; }, 3.0));
        EXPECT_TRUE(Wears(&out->Object(), turn.look));
        world.Step();
        EXPECT_EQ(LuggageShown(*out), turn.bag);
        EXPECT_FALSE(c.lobbySeat->person->ActiveSelf());
        EXPECT_TRUE(Wears(c.lobbySeat->person.Get(), kAuthored)) << "the empty seat keeps no one's look";
        EXPECT_TRUE(c.lobbySeat->SeatedLook().Empty());
        // Removed so that the next turn finds only its own released visitor. The table is then
        // freed, because the seat needs a free place to send its person to.
        world.Scene().Destroy(&out->Object());
        c.restaurant->FreeBed(c.table);  // as if it had sat down and left again
        // The seat has to be inactive again before the next visitor can be given it.
        ASSERT_TRUE(StepUntil(world, [&] { return !c.lobbySeat->isActive; }, 3.5));
    }
}

// Follows one look through four holders: the seat, the figure the player carries, the bed and the
// visitor that leaves. After each handover the new holder must wear it, and the seat and bed must
// be back in the authored colours once they have passed it on.
TEST(StandInLook, ACarriedPatientWearsItsLookFromTheSeatToTheBedAndLeavesTheBedInIt) {
    GameWorld world;
    Complex c(world);
    game::Customer* visitor = c.Visitor(kPink, 1);
    visitor->GoToFirstAidRoom();
    c.WalkInto(*visitor, c.wardSeat->Object().Position());
    ASSERT_TRUE(c.wardSeat->isActive);
    EXPECT_TRUE(Wears(c.wardSeat->person.Get(), kPink));

    c.PlayerWalkInto(c.wardSeat->Object().Position());
    ASSERT_EQ(c.player->listCarry.size(), 1u);
    engine::SceneObject* carried = c.player->listCarry.back().Get();
    EXPECT_TRUE(Wears(carried, kPink));
    EXPECT_EQ(game::CarryPerson::LookOf(carried).luggage, 1);
    EXPECT_TRUE(Wears(c.wardSeat->person.Get(), kAuthored));

    c.PlayerWalkInto(kBedAt);
    ASSERT_TRUE(c.bed->isFull);
    EXPECT_TRUE(Wears(ShownFigure(*c.bed), kPink));
    EXPECT_EQ(c.bed->LyingLook().luggage, 1);

    // The player leaves the bed first, and treatment is then started by a direct call, so it does
    // not depend on the player standing there.
    c.player->Object().SetPosition(kAway);
    c.bed->StartMedicate(&c.player->Object());
    ASSERT_TRUE(StepUntil(world, [&] { return c.bed->isMedicated; }, 3.0));
    game::Customer* out = c.Released(visitor);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(Wears(&out->Object(), kPink));
    world.Step();
    EXPECT_EQ(LuggageShown(*out), 1);
    // All figures of the bed are checked, not just the one that was shown, because any of them
    // could lie there next.
    for (size_t i = 0; i < c.bed->patientsRoot->ChildCount(); ++i)
        EXPECT_TRUE(Wears(c.bed->patientsRoot->Child(i), kAuthored)) << "figure " << i << " keeps the patient's look";
}

TEST(StandInLook, APersonPutDownWithoutALookShowsTheFigureAsAuthored) {
    GameWorld world;
    Complex c(world);
    game::Customer* visitor = c.Visitor(kGreen, 0);
    visitor->GoToFirstAidRoom();
    c.WalkInto(*visitor, c.wardSeat->Object().Position());
    ASSERT_TRUE(Wears(c.wardSeat->person.Get(), kGreen));
    // The seat has just worn green. Sitting down again without a look must bring back the authored
    // colours and not the last visitor's.
    c.wardSeat->FreeSeat();
    c.wardSeat->SitDown();
    EXPECT_TRUE(Wears(c.wardSeat->person.Get(), kAuthored));
    c.bed->OccupyBed();
    EXPECT_TRUE(Wears(ShownFigure(*c.bed), kAuthored));
}

TEST(StandInLook, AVisitorHeldAtADeskIsEscortedToASecuritySeatInItsLook) {
    GameWorld world;
    Complex c(world);
    game::SittingTrigger* securitySeat =
        AddSeat(world.Scene(), c.ward, "Hold", game::CustomerType::Security, {-10.0f, 0.0f, 5.0f});
    // This seat was added after Complex had dressed its figures, so it needs parts of its own and
    // a step to start.
    AddParts(world.Scene(), *securitySeat->person, kAuthored);
    world.Step();
    game::Customer* visitor = c.Visitor(kGreen, 2);
    visitor->Object().SetPosition({-10.0f, 0.0f, -5.0f});
    // Status and type are set by hand to put the visitor in the held state without passing a desk.
    // The player then collects it by walking to where it stands.
    visitor->status = game::Customer::kSecurityIssue;
    visitor->customerType = game::CustomerType::Security;
    c.PlayerWalkInto({-10.0f, 0.0f, -5.0f});
    ASSERT_EQ(c.player->listCarry.size(), 1u);
    EXPECT_TRUE(Wears(c.player->listCarry.back().Get(), kGreen));
    c.PlayerWalkInto({-10.0f, 0.0f, 5.0f});
    ASSERT_TRUE(securitySeat->isActive);
    EXPECT_TRUE(Wears(securitySeat->person.Get(), kGreen));
    EXPECT_EQ(securitySeat->SeatedLook().luggage, 2);
}

TEST(StandInLook, AHotelGuestLiesDownInItsLookAndLeavesInItAfterTheStay) {
    GameWorld world;
    Complex c(world);
    game::Block* room = AddArea(world.Scene(), "Room1");
    game::Bed* hotelBed = AddBed(world.Scene(), room, "Bed", game::BedType::Hotel, {30.0f, 0.0f, 5.0f});
    for (size_t i = 0; i < hotelBed->patientsRoot->ChildCount(); ++i)
        AddParts(world.Scene(), *hotelBed->patientsRoot->Child(i), kAuthored);
    // Visitors look for a bed in the spawner's room list, so the room must be listed before
    // GoToRoom is called.
    c.spawner->rooms = {room};
    world.Step();
    game::Customer* visitor = c.Visitor(kPink, 0);
    visitor->GoToRoom();
    ASSERT_EQ(visitor->CurrentNavTarget(), hotelBed->dataKey);
    c.WalkInto(*visitor, {30.0f, 0.0f, 5.0f});
    ASSERT_TRUE(hotelBed->isFull);
    EXPECT_TRUE(Wears(ShownFigure(*hotelBed), kPink));
    // The guest gets no treatment from the player; the stay runs out by itself within the limit,
    // and the same flag marks its end.
    ASSERT_TRUE(StepUntil(world, [&] { return hotelBed->isMedicated; }, 7.0));
    game::Customer* out = c.Released(visitor);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(Wears(&out->Object(), kPink));
    // Once the guest has left, no figure may still be lying in the bed.
    EXPECT_EQ(ShownFigure(*hotelBed), nullptr);
}

}  // namespace
