/*
 * Holds the fixed tables behind the kind rules: names for carried visitors, requests picked by a
 * random draw, and the spacing of stacked entries. The draw is passed in, so each function's
 * result depends on its arguments alone.
 */
#include "game/core/Kinds.h"

#include "game/core/Names.h"

namespace game {

std::string StripTriggerWord(std::string_view volumeName) {
    std::string name(volumeName);
    const std::string_view word = volumes::kTriggerWord;
    // The search resumes where the word was cut out, so words in a row all go, but one formed by
    // joining the text on both sides of a cut stays.
    for (size_t at = name.find(word); at != std::string::npos; at = name.find(word, at)) name.erase(at, word.size());
    return name;
}

std::string_view PersonKindName(CustomerType visitor) {
    switch (visitor) {
        case CustomerType::Restaurant: return "Person_Restaurant";
        case CustomerType::FirstAid: return "Person_Virus";
        case CustomerType::Security: return "Person_Security";
        // The empty name makes CarryTypeForCustomer keep the current kind and CarryMatchesCustomer
        // answer false.
        default: return {};
    }
}

BedRequestType BedRequestForDraw(BedType bed, int32_t draw) {
    switch (bed) {
        case BedType::Dental: return draw < 50 ? BedRequestType::Pliers : BedRequestType::ToothBrush;
        case BedType::Virus: return draw < 50 ? BedRequestType::Syringer : BedRequestType::Drug;
        case BedType::Skeletal: return draw < 50 ? BedRequestType::Cast : BedRequestType::Surgery;
        case BedType::Restaurant:
            // Of a hundred draws, 0 to 32 give pizza, 33 to 65 sushi and 66 to 99 beef: 33, 33 and
            // 34.
            if (draw <= 32) return BedRequestType::Pizza;
            return draw <= 65 ? BedRequestType::Sushi : BedRequestType::Beef;
        case BedType::Hotel: return BedRequestType::Sleep;
        default: return BedRequestType::None;
    }
}

SeatRequestType SeatRequestForDraw(int32_t draw) {
    if (draw < 1 || draw > 3) return SeatRequestType::None;
    // The cast relies on the members being numbered 1 to 3; renumbering them would change the
    // orders.
    return static_cast<SeatRequestType>(draw);
}

float StackStep(std::string_view kindName) {
    // Matches the whole name, so "Person_Virus" would fall through to 0.14.
    if (kindName == children::kPerson) return 0.19f;
    if (kindName == "Surgery") return 0.12f;
    if (kindName == "ToothBrush") return 0.08f;
    if (kindName == "Pliers") return 0.06f;
    return 0.14f;
}

bool StackEntryTurns(std::string_view kindName) { return kindName != children::kPerson; }

}  // namespace game
