// The figures that stand in for visitors on the real game scene: two visitors of
// different looks sit on the first-aid bench in turn, a hired worker carries each
// to a bed, and each wears its own look on the bench, in the worker's arms, on the
// bed and out of the door; after a retry the figures start from their own look.
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/areas/Block.h"
#include "game/staff/Worker.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/SittingTrigger.h"
#include "tests/scenarios/GameScene.h"

namespace {

using scenario::All;
using scenario::GameScene;

// Ends with a slash because Seat() appends the bare seat name, so "Seat1" gives
// "/FirstAid/Ward/Clinic/WaitBench/Seats/Seat1".
const std::string kBench = "/FirstAid/Ward/Clinic/WaitBench/Seats/";
const char* const kParts[] = {"Head", "Hair", "Body", "ArmR", "LegL", "ShoeR"};

// The first part named `name` below `root` that is drawn; null when there is none.
const engine::MeshRenderer* Part(const engine::SceneObject& root, const std::string& name) {
    // Searches depth first: an earlier child and its whole subtree win over a later sibling.
    // `root` itself is not tested, and a child with the right name but no renderer is still
    // searched below.
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const engine::SceneObject& child = *root.Child(i);
        if (child.Name() == name && child.GetComponent<engine::MeshRenderer>())
            return child.GetComponent<engine::MeshRenderer>();
        if (const engine::MeshRenderer* found = Part(child, name)) return found;
    }
    return nullptr;
}

::testing::AssertionResult DressedAlike(const engine::SceneObject* figure, const engine::SceneObject& model) {
    // A null figure is reported as a failed check, so callers can pass on the result of a lookup
    // such as LyingFigure unchecked.
    if (!figure) return ::testing::AssertionFailure() << "no figure";
    for (const char* name : kParts) {
        const engine::MeshRenderer* mine = Part(*figure, name);
        const engine::MeshRenderer* theirs = Part(model, name);
        // A part absent on either side fails the comparison; otherwise a figure with no drawn
        // parts would pass as dressed alike.
        if (!mine || !theirs) return ::testing::AssertionFailure() << "no part " << name;
        if (mine->GetColor() != theirs->GetColor())
            return ::testing::AssertionFailure() << figure->Name() << " " << name << " differs from " << model.Name();
    }
    return ::testing::AssertionSuccess();
}

struct Clinic {
    Clinic() {
        // Both values are stored before Load, so the scene finds them when it starts.
        game.store.SetInt("FirstAid Ward", 1);
        game.store.SetInt("FirstAid_workers", 1);
        // ASSERT macros cannot be used in a constructor, so the outcome is kept for each test to
        // assert first.
        loaded = game.Load();
        game.Step();
    }
    engine::Scene& Scene() { return game.Scene(); }
    game::SittingTrigger& Seat(const std::string& name) {
        // Looks the seat up afresh on each call, so it still works after a reload. The seat has to
        // exist, as neither lookup is checked for null.
        return *Scene().Find(kBench + name)->GetComponent<game::SittingTrigger>();
    }
    // Leaves only Seat1 free, so every patient sits there.
    void OnlySeat1() {
        for (const char* other : {"Seat2", "Seat3"}) Seat(other).block->ReserveChair(&Seat(other));
    }
    // A visitor copied from the spawner's template `name`, walked onto Seat1.
    game::Customer* SitDown(const std::string& name) {
        engine::SceneObject* templ = Scene().Find("/Spawner/" + name);
        // The template's parent is Spawner, so passing the grandparent places the copy beside
        // Spawner and not under it.
        engine::SceneObject* copy = Scene().Instantiate(*templ, templ->Parent()->Parent());
        copy->SetActive(true);
        game.Step();
        auto* visitor = copy->GetComponent<game::Customer>();
        visitor->GoToFirstAidRoom();
        // Replaces the walk by a jump to the seat's target. The visitor must already be bound for
        // the first-aid room, and OnlySeat1 must have run, or another seat could be the one
        // expecting it.
        copy->SetPosition(Seat("Seat1").GetAITarget()->Position());
        game.Step(3);
        return visitor;
    }
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each frame, so nothing is stepped when it already holds;
        // the call after the loop catches a change made by the last frame.
        for (double t = 0.0; t < seconds && !done(); t += scenario::kFrame) game.Step();
        return done();
    }
    game::Bed* FullBed() {
        for (game::Bed* bed : All<game::Bed>(Scene()))
            if (bed->isFull) return bed;
        return nullptr;
    }
    const engine::SceneObject* LyingFigure(const game::Bed& bed) {
        for (size_t i = 0; i < bed.patientsRoot->ChildCount(); ++i)
            if (bed.patientsRoot->Child(i)->ActiveSelf()) return bed.patientsRoot->Child(i);
        return nullptr;
    }
    // The visitor standing nearest to `point`.
    game::Customer* NearestVisitor(glm::vec3 point) {
        game::Customer* nearest = nullptr;
        // Doubles as the search radius: a visitor 1.0 or more away from the point is ignored, and
        // the result is null when nobody is closer.
        float best = 1.0f;
        for (game::Customer* c : All<game::Customer>(Scene())) {
            const float d = glm::distance(c->Object().Position(), point);
            if (d < best) best = d, nearest = c;
        }
        return nearest;
    }

    GameScene game;
    bool loaded = false;
};

TEST(StandInLooks, TwoPatientsOfDifferentLooksWearTheirOwnOnTheBenchInTheWorkersArmsOnTheBedAndOut) {
    Clinic clinic;
    ASSERT_TRUE(clinic.loaded);
    clinic.OnlySeat1();
    game::SittingTrigger& seat = clinic.Seat("Seat1");
    auto& worker = *clinic.Scene().Find("/FirstAid/Worker1")->GetComponent<game::Worker>();
    for (const char* name : {"Traveller2", "Traveller4"}) {
        SCOPED_TRACE(name);
        // The comparison is made with the spawner's template, which stays put while the patient
        // passes from figure to figure.
        const engine::SceneObject& model = *clinic.Scene().Find("/Spawner/" + std::string(name));
        clinic.SitDown(name);
        ASSERT_TRUE(seat.isActive) << "the patient did not sit down";
        EXPECT_TRUE(DressedAlike(seat.person.Get(), model));

        // From here the worker acts unaided; the test just steps the scene until each stage is
        // reached.
        ASSERT_TRUE(clinic.StepUntil([&] { return worker.IsCarryingPerson(); }, 20.0)) << "never carried";
        EXPECT_TRUE(DressedAlike(worker.Carried().back().Get(), model));
        ASSERT_TRUE(clinic.StepUntil([&] { return clinic.FullBed() != nullptr; }, 20.0)) << "never laid down";
        game::Bed& bed = *clinic.FullBed();
        EXPECT_TRUE(DressedAlike(clinic.LyingFigure(bed), model));

        ASSERT_TRUE(clinic.StepUntil([&] { return bed.isMedicated; }, 40.0)) << "never served";
        EXPECT_TRUE(DressedAlike(&clinic.NearestVisitor(bed.outTarget->Position())->Object(), model));
        // Waits for the flag to drop before the next patient comes. If that one got the same bed,
        // its own wait for isMedicated would otherwise end at once.
        ASSERT_TRUE(clinic.StepUntil([&] { return !bed.isMedicated; }, 3.0));
    }
}

TEST(StandInLooks, AfterARetryTheFiguresStartFromTheirOwnLookAndTakeOnTheNextPatients) {
    Clinic clinic;
    ASSERT_TRUE(clinic.loaded);
    const engine::SceneObject& own = *clinic.Seat("Seat1").person;
    // Kept as a copy of the color, so it can still be compared once the reload has replaced the
    // scene's objects.
    const engine::Color ownShirt = Part(own, "Body")->GetColor();
    clinic.OnlySeat1();
    clinic.SitDown("Traveller4");
    // Shows that the figure really changed its shirt. Without this, the check after the reload
    // would also pass if nothing had ever been recolored.
    ASSERT_NE(Part(*clinic.Seat("Seat1").person, "Body")->GetColor(), ownShirt);

    clinic.game.Scenes().RequestReload();
    clinic.game.Step(3);
    for (const char* name : {"Seat1", "Seat2", "Seat3"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(clinic.Seat(name).isActive);
        EXPECT_EQ(Part(*clinic.Seat(name).person, "Body")->GetColor(), ownShirt);
    }
    // The earlier reservations went with the old scene, so the other two seats have to be taken
    // again.
    clinic.OnlySeat1();
    clinic.SitDown("Traveller2");
    ASSERT_TRUE(clinic.Seat("Seat1").isActive);
    EXPECT_TRUE(DressedAlike(clinic.Seat("Seat1").person.Get(), *clinic.Scene().Find("/Spawner/Traveller2")));
}

}  // namespace
