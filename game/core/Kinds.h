#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Enum.h"

// The kinds of carried things, visitors, beds and requests. They are declared
// here once, and each owning class nests its own name for them
// (`PlayerController::CarryObjType`, `Bed::RequestType`, ...), so that the kind
// rules below need none of the owners' headers. Kinds of different enumerations
// are matched by member name only, never by number.

namespace game {

/// What the player holds (`PlayerController::CarryObjType`). One kind at a time.
enum class PlayerCarryObjType : int32_t {
    None = 0,
    Person_Security = 1,
    Person_Virus = 2,
    Person_Restaurant = 3,
    Pliers = 4,
    ToothBrush = 5,
    Syringer = 6,
    Drug = 7,
    Surgery = 8,
    Cast = 9,
    Passport = 10,
    Beef = 11,
    Sushi = 12,
    Pizza = 13,
    Hamburger = 14,
    Cola = 15,
    Donut = 16,
    Server = 17,  ///< a server bought at the server machine, on its way to a rack
};

/// Which service a visitor is headed for (`Customer::CustomerType`); also a seat's kind
/// and a visitor's `status` (-1 no issue, 3 held for security, 4 waiting for a passport).
enum class CustomerType : int32_t {
    None = -1,
    Restaurant = 0,
    FirstAid = 1,
    FastFood = 2,
    Security = 3,
    TicketCounter = 4,
    Bedroom = 5,
};

/// The kind of a bed-like station (`Bed::BedType`).
enum class BedType : int32_t { None = 0, Dental = 1, Virus = 2, Skeletal = 3, Restaurant = 4, Hotel = 5 };

/// What the occupant of a bed asks for (`Bed::RequestType`).
enum class BedRequestType : int32_t {
    None = 0,
    Pliers = 1,
    ToothBrush = 2,
    Syringer = 3,
    Drug = 4,
    Surgery = 5,
    Cast = 6,
    Beef = 7,
    Pizza = 8,
    Sushi = 9,
    Sleep = 10,
};

/// What a fast-food guest asks for (`SittingTrigger::RequestType`).
enum class SeatRequestType : int32_t { None = 0, Hamburger = 1, Cola = 2, Donut = 3 };

/// What a first-aid or restaurant worker holds (`Worker::CarryObjType`). The numbers
/// differ from the player's (`Beef` is 10 here, 11 there): match by name only.
enum class WorkerCarryObjType : int32_t {
    None = 0,
    Person_Security = 1,
    Person_Virus = 2,
    Person_Restaurant = 3,
    Pliers = 4,
    ToothBrush = 5,
    Syringer = 6,
    Drug = 7,
    Surgery = 8,
    Cast = 9,
    Beef = 10,
    Pizza = 11,
    Sushi = 12,
};

/// What a food runner holds (`WorkerFlex::CarryObjType`).
enum class WorkerFlexCarryObjType : int32_t { None = 0, Hamburger = 1, Cola = 2, Donut = 3 };

/// What a passport runner holds (`WorkerSimple::CarryObjType`).
enum class WorkerSimpleCarryObjType : int32_t { None = 0, Passport = 1 };

}  // namespace game

namespace engine {

template <>
struct EnumNames<game::PlayerCarryObjType> {
    using E = game::PlayerCarryObjType;
    static constexpr std::pair<E, std::string_view> kMembers[] = {
        {E::None, "None"},           {E::Person_Security, "Person_Security"},
        {E::Person_Virus, "Person_Virus"}, {E::Person_Restaurant, "Person_Restaurant"},
        {E::Pliers, "Pliers"},       {E::ToothBrush, "ToothBrush"},
        {E::Syringer, "Syringer"},   {E::Drug, "Drug"},
        {E::Surgery, "Surgery"},     {E::Cast, "Cast"},
        {E::Passport, "Passport"},   {E::Beef, "Beef"},
        {E::Sushi, "Sushi"},         {E::Pizza, "Pizza"},
        {E::Hamburger, "Hamburger"}, {E::Cola, "Cola"},
        {E::Donut, "Donut"},         {E::Server, "Server"},
    };
};

template <>
struct EnumNames<game::CustomerType> {
    using E = game::CustomerType;
    static constexpr std::pair<E, std::string_view> kMembers[] = {
        {E::None, "None"},         {E::Restaurant, "Restaurant"},       {E::FirstAid, "FirstAid"},
        {E::FastFood, "FastFood"}, {E::Security, "Security"},           {E::TicketCounter, "TicketCounter"},
        {E::Bedroom, "Bedroom"},
    };
};

template <>
struct EnumNames<game::BedType> {
    using E = game::BedType;
    static constexpr std::pair<E, std::string_view> kMembers[] = {
        {E::None, "None"},         {E::Dental, "Dental"},         {E::Virus, "Virus"},
        {E::Skeletal, "Skeletal"}, {E::Restaurant, "Restaurant"}, {E::Hotel, "Hotel"},
    };
};

template <>
struct EnumNames<game::BedRequestType> {
    using E = game::BedRequestType;
    static constexpr std::pair<E, std::string_view> kMembers[] = {
        {E::None, "None"},       {E::Pliers, "Pliers"},   {E::ToothBrush, "ToothBrush"}, {E::Syringer, "Syringer"},
        {E::Drug, "Drug"},       {E::Surgery, "Surgery"}, {E::Cast, "Cast"},             {E::Beef, "Beef"},
        {E::Pizza, "Pizza"},     {E::Sushi, "Sushi"},     {E::Sleep, "Sleep"},
    };
};

template <>
struct EnumNames<game::SeatRequestType> {
    using E = game::SeatRequestType;
    static constexpr std::pair<E, std::string_view> kMembers[] = {
        {E::None, "None"}, {E::Hamburger, "Hamburger"}, {E::Cola, "Cola"}, {E::Donut, "Donut"}};
};

template <>
struct EnumNames<game::WorkerCarryObjType> {
    using E = game::WorkerCarryObjType;
    static constexpr std::pair<E, std::string_view> kMembers[] = {
        {E::None, "None"},         {E::Person_Security, "Person_Security"},
        {E::Person_Virus, "Person_Virus"}, {E::Person_Restaurant, "Person_Restaurant"},
        {E::Pliers, "Pliers"},     {E::ToothBrush, "ToothBrush"},
        {E::Syringer, "Syringer"}, {E::Drug, "Drug"},
        {E::Surgery, "Surgery"},   {E::Cast, "Cast"},
        {E::Beef, "Beef"},         {E::Pizza, "Pizza"},
        {E::Sushi, "Sushi"},
    };
};

template <>
struct EnumNames<game::WorkerFlexCarryObjType> {
    using E = game::WorkerFlexCarryObjType;
    static constexpr std::pair<E, std::string_view> kMembers[] = {
        {E::None, "None"}, {E::Hamburger, "Hamburger"}, {E::Cola, "Cola"}, {E::Donut, "Donut"}};
};

template <>
struct EnumNames<game::WorkerSimpleCarryObjType> {
    using E = game::WorkerSimpleCarryObjType;
    static constexpr std::pair<E, std::string_view> kMembers[] = {{E::None, "None"}, {E::Passport, "Passport"}};
};

}  // namespace engine

namespace game {

/// Text form shared by every carried-person member ("Person_Virus", ...).
inline constexpr std::string_view kPersonPrefix = "Person";
/// Text form of the empty-hands member that every carry enumeration has.
inline constexpr std::string_view kNoneName = "None";

/// The member name of `kind`, the only form in which kinds are compared. "" for a value without one.
template <engine::NamedEnum E>
constexpr std::string_view TextOf(E kind) {
    return engine::EnumName(kind);
}

/// True when two kinds, of the same or different enumerations, have the same member name.
template <engine::NamedEnum A, engine::NamedEnum B>
constexpr bool SameMember(A a, B b) {
    const std::string_view name = engine::EnumName(a);
    return !name.empty() && name == engine::EnumName(b);
}

/// True when a carrier holding `kind` holds persons: its text starts with "Person".
template <engine::NamedEnum E>
constexpr bool IsPersonKind(E kind) {
    return engine::EnumName(kind).starts_with(kPersonPrefix);
}

/// `volumeName` with every occurrence of "Trigger" taken out ("PassportTrigger" -> "Passport").
std::string StripTriggerWord(std::string_view volumeName);

/// The kind a pick-up volume hands out, by the carrier's own enumeration `E`;
/// empty when the name is not a member name plus "Trigger" (an authoring error).
template <engine::NamedEnum E>
std::optional<E> PickUpKind(std::string_view volumeName) {
    return engine::EnumFromName<E>(StripTriggerWord(volumeName));
}

/// Whether a carrier holding `held` may take more from the volume `volumeName`:
/// always with empty hands, else only when the name starts with the held kind's name.
template <engine::NamedEnum E>
bool VolumeHandsOutHeldKind(std::string_view volumeName, E held) {
    const std::string_view heldName = engine::EnumName(held);
    return heldName == kNoneName || volumeName.starts_with(heldName);
}

/// The person kind of a carried visitor of type `visitor` ("Person_Virus" for
/// `FirstAid`, ...); "" for the visitor types that are never carried.
std::string_view PersonKindName(CustomerType visitor);

/// A carrier's kind after picking up a visitor of type `visitor` (`SetCarryTypeByCustomer`),
/// in the carrier's own enumeration: unchanged for visitors that are never carried.
template <engine::NamedEnum E>
E CarryTypeForCustomer(E current, CustomerType visitor) {
    return engine::EnumFromName<E>(PersonKindName(visitor)).value_or(current);
}

/// `CompareCarryTypeWithCustomer`: true exactly when `carry` is the person kind of `visitor`.
template <engine::NamedEnum E>
bool CarryMatchesCustomer(E carry, CustomerType visitor) {
    const std::string_view person = PersonKindName(visitor);
    return !person.empty() && engine::EnumName(carry) == person;
}

/// `IsCorrectBed`: true exactly for a `Person_Virus` on a `Virus` bed and a
/// `Person_Restaurant` on a `Restaurant` bed.
template <engine::NamedEnum E>
bool IsCorrectBedFor(E carry, BedType bed) {
    if (bed == BedType::Virus) return CarryMatchesCustomer(carry, CustomerType::FirstAid);
    return bed == BedType::Restaurant && CarryMatchesCustomer(carry, CustomerType::Restaurant);
}

/// The request of a visitor laid on a bed of type `bed`, for a draw in [0, 100).
/// `None` for a bed type without requests.
BedRequestType BedRequestForDraw(BedType bed, int32_t draw);

/// The order of a fast-food guest for a draw in [1, 4); `None` outside that range.
SeatRequestType SeatRequestForDraw(int32_t draw);

/// Height step per entry already in a carried stack, in the holder's local units,
/// by the kind's member name ("Person" for a carried visitor).
float StackStep(std::string_view kindName);

/// Whether entries of this kind get a random turn about the vertical axis when stacked.
bool StackEntryTurns(std::string_view kindName);

}  // namespace game
