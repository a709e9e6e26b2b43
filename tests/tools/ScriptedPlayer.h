#pragma once

// A scripted player for the run tools. It plays as a person with the joystick
// would: it looks at what waits where (as the player sees it on screen), walks
// there along the navigation mesh by dragging the joystick, and lets the pads do
// the rest. It never calls a station. One errand at a time, most urgent first:
//
//   1. deliver the visitor in its hands (a patient to a free virus bed, a held
//      passenger to a free security seat, else drop it at a stand);
//   2. treat a patient on a virus bed,
//   3. carry a first-aid patient from its seat to a free virus bed,
//   4. serve a fast-food order, 5. clean a hotel room,
//   6. take a held passenger off a police gate,
//   7. bring a passport to a ticket desk whose passenger waits for one,
//   8. serve a restaurant table.
//
// Serving downstream first keeps the complex flowing: new passengers only come on
// once the player hands out their passports. Tables come last: seated guests wait
// without holding anyone up, and while every table is taken passengers go on to
// the first-aid room instead.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Volume.h"
#include "game/areas/Block.h"
#include "game/autopilot/Survey.h"
#include "game/core/Kinds.h"
#include "game/player/PlayerController.h"
#include "game/stations/Bed.h"
#include "game/stations/Clean.h"
#include "game/stations/Customer.h"
#include "game/stations/Officer.h"
#include "game/stations/SittingTrigger.h"
#include "game/stations/SpawnManager.h"
#include "tests/tools/HeadlessGame.h"
#include "tests/tools/SceneWalk.h"

namespace tools {

class ScriptedPlayer {
public:
    // Room kept from a spoiling volume: the joystick turns the body over a few
    // frames, so the walk strays a little from the planned line [m].
    static constexpr float kSpoilerMargin = 0.35f;

    explicit ScriptedPlayer(HeadlessGame& game) : game_(game) {
        if (auto* body = Player().Object().GetComponent<engine::CapsuleVolume>()) bodyRadius_ = body->radius;
        for (engine::SceneObject* o : AllObjects()) {
            if (!o->CompareTag("Trigger") || !o->GetComponent<engine::Volume>()) continue;
            const std::string& name = o->Name();
            if (o->FindChild("Objs") && name.size() > 7 && name.ends_with("Trigger"))
                stands_[name.substr(0, name.size() - 7)].push_back(o);
            if (name == "BinTrigger") bins_.push_back(o);
        }
    }

    /// Runs the most urgent errand, or waits half a second when nothing waits.
    void Errand() {
        if (DeliverCarriedVisitor() || TreatBeds(game::BedType::Virus) || CarryPatient() || ServeFastFood() ||
            CleanRoom() || EscortHeld() || BringPassport() || TreatBeds(game::BedType::Restaurant))
            return;
        game_.StepSeconds(0.5);
    }

    /// Errands done, by kind, for the report.
    std::map<std::string, int> done;
    /// Walks that did not get there in time.
    int walksFailed = 0;

private:
    game::PlayerController& Player() { return *game::PlayerController::In(game_.Scene()); }
    game::SpawnManager& Spawner() { return *game::SpawnManager::In(game_.Scene()); }
    engine::NavWorld& Nav() { return game_.Scene().GetSystem<engine::NavWorld>(); }
    glm::vec3 Here() { return Player().Object().Position(); }

    std::vector<engine::SceneObject*> AllObjects() { return testing_support::EveryObject(game_.Scene()); }

    // The first object named `name` at or below `root`.
    static engine::SceneObject* FindBelow(engine::SceneObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->Name() == name) return root;
        for (size_t i = 0; i < root->ChildCount(); ++i)
            if (engine::SceneObject* found = FindBelow(root->Child(i), name)) return found;
        return nullptr;
    }

    // --- walking ---------------------------------------------------------------------

    bool Inside(const engine::SceneObject& volume) {
        const auto* v = volume.GetComponent<engine::Volume>();
        return v && game::autopilot::Survey::DistanceToVolume(volume, Here()) < bodyRadius_ - game::autopilot::Survey::kOverlap;
    }

    // Volumes that would spoil what the hands hold on the way: stands of another
    // kind (they swap the stack) and bins (they empty it).
    std::vector<engine::SceneObject*> Spoilers(const std::string& keepKind) {
        std::vector<engine::SceneObject*> out;
        for (auto& [kind, stands] : stands_)
            if (kind != keepKind)
                for (engine::SceneObject* s : stands) out.push_back(s);
        if (!Player().listCarry.empty() && !Player().IsCarryingPerson())
            for (engine::SceneObject* b : bins_) out.push_back(b);
        return out;
    }

    bool Crosses(const std::vector<glm::vec3>& way, glm::vec3 from, const std::vector<engine::SceneObject*>& spoilers) {
        glm::vec3 a = from;
        for (glm::vec3 b : way) {
            const float length = glm::distance(a, b);
            for (float t = 0.0f; t <= length; t += 0.1f) {
                const glm::vec3 p = length > 0.0f ? a + (b - a) * (t / length) : a;
                for (engine::SceneObject* s : spoilers)
                    if (game::autopilot::Survey::DistanceToVolume(*s, p) < bodyRadius_ + kSpoilerMargin)
                        return true;
            }
            a = b;
        }
        return false;
    }

    // The mesh's way to `to`; when it runs over a spoiling volume, the shortest
    // clear way through one point around that volume instead.
    std::vector<glm::vec3> Plan(glm::vec3 to, const std::vector<engine::SceneObject*>& spoilers) {
        std::vector<glm::vec3> way;
        const glm::vec3 from = Here();
        Nav().FindPath(from, to, &way);
        if (!Crosses(way, from, spoilers)) return way;
        std::vector<glm::vec3> best;
        float bestLength = std::numeric_limits<float>::max();
        for (engine::SceneObject* s : spoilers) {
            if (!Crosses(way, from, {s})) continue;
            for (int i = 0; i < 12; ++i) {
                const float a = static_cast<float>(i) * 3.14159265f / 6.0f;
                glm::vec3 via;
                if (!Nav().NearestPoint(s->Position() + 1.6f * glm::vec3(std::cos(a), 0.0f, std::sin(a)), &via)) continue;
                std::vector<glm::vec3> first, second;
                Nav().FindPath(from, via, &first);
                Nav().FindPath(via, to, &second);
                if (Crosses(first, from, spoilers) || Crosses(second, via, spoilers)) continue;
                float length = 0.0f;
                glm::vec3 p = from;
                for (glm::vec3 q : first) length += glm::distance(p, q), p = q;
                for (glm::vec3 q : second) length += glm::distance(p, q), p = q;
                if (length >= bestLength) continue;
                bestLength = length;
                best = first;
                best.insert(best.end(), second.begin(), second.end());
            }
            break;
        }
        return best.empty() ? way : best;
    }

    // Walks along the mesh to `to` (re-planning each second, since standing
    // visitors come and go) until `arrived` holds; false after `maxSeconds`.
    template <class Arrived>
    bool WalkUntil(glm::vec3 to, const std::string& keepKind, Arrived arrived, double maxSeconds = 40.0) {
        const double until = game_.Time() + maxSeconds;
        while (game_.Time() < until) {
            const std::vector<glm::vec3> way = Plan(to, Spoilers(keepKind));
            const double replanAt = game_.Time() + 1.0;
            size_t next = 0;
            while (game_.Time() < replanAt) {
                if (arrived()) {
                    game_.Steer({0.0f, 0.0f});
                    game_.Step();
                    return true;
                }
                while (next < way.size() && glm::length(glm::vec2(way[next].x - Here().x, way[next].z - Here().z)) < 0.1f) ++next;
                const glm::vec3 aim = next < way.size() ? way[next] : to;
                const glm::vec2 gap(aim.x - Here().x, aim.z - Here().z);
                if (glm::length(gap) < 0.05f) break;  // at the end of the way and still not there
                game_.Steer(gap);
                game_.Step();
            }
        }
        game_.Steer({0.0f, 0.0f});
        game_.Step();
        ++walksFailed;
        return false;
    }

    // Walks into a trigger volume: to a mesh point inside it, else one from which the body overlaps it.
    bool WalkInto(const engine::SceneObject& volume, const std::string& keepKind) {
        if (Inside(volume)) StepOut(volume, keepKind);  // a pad reacts on the way in only
        // A spot inside the volume, else one the body reaches into, clear of every spoiling volume.
        const std::vector<engine::SceneObject*> spoilers = Spoilers(keepKind);
        const auto clear = [&](glm::vec3 p) { return !Crosses({p}, p, spoilers); };
        glm::vec3 at;
        if (!game::autopilot::Survey::EntryPointWithin(Nav(), volume, 0.0f, clear, &at) &&
            !game::autopilot::Survey::EntryPointWithin(Nav(), volume, bodyRadius_ - game::autopilot::Survey::kOverlap - 0.02f, clear, &at))
            at = volume.Position();
        return WalkUntil(at, keepKind, [&] { return Inside(volume) && clear(Here()); });
    }

    // Steps a little way out of a volume, away from its centre.
    void StepOut(const engine::SceneObject& volume, const std::string& keepKind) {
        glm::vec3 away = Here() - volume.Position();
        away.y = 0.0f;
        away = glm::length(away) > 0.01f ? glm::normalize(away) : glm::vec3(0.0f, 0.0f, -1.0f);
        glm::vec3 out;
        if (!Nav().NearestPoint(Here() + away * 1.2f, &out)) return;
        WalkUntil(out, keepKind, [&] { return !Inside(volume); }, 3.0);
    }

    // Stands still until `done` or `maxSeconds`.
    template <class Done>
    bool StandUntil(Done isDone, double maxSeconds) {
        const double until = game_.Time() + maxSeconds;
        while (game_.Time() < until) {
            if (isDone()) return true;
            game_.Step();
        }
        return isDone();
    }

    // --- hands -------------------------------------------------------------------------

    engine::SceneObject* Nearest(const std::vector<engine::SceneObject*>& objects) {
        engine::SceneObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (engine::SceneObject* o : objects) {
            const float d = glm::distance(o->Position(), Here());
            if (d < bestDistance) bestDistance = d, best = o;
        }
        return best;
    }

    // Fills the hands with `kind` at the nearest stand of it; true once holding some.
    bool Fetch(const std::string& kind) {
        game::PlayerController& p = Player();
        if (!p.listCarry.empty() && TextOf(p.carryType) == kind) return true;
        auto found = stands_.find(kind);
        if (found == stands_.end()) return false;
        engine::SceneObject* stand = Nearest(found->second);
        // Stands stand in rows along the walls, their piles behind: in and out
        // through the front, as a player steps back from a counter.
        glm::vec3 front;
        const glm::vec3 wanted = stand->TransformPoint({0.0f, 0.0f, -1.6f});
        const bool hasFront = Nav().NearestPoint(wanted, &front) && glm::distance(front, wanted) < 0.3f;
        const auto atFront = [&] { return glm::length(glm::vec2(front.x - Here().x, front.z - Here().z)) < 0.15f; };
        if (hasFront) WalkUntil(front, "", atFront, 30.0);
        if (!WalkInto(*stand, kind)) return false;
        StandUntil([&] { return !p.listCarry.empty() && TextOf(p.carryType) == kind && !p.isGetObjects; }, 3.0);
        if (hasFront) WalkUntil(front, kind, atFront, 5.0);
        return !p.listCarry.empty() && TextOf(p.carryType) == kind;
    }

    // Empties hands that hold items, at the nearest bin.
    bool EmptyHands() {
        game::PlayerController& p = Player();
        if (p.listCarry.empty()) return true;
        if (p.IsCarryingPerson()) return false;
        engine::SceneObject* bin = Nearest(bins_);
        if (!bin || !WalkInto(*bin, "")) return false;
        return StandUntil([&] { return p.listCarry.empty(); }, 5.0);
    }

    // --- errands -----------------------------------------------------------------------

    bool DeliverCarriedVisitor() {
        game::PlayerController& p = Player();
        if (p.listCarry.empty() || !p.IsCarryingPerson()) return false;
        const size_t carried = p.listCarry.size();
        engine::SceneObject* target = nullptr;
        if (p.carryType == game::PlayerCarryObjType::Person_Virus) {
            game::Block* ward = Spawner().firstAidBlock.Get();
            if (ward && !ward->waitingBeds.empty())
                target = FindBelow(ward->waitingBeds[0]->bed.Get(), "Put2BedTrigger");
        } else {
            for (game::SittingTrigger* seat : All<game::SittingTrigger>(game_.Scene()))
                if (seat->customerType == game::CustomerType::Security && !seat->isActive)
                    target = FindBelow(&seat->Object(), "SitTrigger");
        }
        if (target) {
            WalkInto(*target, TextOf(p.carryType));
            StandUntil([&] { return p.listCarry.size() < carried; }, 1.0);
            ++done[p.listCarry.size() < carried ? "visitor delivered" : "visitor delivery missed"];
            return true;
        }
        // Nowhere to set it down: the next stand takes it off the hands.
        Fetch("Passport");
        ++done["visitor dropped at a stand"];
        return true;
    }

    bool TreatBeds(game::BedType type) {
        game::Bed* best = nullptr;
        for (game::Bed* bed : All<game::Bed>(game_.Scene()))
            if (bed->bedType == type && bed->isFull && !bed->isMedicated && bed->requestType != game::BedRequestType::None &&
                (!best || glm::distance(bed->Object().Position(), Here()) < glm::distance(best->Object().Position(), Here())))
                best = bed;
        if (!best) return false;
        const std::string kind(TextOf(best->requestType));
        if (!Fetch(kind)) return true;
        engine::SceneObject* service = FindBelow(best->bed.Get(), "MedicateTrigger");
        if (!service || !WalkInto(*service, kind)) return true;
        const bool served = StandUntil([&] { return best->isMedicated || !best->isFull; }, 4.0);
        if (!served && std::getenv("SCRIPTED_PLAYER_TRACE"))
            std::fprintf(stderr, "missed %s: carrying %zu %s, inside %d, at %.2f %.2f, service at %.2f %.2f, medicating %d\n",
                         best->dataKey.c_str(), Player().listCarry.size(), TextOf(Player().carryType).c_str(), Inside(*service),
                         Here().x, Here().z, service->Position().x, service->Position().z, best->isMedicating);
        ++done[std::string(type == game::BedType::Virus ? "patient treated" : "table served") + (served ? "" : " (missed)")];
        return true;
    }

    bool ServeFastFood() {
        for (game::SittingTrigger* seat : All<game::SittingTrigger>(game_.Scene())) {
            if (seat->customerType != game::CustomerType::FastFood || !seat->isActive ||
                seat->requestType == game::SeatRequestType::None)
                continue;
            const std::string kind(TextOf(seat->requestType));
            if (!Fetch(kind)) return true;
            if (!seat->isActive) return true;  // the guest left meanwhile
            WalkInto(*FindBelow(&seat->Object(), "SitTrigger"), kind);
            ++done[StandUntil([&] { return !seat->isActive; }, 1.0) ? "fast food served" : "fast food missed"];
            return true;
        }
        return false;
    }

    bool CleanRoom() {
        for (game::Clean* clean : All<game::Clean>(game_.Scene())) {
            if (clean->isMedicated) continue;
            EmptyHands();
            if (!WalkInto(clean->Object(), "")) return true;
            engine::SceneObject& station = clean->Object();
            ++done[StandUntil([&] { return !station.ActiveInHierarchy() || clean->isMedicated; }, 20.0) ? "room cleaned"
                                                                                                           : "room missed"];
            return true;
        }
        return false;
    }

    bool CarryPatient() {
        game::Block* ward = Spawner().firstAidBlock.Get();
        if (!ward || ward->waitingBeds.empty()) return false;
        for (game::SittingTrigger* seat : All<game::SittingTrigger>(game_.Scene())) {
            if (seat->customerType != game::CustomerType::FirstAid || !seat->isActive) continue;
            if (!EmptyHands()) return true;
            WalkInto(*FindBelow(&seat->Object(), "SitTrigger"), "");
            StandUntil([this] { return Player().IsCarryingPerson(); }, 1.0);
            ++done[Player().IsCarryingPerson() ? "patient taken off a seat" : "patient missed"];
            return true;
        }
        return false;
    }

    bool EscortHeld() {
        for (game::Customer* visitor : All<game::Customer>(game_.Scene())) {
            if (visitor->status != game::Customer::kSecurityIssue) continue;
            if (!EmptyHands()) return true;
            engine::SceneObject& body = visitor->Object();
            const engine::Ref<game::Customer> held = visitor;
            WalkUntil(body.Position(), "", [&] { return !held || !body.ActiveSelf() || Player().IsCarryingPerson(); }, 20.0);
            ++done[Player().IsCarryingPerson() ? "held passenger taken" : "held passenger missed"];
            return true;
        }
        return false;
    }

    bool BringPassport() {
        game::Officer* waiting = nullptr;
        for (game::Officer* officer : All<game::Officer>(game_.Scene()))
            if (officer->isMissingPartport) waiting = officer;
        if (!waiting) return false;
        if (!Fetch("Passport")) return true;
        engine::SceneObject* service = FindBelow(&waiting->Object(), "OfficerTrigger");
        if (!service) return false;
        WalkInto(*service, "Passport");
        ++done[StandUntil([&] { return !waiting->isMissingPartport; }, 1.0) ? "passport delivered" : "passport missed"];
        return true;
    }

    template <class E>
    static std::string TextOf(E kind) {
        return std::string(game::TextOf(kind));
    }

    HeadlessGame& game_;
    float bodyRadius_ = 0.3f;
    std::map<std::string, std::vector<engine::SceneObject*>> stands_;  // pick-up volumes by the kind they hand out
    std::vector<engine::SceneObject*> bins_;
};

}  // namespace tools
