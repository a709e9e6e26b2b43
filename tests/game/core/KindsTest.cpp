/*
 * Pins the numbers and names of the game's enumerations and the rules that translate between them.
 * Carried things, bed requests, seat orders and visitor types are separate enumerations, so the
 * helpers under test compare them by member name or map them explicitly. Most tests run a table of
 * inputs through one helper, and the random choices are tested through their draw number, which
 * makes the results repeatable.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/core/Kinds.h"
#include "game/player/PlayerController.h"
#include "game/stations/Bed.h"
#include "game/stations/Customer.h"
#include "game/stations/SittingTrigger.h"

namespace {

using Carry = game::PlayerController::CarryObjType;
using game::BedType;
using game::CustomerType;
using Request = game::Bed::RequestType;

// Every number from `first` to `last` names exactly one member, and names are unique.
template <class E>
void ExpectDenseAndUnique(int first, int last) {
    // The set stores views and not copies, so the text that EnumName returns has to outlive the
    // loop.
    std::set<std::string_view> names;
    for (int v = first; v <= last; ++v) {
        const std::string_view name = engine::EnumName(static_cast<E>(v));
        SCOPED_TRACE(v);
        EXPECT_FALSE(name.empty());
        // The round trip from number to name and back fails if two numbers share a name, since
        // that name can lead back to just one of them.
        EXPECT_EQ(engine::EnumFromName<E>(name), static_cast<E>(v));
        names.insert(name);
    }
    // Both ends count, so the range -1 to 5 must give 7 different names.
    EXPECT_EQ(names.size(), static_cast<size_t>(last - first + 1));
}

TEST(Kinds, EveryEnumerationNamesEachOfItsNumbersOnce) {
    ExpectDenseAndUnique<Carry>(0, 17);
    ExpectDenseAndUnique<game::Customer::CustomerType>(-1, 5);
    ExpectDenseAndUnique<game::Bed::BedType>(0, 5);
    ExpectDenseAndUnique<Request>(0, 10);
    ExpectDenseAndUnique<game::SittingTrigger::RequestType>(0, 3);
}

TEST(Kinds, KindsOfDifferentEnumerationsMatchByNameNotByNumber) {
    // These two numbers are pinned first, to show that the match below holds although 11 and 7
    // differ.
    EXPECT_EQ(static_cast<int>(Carry::Beef), 11);
    EXPECT_EQ(static_cast<int>(Request::Beef), 7);
    EXPECT_TRUE(game::SameMember(Carry::Beef, Request::Beef));
    EXPECT_TRUE(game::SameMember(Carry::Donut, game::SittingTrigger::RequestType::Donut));
    // Request 7 is Beef, carry 7 is Drug: equal numbers never match.
    EXPECT_FALSE(game::SameMember(Carry::Drug, Request::Beef));
    EXPECT_FALSE(game::SameMember(Carry::Passport, Request::Sleep));
}

TEST(Kinds, APickUpVolumeNameGivesTheMemberBeforeTrigger) {
    struct Row {
        const char* volume;
        std::optional<Carry> kind;
    };
    // The word "Trigger" is removed and the rest must be the exact name of a member, case
    // included. "BinTrigger" leaves "Bin", "passportTrigger" leaves "passport" and
    // "PassportTrigger2" leaves "Passport2", none of which is a member, so they give no kind.
    const Row rows[] = {
        {"PassportTrigger", Carry::Passport}, {"DrugTrigger", Carry::Drug},    {"HamburgerTrigger", Carry::Hamburger},
        {"BinTrigger", std::nullopt},         {"passportTrigger", std::nullopt}, {"PassportTrigger2", std::nullopt},
        {"TriggerPizzaTrigger", Carry::Pizza},  // every occurrence of the word goes
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.volume);
        EXPECT_EQ(game::PickUpKind<Carry>(row.volume), row.kind);
    }
}

TEST(Kinds, OnlyVolumesStartingWithTheHeldKindOfferMore) {
    // Empty hands are a case of their own: the volume's name does not start with "None", yet it
    // still offers its goods.
    EXPECT_TRUE(game::VolumeHandsOutHeldKind("DrugTrigger", Carry::None));
    EXPECT_TRUE(game::VolumeHandsOutHeldKind("PliersTrigger", Carry::Pliers));
    EXPECT_FALSE(game::VolumeHandsOutHeldKind("DrugTrigger", Carry::Pliers));
    EXPECT_FALSE(game::VolumeHandsOutHeldKind("BinTrigger", Carry::Person_Virus));
}

TEST(Kinds, APickedUpVisitorSetsThePersonKindOnlyForCarriedVisitorTypes) {
    struct Row {
        CustomerType visitor;
        Carry after;
    };
    // Pliers is the kind held beforehand and serves as a marker. A row that still ends with Pliers
    // shows that this visitor type leaves the held kind as it was.
    const Row rows[] = {
        {CustomerType::Restaurant, Carry::Person_Restaurant}, {CustomerType::FirstAid, Carry::Person_Virus},
        {CustomerType::Security, Carry::Person_Security},     {CustomerType::FastFood, Carry::Pliers},
        {CustomerType::TicketCounter, Carry::Pliers},         {CustomerType::Bedroom, Carry::Pliers},
        {CustomerType::None, Carry::Pliers},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(engine::EnumName(row.visitor));
        EXPECT_EQ(game::CarryTypeForCustomer(Carry::Pliers, row.visitor), row.after);
        // A visitor matches the held kind exactly in the rows where picking the visitor up changed
        // it.
        EXPECT_EQ(game::CarryMatchesCustomer(row.after, row.visitor), row.after != Carry::Pliers);
    }
    EXPECT_FALSE(game::CarryMatchesCustomer(Carry::Person_Virus, CustomerType::Restaurant));
}

TEST(Kinds, OnlyVirusAndRestaurantBedsTakeTheirCarriedPerson) {
    // Accepted pairs are collected over six bed types and the carry numbers 0 to 16, then compared
    // as a whole. One pair too many therefore fails just as a missing one does, which two separate
    // positive checks would not notice.
    std::set<std::pair<BedType, Carry>> accepted;
    for (BedType bed : {BedType::None, BedType::Dental, BedType::Virus, BedType::Skeletal, BedType::Restaurant,
                        BedType::Hotel})
        for (int v = 0; v <= 16; ++v)
            if (game::IsCorrectBedFor(static_cast<Carry>(v), bed)) accepted.insert({bed, static_cast<Carry>(v)});
    const std::set<std::pair<BedType, Carry>> expected = {{BedType::Virus, Carry::Person_Virus},
                                                          {BedType::Restaurant, Carry::Person_Restaurant}};
    EXPECT_EQ(accepted, expected);
}

TEST(Kinds, BedRequestsFollowTheDrawBoundaries) {
    struct Row {
        BedType bed;
        int draw;
        Request request;
    };
    // The rows sit on both sides of the limits. Dental and virus beds change their request between
    // 49 and 50, while the restaurant bed has three parts: 32 is still Pizza, 33 to 65 is Sushi,
    // and 66 starts Beef.
    const Row rows[] = {
        {BedType::Dental, 0, Request::Pliers},       {BedType::Dental, 49, Request::Pliers},
        {BedType::Dental, 50, Request::ToothBrush},  {BedType::Virus, 49, Request::Syringer},
        {BedType::Virus, 50, Request::Drug},         {BedType::Skeletal, 49, Request::Cast},
        {BedType::Skeletal, 99, Request::Surgery},   {BedType::Restaurant, 32, Request::Pizza},
        {BedType::Restaurant, 33, Request::Sushi},   {BedType::Restaurant, 65, Request::Sushi},
        {BedType::Restaurant, 66, Request::Beef},    {BedType::Restaurant, 99, Request::Beef},
        {BedType::Hotel, 17, Request::Sleep},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(engine::EnumName(row.bed)) + " " + std::to_string(row.draw));
        EXPECT_EQ(game::BedRequestForDraw(row.bed, row.draw), row.request);
    }
}

TEST(Kinds, AFastFoodDrawFromOneToThreeNamesTheOrder) {
    using Seat = game::SittingTrigger::RequestType;
    EXPECT_EQ(game::SeatRequestForDraw(1), Seat::Hamburger);
    EXPECT_EQ(game::SeatRequestForDraw(2), Seat::Cola);
    EXPECT_EQ(game::SeatRequestForDraw(3), Seat::Donut);
    // Draws start at 1 here, not at 0 as for beds. A draw past the last order gives None and does
    // not wrap round to the first.
    EXPECT_EQ(game::SeatRequestForDraw(4), Seat::None);
}

TEST(Kinds, PersonKindsAreThoseWhoseTextStartsWithPerson) {
    for (int v = 0; v <= 16; ++v) {
        SCOPED_TRACE(v);
        // The person kinds are the block from 1 to 3, so renumbering the carried kinds or renaming
        // one of these breaks this test.
        EXPECT_EQ(game::IsPersonKind(static_cast<Carry>(v)), v >= 1 && v <= 3);
    }
}

}  // namespace
