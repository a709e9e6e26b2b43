/*
 * Draws a coloured ring on the floor for each station volume and updates it every frame from two
 * callbacks: one names the volume to mark now, the other tells whether the station waits for the
 * player. At start the catalogue is gathered and the Add functions turn its entries into rings,
 * whose callbacks hold handles and read the stations' live state. Each frame first collects the
 * kinds that open requests ask for, since the supply rings look them up, and then shows, moves,
 * sizes and tints each ring. Where a ring lies inside its volume is worked out the first time that
 * volume is marked and kept from then on.
 */
#include "game/autopilot/FloorRings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Volume.h"
#include "engine/render/MeshRenderer.h"
#include "game/areas/Block.h"
#include "game/autopilot/Catalog.h"
#include "game/autopilot/Survey.h"
#include "game/core/Kinds.h"
#include "game/core/Names.h"
#include "game/mining/Manufacture.h"
#include "game/mining/ServerRack.h"
#include "game/player/PlayerController.h"
#include "game/stations/Bed.h"
#include "game/stations/Clean.h"
#include "game/stations/Officer.h"
#include "game/stations/SittingTrigger.h"

namespace game {

namespace {

using ObjectRef = engine::Ref<engine::SceneObject>;
using autopilot::Survey;

constexpr float kDefaultBodyRadius = 0.3f;  // [m] when the player has no body volume
constexpr float kDiameterMargin = 0.1f;     // [m] added to the volume's narrower side

// A trigger volume the physics reports on now: active, with its volume enabled.
engine::SceneObject* Live(engine::SceneObject* o) {
    if (!o || !o->ActiveInHierarchy()) return nullptr;
    const auto* volume = o->GetComponent<engine::Volume>();
    return volume && volume->IsActiveAndEnabled() ? o : nullptr;
}

bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

ObjectRef Below(engine::SceneObject& o, std::string_view name) { return ObjectRef(Survey::FindBelow(&o, name)); }

// The carried kind counts only while the carry list has something in it; with empty hands
// carryType is ignored.
bool Holds(const PlayerController* player, PlayerCarryObjType kind) {
    return player && !player->listCarry.empty() && player->carryType == kind;
}

// A bed is open once its holder object is hidden and the bed object itself is shown; a missing
// holder counts as hidden, a missing bed as closed.
bool BedOpen(const Bed& bed) { return !Shown(bed.holder.Get()) && Shown(bed.bed.Get()); }

// The kinds that open requests ask for this frame: passports at desks, tools and
// dishes at beds and tables, fast food at seats.
std::vector<std::string> WantedKinds(const autopilot::Catalog& catalog) {
    // The same kind can be listed several times, once per request. That does no harm, as the list
    // is only searched for a match.
    std::vector<std::string> wanted;
    for (const auto& officer : catalog.officers)
        if (officer && Shown(&officer->Object()) && officer->isMissingPartport) wanted.emplace_back(TextOf(PlayerCarryObjType::Passport));
    for (const auto& bed : catalog.beds)
        if (bed && BedOpen(*bed) && bed->isFull && !bed->isMedicated && bed->requestType != BedRequestType::None)
            wanted.emplace_back(TextOf(bed->requestType));
    for (const auto& seat : catalog.seats)
        if (seat && Shown(&seat->Object()) && seat->isActive && seat->requestType != SeatRequestType::None)
            wanted.emplace_back(TextOf(seat->requestType));
    return wanted;
}

}  // namespace

engine::Color FloorRings::ColorOf(Kind kind) {
    switch (kind) {
        case Kind::Desk: return {0.18f, 0.50f, 1.00f, 1.0f};
        case Kind::Supply: return {1.00f, 0.48f, 0.00f, 1.0f};
        case Kind::Table: return {1.00f, 0.25f, 0.38f, 1.0f};
        case Kind::FirstAid: return {0.10f, 0.76f, 0.40f, 1.0f};
        case Kind::FastFood: return {0.85f, 0.27f, 0.94f, 1.0f};
        case Kind::Security: return {0.36f, 0.33f, 0.86f, 1.0f};
        case Kind::Clean: return {0.92f, 0.28f, 0.62f, 1.0f};  // against the teal cleaning pads
        case Kind::Bin: return {0.40f, 0.45f, 0.53f, 1.0f};
        case Kind::Hire: return {0.22f, 0.74f, 0.97f, 1.0f};
        case Kind::Server: return {0.55f, 0.36f, 0.96f, 1.0f};
        case Kind::Coins: return {0.96f, 0.76f, 0.00f, 1.0f};
    }
    return {};
}

// Constructor and destructor are defined here because the header only forward-declares Catalog,
// and the unique_ptr member needs the full type to delete it.
FloorRings::FloorRings() = default;
FloorRings::~FloorRings() = default;

void FloorRings::OnStart() { Build(); }

void FloorRings::OnFrame() {
    // Refreshed before the loop because the supply rings' waiting callbacks search this list;
    // doing it afterwards would make them answer from the previous frame's requests.
    wanted_ = catalog_ ? WantedKinds(*catalog_) : std::vector<std::string>{};
    const double now = GetScene().Time().time;
    for (Ring& ring : rings_) Show(ring, now);
}

// Compares addresses with what Show last stored, so a ring that is hidden matches nothing, and a
// bed's ring is found only under whichever of its two volumes it marks at the moment.
const FloorRings::Ring* FloorRings::RingAt(const engine::SceneObject& volume) const {
    for (const Ring& ring : rings_)
        if (ring.marked == &volume) return &ring;
    return nullptr;
}

// The catalogue has to exist before the Add functions run, as they all read it. They append to
// rings_ without clearing it, so a second call would double every ring.
void FloorRings::Build() {
    catalog_ = std::make_unique<autopilot::Catalog>(GetScene());
    AddDesks();
    AddStands();
    AddBeds();
    AddSeats();
    AddRoomsBinsAndHirePads();
    AddServerRoom();
}

PlayerController* FloorRings::Player() const { return PlayerController::In(GetScene()); }

void FloorRings::AddDesks() {
    for (const auto& officer : catalog_->officers) {
        const engine::Ref<Officer> o = officer;
        const ObjectRef volume = Below(officer->Object(), volumes::kOfficerTrigger);
        // The reference Add returns is good only until the next Add grows the vector, so the
        // visitor's spot is set in the same statement. The callbacks capture handles by value,
        // because the loop's own variables are gone by the time they run.
        Add(Kind::Desk, [volume] { return Live(volume.Get()); }, [o] { return o && o->isMissingPartport; }).visitorSpot =
            Below(officer->Object(), volumes::kReceptionTrigger);
    }
}

// A stand waits while a station asks for what it hands out and the hands hold none of it yet.
void FloorRings::AddStands() {
    for (const auto& [kind, stands] : catalog_->stands)
        for (const ObjectRef& stand : stands)
            Add(Kind::Supply, [stand] { return Live(stand.Get()); }, [this, kind = kind] {
                // Kinds are compared as text: requests come from separate enums for carried
                // things, beds and seats, while the catalogue keys its stands by string. A kind
                // whose text differs from the stand's key would never make that stand pulse.
                const PlayerController* p = Player();
                const bool inHand = p && !p->listCarry.empty() && TextOf(p->carryType) == kind;
                return !inHand && std::find(wanted_.begin(), wanted_.end(), kind) != wanted_.end();
            });
}

// One ring per bed, where the player goes next: where a visitor is laid down
// while the bed is free, where its request is served once it is taken.
void FloorRings::AddBeds() {
    for (const auto& bed : catalog_->beds) {
        if (bed->bedType == BedType::Hotel) continue;  // a stay runs by itself; its room's cleaning has a ring
        const engine::Ref<Bed> b = bed;
        const ObjectRef lay = Below(bed->Object(), volumes::kPut2BedTrigger);
        const ObjectRef serve = Below(bed->Object(), volumes::kMedicateTrigger);
        Add(bed->bedType == BedType::Restaurant ? Kind::Table : Kind::FirstAid,
            [b, lay, serve] {
                // The cast gives both returns of the lambda the same type; a bare nullptr would
                // clash with the SceneObject pointer returned below.
                if (!b || !BedOpen(*b)) return static_cast<engine::SceneObject*>(nullptr);
                // A taken bed marks its serving volume, a free one its laying volume. A bed
                // without a laying volume uses the serving one in both states.
                return Live(b->isFull || !lay ? serve.Get() : lay.Get());
            },
            [this, b] {
                if (!b) return false;
                // A full bed waits only while it has a request that is not served yet. A free bed
                // waits when the player carries someone or something that IsCorrectBed accepts for
                // this type, so empty hands leave it steady.
                if (b->isFull) return !b->isMedicated && b->requestType != BedRequestType::None;
                const PlayerController* p = Player();
                return p && !p->listCarry.empty() && p->IsCorrectBed(b->bedType);
            });
    }
}

void FloorRings::AddSeats() {
    for (const auto& seat : catalog_->seats) {
        const engine::Ref<SittingTrigger> s = seat;
        const ObjectRef volume = Below(seat->Object(), volumes::kSitTrigger);
        const auto live = [s, volume] { return s && Shown(&s->Object()) ? Live(volume.Get()) : nullptr; };
        // Visitors waiting to be carried to a free bed of their area.
        const auto carry = [s] { return s && s->isActive && s->block && !s->block->waitingBeds.empty(); };
        switch (seat->customerType) {
            case CustomerType::FastFood:
                Add(Kind::FastFood, live, [s] { return s && s->isActive && s->requestType != SeatRequestType::None; });
                break;
            case CustomerType::FirstAid: Add(Kind::FirstAid, live, carry); break;
            case CustomerType::Restaurant: Add(Kind::Table, live, carry); break;
            case CustomerType::Security:
                // The test runs the other way round from the other seats: this one waits while it
                // is not active and the player brings a security person to it.
                Add(Kind::Security, live,
                    [this, s] { return s && !s->isActive && Holds(Player(), PlayerCarryObjType::Person_Security); });
                break;
            default: break;  // lobby seats are for visitors only
        }
    }
}

void FloorRings::AddRoomsBinsAndHirePads() {
    for (const auto& clean : catalog_->cleans) {
        const engine::Ref<Clean> c = clean;
        Add(Kind::Clean, [c] { return c ? Live(&c->Object()) : nullptr; }, [c] { return c && !c->isMedicated; });
    }
    // Bins and hire pads are never waited on, so their rings stay steady whenever their volume is
    // live.
    for (const ObjectRef& bin : catalog_->bins) Add(Kind::Bin, [bin] { return Live(bin.Get()); }, [] { return false; });
    for (const ObjectRef& pad : catalog_->hirePads) Add(Kind::Hire, [pad] { return Live(pad.Get()); }, [] { return false; });
}

// The machine waits with a server ready for a rack with room; a rack waits for
// the server in the hands; its coin stack waits while it holds coins.
void FloorRings::AddServerRoom() {
    // Looks through the racks on each call, so a rack that is unlocked or filled during play
    // counts at once. A rack counts when its rack object is shown and it has room.
    const auto rackFree = [this] {
        return std::any_of(catalog_->racks.begin(), catalog_->racks.end(),
                           [](const auto& r) { return r && Shown(r->rack.Get()) && !r->IsFull(); });
    };
    for (const auto& maker : catalog_->makers) {
        const engine::Ref<Manufacture> m = maker;
        const ObjectRef volume = Below(maker->Object(), volumes::kServerOutTrigger);
        Add(Kind::Server, [m, volume] { return m && m->IsUnlocked() ? Live(volume.Get()) : nullptr; },
            [this, m, rackFree] {
                // Once the player holds a server the machine stops pulsing and the racks with room
                // start, which leads from one to the other.
                return m && m->HasServerReady() && rackFree() && !Holds(Player(), PlayerCarryObjType::Server);
            });
    }
    for (const auto& rack : catalog_->racks) {
        const engine::Ref<ServerRack> r = rack;
        const ObjectRef front = Below(rack->Object(), volumes::kRackTrigger);
        const ObjectRef coins = Below(rack->Object(), volumes::kCoinTrigger);
        // Shared by the rack's two rings: both hide while the rack object is not shown, whatever
        // the state of their own volumes.
        const auto open = [r](const ObjectRef& v) { return r && Shown(r->rack.Get()) ? Live(v.Get()) : nullptr; };
        Add(Kind::Server, [open, front] { return open(front); },
            [this, r] { return r && !r->IsFull() && Holds(Player(), PlayerCarryObjType::Server); });
        Add(Kind::Coins, [open, coins] { return open(coins); }, [r] { return r && !r->coinList.empty(); });
    }
}

// The ring object starts inactive and without a position; Show activates and places it once the
// volume callback returns something. The returned reference is invalidated by the next call, as
// push_back may move the vector's elements.
FloorRings::Ring& FloorRings::Add(Kind kind, std::function<engine::SceneObject*()> volume, std::function<bool()> waiting) {
    engine::SceneObject* drawn = GetScene().CreateObject("Ring", &Object());
    drawn->SetActive(false);
    drawn->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* renderer = drawn->AddComponent<engine::MeshRenderer>();
    renderer->primitive = engine::Primitive::Ring;
    renderer->shading = engine::Shading::Unlit;
    renderer->color = ColorOf(kind);
    rings_.push_back({kind, std::move(volume), std::move(waiting), drawn});
    return rings_.back();
}

void FloorRings::Show(Ring& ring, double now) {
    engine::SceneObject* drawn = ring.drawn.Get();
    // A ring whose drawn object is gone is treated as having no volume. The waiting callback is
    // asked only when there is a volume, and marked and state are updated before the early return,
    // so hidden rings report correctly too.
    engine::SceneObject* volume = drawn ? ring.volume() : nullptr;
    ring.marked = volume;
    ring.state = !volume ? State::Hidden : ring.waiting() ? State::Pulsing : State::Steady;
    if (drawn && drawn->ActiveSelf() != (volume != nullptr)) drawn->SetActive(volume != nullptr);
    if (!volume) return;
    const Spot& spot = SpotOf(*volume, ring.visitorSpot.Get());
    // A pulse eases out and back: wider and brighter at its top.
    const float pulse = ring.state == State::Pulsing
                            ? 0.5f - 0.5f * static_cast<float>(std::cos(glm::two_pi<double>() * now / kPulseSeconds))
                            : 0.0f;
    const float alpha = ring.state == State::Pulsing ? kPulseLowAlpha + (kPulseHighAlpha - kPulseLowAlpha) * pulse : kSteadyAlpha;
    const float width = spot.diameter * (1.0f + kPulseGrowth * pulse);
    const glm::vec3 parent = Object().LossyScale();
    drawn->SetPosition(volume->TransformPoint(spot.local) + glm::vec3(0.0f, kFloorLift, 0.0f));
    // Dividing by the parent's world scale cancels it, so the width holds in metres however the
    // owning object is scaled. That scale must not be zero on any axis.
    drawn->SetLocalScale(glm::vec3(width / parent.x, 1.0f / parent.y, width / parent.z));
    engine::Color color = ColorOf(ring.kind);
    color.a = alpha;
    if (auto* renderer = drawn->GetComponent<engine::MeshRenderer>()) renderer->SetColor(color);
}

// Where the player stands to be inside: the point the autopilot walks to (the
// volume's middle where it is walkable), on the volume's floor, found once. A
// desk's volume reaches over the counter to its visitor; the ring goes on the
// player's side, clear of the visitor's spot.
const FloorRings::Spot& FloorRings::SpotOf(engine::SceneObject& volume, const engine::SceneObject* visitorSpot) {
    // The centre is stored in the volume's own space, so a ring follows a volume that moves later.
    // The diameter is not measured again if the volume's scale changes.
    for (const Spot& spot : spots_)
        if (spot.volume.Get() == &volume) return spot;
    Spot spot;
    spot.volume = &volume;
    // Used without a null check: the volumes passed in come from the rings' callbacks, which go
    // through Live, and Live rejects objects that have no volume component.
    const auto* v = volume.GetComponent<engine::Volume>();
    const engine::VolumeShape shape = v->Shape();
    const bool box = shape.kind == engine::VolumeKind::Box;
    const glm::vec3 extent = box ? shape.size : glm::vec3(2.0f * shape.radius);
    // Lowers the shape's centre by half its height to reach the floor. This is in local units, as
    // TransformPoint applies the scale when the ring is drawn.
    spot.local = shape.center - glm::vec3(0.0f, box ? shape.size.y * 0.5f : shape.radius, 0.0f);
    const glm::vec3 scale = glm::abs(volume.LossyScale());
    // At scale 1 a box 1.2 by 3 gives 1.2 + 0.1 = 1.3 m; one 0.5 wide comes to 0.6 and is raised
    // to 1.0, and one 4 by 4 comes to 4.1 and is cut to 1.7.
    spot.diameter = std::clamp(std::min(extent.x * scale.x, extent.z * scale.z) + kDiameterMargin, kMinDiameter, kMaxDiameter);
    const PlayerController* player = PlayerController::In(GetScene());
    const auto* body = player ? player->Object().GetComponent<engine::CapsuleVolume>() : nullptr;
    const float radius = body ? body->radius : kDefaultBodyRadius;
    // Dereferences visitorSpot, so it may be called only when there is one; the condition below
    // tests for that first.
    const auto clear = [visitorSpot](glm::vec3 p) { return Survey::DistanceToVolume(*visitorSpot, p) >= kClearOfVisitor; };
    glm::vec3 entry;
    auto* nav = GetScene().FindSystem<engine::NavWorld>();
    // Tries for a point clear of the visitor first and then settles for any entry point. If both
    // fail, or there is no navigation, the ring stays at the volume's middle. Only x and z are
    // taken from the point found, which keeps the ring at the volume's floor height.
    if (nav && ((visitorSpot && Survey::EntryPoint(*nav, volume, radius, &entry, clear)) ||
                Survey::EntryPoint(*nav, volume, radius, &entry))) {
        const glm::vec3 local = volume.InverseTransformPoint(entry);
        spot.local.x = local.x;
        spot.local.z = local.z;
    }
    spots_.push_back(spot);
    return spots_.back();
}

}  // namespace game
