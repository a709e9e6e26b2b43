/*
 * Checks the timing and the piles of a desk that either spawns documents by itself or has an
 * officer turn documents into cash notes. AddDesk builds both kinds, and the tests then step game
 * time to moments shortly before and after an expected event and compare the pile sizes. Waits and
 * flights get shorter with the area's stored WorkingSpeed level, so several tests write that level
 * to the store, some of them in the middle of a wait.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/areas/DocumentSpawn.h"
#include "tests/game/GameBuilders.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;

// Where the lowest document and the lowest note lie, relative to the desk; the height checks below
// count upwards from here.
constexpr glm::vec3 kDocumentAt{-0.5f, 1.0f, 0.0f};
constexpr glm::vec3 kCashAt{0.5f, 1.0f, 0.0f};

// A desk in the ticket counter with hidden document and note templates, and a clerk.
game::DocumentSpawn* AddDesk(GameWorld& world, bool autoSpawn, int preplaced = 0) {
    engine::Scene& scene = world.Scene();
    game::Block* area = AddArea(scene, "TicketCounter");
    engine::SceneObject* desk = scene.CreateObject("Desk", &area->Object());
    // Away from the origin, so that a local position taken for a world position would show up in
    // the checks.
    desk->SetPosition({4.0f, 0.0f, 2.0f});
    engine::SceneObject* document = scene.CreateObject("Document", desk);
    document->SetLocalPosition(kDocumentAt);
    document->SetLocalScale(glm::vec3(0.4f));
    document->SetLocalEuler({0.0f, 30.0f, 0.0f});
    document->SetActive(false);
    engine::SceneObject* cash = scene.CreateObject("Cash", desk);
    cash->SetLocalPosition(kCashAt);
    cash->SetActive(false);
    auto* spawn = desk->AddComponent<game::DocumentSpawn>();
    spawn->documentTemplate = document;
    spawn->cashTemplate = cash;
    spawn->autoSpawn = autoSpawn;
    // Only an officer desk gets a clerk, whose "Work" flag the tests read; a spawning desk has to
    // run without one.
    if (!autoSpawn) {
        auto* clerk = scene.CreateObject("Clerk", desk)->AddComponent<engine::Animator>();
        clerk->SetController("worker");
        spawn->officerAnimator = clerk;
    }
    for (int i = 0; i < preplaced; ++i) {
        engine::SceneObject* placed = scene.CreateObject("Placed", desk);
        // Stacks the placed documents with the same 0.025 step that the spawned ones are checked
        // for.
        placed->SetLocalPosition(kDocumentAt + glm::vec3(0.0f, 0.025f * static_cast<float>(i), 0.0f));
        spawn->documentList.emplace_back(placed);
    }
    return spawn;
}

// The entry's turn about the vertical axis relative to `reference`, degrees.
float YawFrom(const engine::SceneObject& entry, const engine::SceneObject& reference) {
    // Undoing the reference's rotation leaves only the difference: an entry at 35 degrees against
    // a template at 30 gives 5.
    const glm::quat delta = entry.LocalRotation() * glm::inverse(reference.LocalRotation());
    return glm::degrees(glm::eulerAngles(delta).y);
}

TEST(DocumentSpawn, ASpawningDeskStopsAtExactlyOneHundredStackedDocuments) {
    GameWorld world;
    world.store.SetInt("TicketCounter_WorkingSpeed", 4);  // a document every 0.375 s: 100 after 37.5 s
    game::DocumentSpawn* desk = AddDesk(world, true);
    // 36 s at 0.375 s each make about 96 documents, which is above 90 but not yet full.
    world.StepSeconds(36.0);
    EXPECT_GT(desk->documentList.size(), 90u);
    EXPECT_FALSE(desk->IsFull());
    // After 56 s an unlimited desk would hold about 149, so a count of exactly 100 shows the limit
    // at work. The direct AddToLast below has to respect it as well.
    world.StepSeconds(20.0);
    ASSERT_EQ(desk->documentList.size(), 100u);
    EXPECT_TRUE(desk->IsFull());
    desk->AddToLast();
    EXPECT_EQ(desk->documentList.size(), 100u);
    for (size_t i = 0; i < desk->documentList.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::SceneObject& entry = *desk->documentList[i];
        EXPECT_EQ(entry.Parent(), &desk->Object());
        EXPECT_TRUE(entry.ActiveSelf());
        // The heights rise evenly from the template: the last entry, index 99, lies at 1.0 + 99 *
        // 0.025 = 3.475.
        EXPECT_NEAR(entry.LocalPosition().y, kDocumentAt.y + 0.025f * static_cast<float>(i), 1e-5f);
        EXPECT_NEAR(entry.LocalScale().x, 0.4f, 1e-6f);
        // Each copy may be turned a little against the template, by at most 7 degrees either way.
        EXPECT_LE(std::abs(YawFrom(entry, *desk->documentTemplate)), 7.0f + 1e-3f);
    }
    EXPECT_EQ(desk->GetLastPosition(), desk->documentList.back()->Position());
    EXPECT_FALSE(desk->Object().FindChild("Clerk"));
}

TEST(DocumentSpawn, AnEmptyOfficerDeskKeepsWaitingAndNeverShowsWork) {
    GameWorld world;
    game::DocumentSpawn* desk = AddDesk(world, false);
    // Twelve seconds span more than four waits of 2.5 s, so an officer who started work without a
    // document would be noticed.
    for (int second = 0; second < 12; ++second) {
        world.StepSeconds(1.0);
        EXPECT_FALSE(desk->officerAnimator->GetBool("Work"));
        EXPECT_FALSE(desk->isOfficerWorking);
    }
    EXPECT_TRUE(desk->cashList.empty());
    // With nothing on the pile, the desk's own position stands in for that of the last document.
    EXPECT_EQ(desk->GetLastPosition(), desk->Object().Position());
    EXPECT_EQ(desk->GetLast(), nullptr);
}

TEST(DocumentSpawn, FivePlacedDocumentsBecomeFiveRisingNotesOnePerCycleThenWorkStops) {
    GameWorld world;
    game::DocumentSpawn* desk = AddDesk(world, false, 5);
    world.Step();
    EXPECT_TRUE(desk->officerAnimator->GetBool("Work"));
    world.StepSeconds(2.6);  // a document is taken every 2.5 s and flies for 0.2 s
    // Each pass starts about 0.1 s after a document was taken, while it is still in the air, so
    // the note is missing from both counts. 0.15 s later it has landed. The two steps add up to
    // 2.5 s, which keeps the passes in line with the cycle.
    for (int cycle = 1; cycle <= 5; ++cycle) {
        SCOPED_TRACE(cycle);
        EXPECT_EQ(desk->documentList.size(), static_cast<size_t>(5 - cycle));
        EXPECT_EQ(desk->cashList.size(), static_cast<size_t>(cycle - 1));
        world.StepSeconds(0.15);
        ASSERT_EQ(desk->cashList.size(), static_cast<size_t>(cycle));
        world.StepSeconds(2.35);
    }
    for (size_t i = 0; i < desk->cashList.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(desk->cashList[i]->LocalPosition().y, kCashAt.y + 0.0625f * static_cast<float>(i), 1e-5f);
        EXPECT_EQ(desk->cashList[i]->Parent(), &desk->Object());
    }
    EXPECT_FALSE(desk->officerAnimator->GetBool("Work"));
    EXPECT_FALSE(desk->isOfficerWorking);
    EXPECT_EQ(world.Scene().Find("Placed"), nullptr);  // the flown documents are gone
}

TEST(DocumentSpawn, WorkIsWrittenOnlyWhenThePileChangesBetweenEmptyAndNot) {
    GameWorld world;
    game::DocumentSpawn* desk = AddDesk(world, false, 2);
    world.Step();
    ASSERT_TRUE(desk->officerAnimator->GetBool("Work"));
    desk->officerAnimator->SetBool("Work", false);  // someone else's write stays while nothing changes
    // Ten frames are about 0.17 s, well within the first wait, so the pile still holds both
    // documents.
    world.Step(10);
    EXPECT_FALSE(desk->officerAnimator->GetBool("Work"));
}

TEST(DocumentSpawn, AnUpgradeBoughtDuringAWaitCountsFromTheNextCycle) {
    GameWorld world;
    game::DocumentSpawn* officer = AddDesk(world, false, 3);
    world.StepSeconds(1.0);
    world.store.SetInt("TicketCounter_WorkingSpeed", 4);  // 2.0: 1.25 s cycles, 0.1 s flights
    world.StepSeconds(1.45);                              // 2.45 s: the first wait still runs at 2.5 s
    EXPECT_EQ(officer->documentList.size(), 3u);
    world.StepSeconds(0.1);                               // 2.55 s: taken, flying for 0.2 s (speed read before)
    EXPECT_EQ(officer->documentList.size(), 2u);
    // At 2.65 s a flight at the new speed would have landed already, since 2.5 + 0.1 = 2.6; the
    // missing note shows that the old speed still applies.
    world.StepSeconds(0.1);
    EXPECT_EQ(officer->cashList.size(), 0u);
    world.StepSeconds(0.1);                               // 2.75 s
    EXPECT_EQ(officer->cashList.size(), 1u);
    // The second wait runs from the taking at 2.5 s, not from the landing at 2.7 s: 2.5 + 1.25 =
    // 3.75.
    world.StepSeconds(0.95);                              // 3.7 s: the second wait ends at 3.75 s
    EXPECT_EQ(officer->documentList.size(), 2u);
    world.StepSeconds(0.1);                               // 3.8 s
    EXPECT_EQ(officer->documentList.size(), 1u);
    world.StepSeconds(0.1);                               // 3.9 s: landed after 0.1 s
    EXPECT_EQ(officer->cashList.size(), 2u);
}

TEST(DocumentSpawn, ASpawningDeskReadsTheWorkingSpeedBeforeEachWait) {
    GameWorld world;
    game::DocumentSpawn* desk = AddDesk(world, true);
    world.StepSeconds(0.5);
    // The purchase falls inside the first wait of 0.75 s and must not shorten it. The second
    // document is then due at 0.75 + 0.375 = 1.125 s, between the last two checks.
    world.store.SetInt("TicketCounter_WorkingSpeed", 4);
    world.StepSeconds(0.3);  // 0.8 s: the first document came at 0.75 s
    EXPECT_EQ(desk->documentList.size(), 1u);
    world.StepSeconds(0.3);  // 1.1 s: the next comes 0.375 s later
    EXPECT_EQ(desk->documentList.size(), 1u);
    world.StepSeconds(0.1);
    EXPECT_EQ(desk->documentList.size(), 2u);
}

TEST(DocumentSpawn, TakingFromThePilesDetachesTheTopKeepingItsWorldPlacement) {
    GameWorld world;
    game::DocumentSpawn* desk = AddDesk(world, true);
    // One frame starts the desk but is far shorter than its first wait, so the piles hold only
    // what is added by hand below.
    world.Step();
    desk->AddToLast();
    desk->AddToLast();
    desk->AddCashToLast();
    // The top and its position are noted first, because GetLast removes it from the pile.
    engine::SceneObject* top = desk->documentList.back().Get();
    const glm::vec3 at = top->Position();
    EXPECT_EQ(desk->GetLast(), top);
    EXPECT_EQ(top->Parent(), nullptr);
    EXPECT_NEAR(glm::distance(top->Position(), at), 0.0f, 1e-5f);
    EXPECT_EQ(desk->documentList.size(), 1u);
    // The first call takes the only note, so the second finds an empty pile and returns null.
    EXPECT_NE(desk->GetLastCash(), nullptr);
    EXPECT_EQ(desk->GetLastCash(), nullptr);
}

}  // namespace
