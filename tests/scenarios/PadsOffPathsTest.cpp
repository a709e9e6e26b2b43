// The authored complex, checked for price pads in the way: the player walks the
// navigation mesh's paths between the volumes it serves (desks, beds, seats,
// stands, bins, the server room's pads, hire pads) and the doors of their area,
// and a locked pad lying on such a path drains cash by accident. Checked with the
// shipped starting locks and with every lock open (then every pad counts, as each
// may still be locked while the others are open, except on the way to its own
// station). A failure names the pad and the two ends of the path.
#include <algorithm>
#include <cctype>
#include <utility>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Volume.h"
#include "game/areas/Block.h"
#include "game/areas/LockPattern.h"
#include "game/areas/ObjectLock.h"
#include "game/autopilot/Survey.h"
#include "game/player/PlayerController.h"
#include "game/stations/Bed.h"
#include "tests/scenarios/GameScene.h"
#include "tests/scenarios/SceneEdit.h"
#include "tests/tools/SceneWalk.h"

namespace {

using game::autopilot::Survey;
using scenario::GameScene;

constexpr int kSettleFrames = 5;       // frames for the mesh to take in what an unlock switched on
constexpr float kStep = 0.1f;          // path sampling [m]
constexpr float kWiggle = 0.05f;       // a thumb on the joystick strays this far off the planned path [m]

// The volumes the player walks into to serve, besides the supply stands; hire
// pads are left out: the player calls at them now and then, not between services.
const std::set<std::string> kServed = {"OfficerTrigger", "Put2BedTrigger", "MedicateTrigger", "SitTrigger",
                                       "CleanTrigger",   "BinTrigger",     "ServerOutTrigger", "RackTrigger",
                                       "CoinTrigger"};

// Openings in the walls between areas and halls (see the floor plan in content/README.md).
// The ticket counter lies open to the concourse, so the concourse's doors are its
// doors too; the plaza doors are left out: nothing the player serves is outside.
struct Door {
    const char* name;
    glm::vec3 at;
    std::vector<std::string> joins;  // area object names, or "Corridor" for the hotel corridor
};
const std::vector<Door>& Doors() {
    static const std::vector<Door> doors = {
        {"counter-immigration door", {-7, 0, -6}, {"TicketCounter", "Immigration"}},
        {"counter-lobby door", {7, 0, -6}, {"TicketCounter", "CheckinLobby"}},
        {"concourse-immigration door", {-7, 0, 7.75f}, {"TicketCounter", "Immigration"}},
        {"concourse-lobby door", {7, 0, 7.75f}, {"TicketCounter", "CheckinLobby"}},
        {"concourse-firstaid door", {0, 0, 13}, {"TicketCounter", "FirstAid"}},
        {"immigration-restaurant door", {-14, 0, 13}, {"Immigration", "Restaurant"}},
        {"lobby-serverroom door", {14, 0, 13}, {"CheckinLobby", "ServerRoom"}},
        {"restaurant-firstaid door", {-6, 0, 17.5f}, {"Restaurant", "FirstAid"}},
        {"firstaid-serverroom door", {6, 0, 17.5f}, {"FirstAid", "ServerRoom"}},
        {"restaurant-corridor door", {-7.4f, 0, 22}, {"Restaurant", "Corridor"}},
        {"serverroom-corridor door", {7.4f, 0, 22}, {"ServerRoom", "Corridor"}},
        {"Room1 door", {-15, 0, 25}, {"Room1", "Corridor"}},
        {"Room2 door", {-9, 0, 25}, {"Room2", "Corridor"}},
        {"Room3 door", {-3, 0, 25}, {"Room3", "Corridor"}},
        {"Room4 door", {3, 0, 25}, {"Room4", "Corridor"}},
        {"Room5 door", {9, 0, 25}, {"Room5", "Corridor"}},
        {"Room6 door", {15, 0, 25}, {"Room6", "Corridor"}},
    };
    return doors;
}

bool IsTemplate(const engine::SceneObject& o) {
    for (const engine::SceneObject* a = &o; a; a = a->Parent())
        if (a->Name() == "Spawner" || (a->Name() == "Holder" && a->Parent() && a->Parent()->Name() == "Player"))
            return true;
    return false;
}

bool IsPad(const engine::SceneObject& o) {
    return (o.Name() == "ObjectTrigger" || o.Name() == "BedHolderTrigger") && o.GetComponent<engine::Volume>() &&
           !IsTemplate(o);
}

bool IsServed(const engine::SceneObject& o) {
    if (!o.CompareTag("Trigger") || !o.GetComponent<engine::Volume>() || IsTemplate(o)) return false;
    return kServed.count(o.Name()) > 0 || o.FindChild("Objs") != nullptr;
}

// The object whose unlocking hides the pad: what lies below it is reached only once the pad is gone.
const engine::SceneObject* LockOf(const engine::SceneObject& pad) {
    if (const auto* lock = pad.GetComponentInParent<game::ObjectLock>()) return &lock->Object();
    if (const auto* bed = pad.GetComponentInParent<game::Bed>()) return &bed->Object();
    return nullptr;
}

// A name's stem and trailing number ("Table3": "Table", 3); -1 without one.
std::pair<std::string, int> Numbered(const std::string& name) {
    size_t cut = name.size();
    while (cut > 0 && std::isdigit(static_cast<unsigned char>(name[cut - 1]))) --cut;
    if (cut == name.size()) return {name, -1};
    return {name.substr(0, cut), std::stoi(name.substr(cut))};
}

// What opens only once the pad is paid: its own lock, and the numbered siblings
// after it (an area's tables, desks, gates and racks open in number order, their prices rising).
std::vector<const engine::SceneObject*> OpenLater(const engine::SceneObject& pad) {
    const engine::SceneObject* lock = LockOf(pad);
    if (!lock) return {};
    std::vector<const engine::SceneObject*> out = {lock};
    const auto [stem, number] = Numbered(lock->Name());
    if (number < 0 || !lock->Parent()) return out;
    for (size_t i = 0; i < lock->Parent()->ChildCount(); ++i) {
        const engine::SceneObject* sibling = lock->Parent()->Child(i);
        const auto [otherStem, otherNumber] = Numbered(sibling->Name());
        if (otherStem == stem && otherNumber > number) out.push_back(sibling);
    }
    return out;
}

bool Below(const engine::SceneObject& o, const engine::SceneObject* root) {
    for (const engine::SceneObject* a = &o; a; a = a->Parent())
        if (a == root) return true;
    return false;
}

std::string Short(const engine::SceneObject& o) { return o.Path(); }

struct End {
    std::string name;
    glm::vec3 at;
    std::vector<std::string> places;
    const engine::SceneObject* object = nullptr;  // null for doors
};

class PathCheck {
public:
    explicit PathCheck(GameScene& game) : game_(game), nav_(game.Scene().GetSystem<engine::NavWorld>()) {
        if (auto* body = game.Player().Object().GetComponent<engine::CapsuleVolume>()) bodyRadius_ = body->radius;
    }

    // Every pad shown now, and every one that shows as the locks open, wave by wave.
    void OpenEverything() {
        for (int wave = 0; wave < 10; ++wave) {
            std::vector<game::ObjectLock*> locks;
            std::vector<game::Bed*> beds;
            for (engine::SceneObject* o : testing_support::EveryObject(game_.Scene())) {
                if (!o->ActiveInHierarchy()) continue;
                if (IsPad(*o) && std::find(pads_.begin(), pads_.end(), o) == pads_.end()) pads_.push_back(o);
                if (auto* lock = o->GetComponent<game::ObjectLock>(); lock && !lock->IsUnlock()) locks.push_back(lock);
                if (auto* bed = o->GetComponent<game::Bed>(); bed && bed->bed && !bed->bed->ActiveSelf()) beds.push_back(bed);
            }
            if (locks.empty() && beds.empty()) return;
            for (game::ObjectLock* lock : locks) lock->Unlock();
            for (game::Bed* bed : beds) {
                bed->ShowUnlocked();
                bed->AddBedToWaitingBeds();
            }
            game_.Step(kSettleFrames);
        }
        ADD_FAILURE() << "locks keep appearing after ten waves of unlocking";
    }

    // The pads shown now (the shipped starting locks).
    void TakeShownPads() {
        for (engine::SceneObject* o : testing_support::EveryObject(game_.Scene()))
            if (o->ActiveInHierarchy() && IsPad(*o)) pads_.push_back(o);
    }

    // Walks every path between two ends that share an area or hall; a fault per pad and path.
    void CheckPaths() {
        const std::vector<End> ends = Ends();
        for (size_t i = 0; i < ends.size(); ++i)
            for (size_t j = i + 1; j < ends.size(); ++j)
                if (Paired(ends[i], ends[j])) CheckPath(ends[i], ends[j]);
    }

    std::vector<std::string> faults;
    size_t paths = 0;
private:
    std::vector<End> Ends() {
        std::vector<End> out;
        for (engine::SceneObject* o : testing_support::EveryObject(game_.Scene())) {
            if (!o->ActiveInHierarchy() || !IsServed(*o)) continue;
            const game::Block* area = game::OwningBlock(*o);
            glm::vec3 at;
            if (!area || !EndAt(*o, &at)) continue;  // ComplexReach names those
            out.push_back({Short(*o), at, {area->Object().Name()}, o});
        }
        for (const Door& door : Doors()) {
            glm::vec3 at;
            if (nav_.NearestPoint(door.at, &at)) out.push_back({door.name, at, door.joins, nullptr});
        }
        return out;
    }

    // Where the player stands to be in the volume: passports go over a desk from the
    // clerk's side (the visitors' side is their queue); elsewhere the survey's entry point.
    bool EndAt(const engine::SceneObject& volume, glm::vec3* at) {
        if (volume.Name() == "OfficerTrigger" && volume.Parent())
            if (const engine::SceneObject* clerk = volume.Parent()->FindChild("Clerk")) return nav_.NearestPoint(clerk->Position(), at);
        return Survey::EntryPoint(nav_, volume, bodyRadius_, at);
    }

    static bool IsBin(const End& e) { return e.object && e.object->Name() == "BinTrigger"; }

    // Ends in one area or hall; a bin takes what no station wanted, on the way from a stand or station, not from a door.
    static bool Paired(const End& a, const End& b) {
        if ((IsBin(a) && !b.object) || (IsBin(b) && !a.object)) return false;
        if (!a.object && !b.object) return InHall(a, b);
        return Share(a, b);
    }

    // Two doors pair only across a hall (the concourse with the ticket counter, the
    // hotel corridor): through an area the player picks its own way between the stations.
    static bool InHall(const End& a, const End& b) {
        for (const char* hall : {"TicketCounter", "Corridor"})
            if (std::find(a.places.begin(), a.places.end(), hall) != a.places.end() &&
                std::find(b.places.begin(), b.places.end(), hall) != b.places.end())
                return true;
        return false;
    }

    static bool Share(const End& a, const End& b) {
        for (const std::string& p : a.places)
            if (std::find(b.places.begin(), b.places.end(), p) != b.places.end()) return true;
        return false;
    }

    // The planned way (the mesh's shortest path) and the direct one each way: a
    // thumb pushes straight at the target, slides along what is in the way and
    // only plans around it once it stops getting nearer.
    void CheckPath(const End& a, const End& b) {
        std::vector<glm::vec3> planned;
        if (!nav_.FindPath(a.at, b.at, &planned) || planned.empty()) return;  // ComplexReach names the unreachable
        ++paths;
        planned.insert(planned.begin(), a.at);
        for (const std::vector<glm::vec3>& way : {planned, DirectWalk(a.at, b.at), DirectWalk(b.at, a.at)})
            CheckWay(a, b, way);
    }

    std::vector<glm::vec3> DirectWalk(glm::vec3 from, glm::vec3 to) {
        constexpr float kStride = 0.1f;     // one step [m]
        constexpr float kHeadway = 0.02f;   // nearer by less than this is no headway [m]
        constexpr int kStallSteps = 8;
        std::vector<glm::vec3> way = {from};
        glm::vec3 at = from;
        float best = Flat(to - at);
        for (int step = 0, stalled = 0; step < 2000 && best > kStride; ++step) {
            glm::vec3 ahead = to - at;
            ahead.y = 0.0f;
            at = nav_.MoveAlongSurface(at, at + glm::normalize(ahead) * kStride);
            way.push_back(at);
            const float left = Flat(to - at);
            stalled = left < best - kHeadway ? 0 : stalled + 1;
            best = std::min(best, left);
            if (stalled < kStallSteps) continue;
            std::vector<glm::vec3> rest;
            nav_.FindPath(at, to, &rest);
            way.insert(way.end(), rest.begin(), rest.end());
            return way;
        }
        way.push_back(to);
        return way;
    }

    static float Flat(glm::vec3 v) { return glm::length(glm::vec2(v.x, v.z)); }

    void CheckWay(const End& a, const End& b, const std::vector<glm::vec3>& corners) {
        for (engine::SceneObject* pad : pads_) {
            const std::vector<const engine::SceneObject*> later = OpenLater(*pad);
            const auto opensLater = [&](const engine::SceneObject* end) {
                return end && std::any_of(later.begin(), later.end(), [&](const engine::SceneObject* l) { return Below(*end, l); });
            };
            if (opensLater(a.object) || opensLater(b.object)) continue;
            if (!OnPath(*pad, corners)) continue;
            const std::string fault = Short(*pad) + " lies on the way between " + a.name + " and " + b.name;
            if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
        }
    }

    bool OnPath(const engine::SceneObject& pad, const std::vector<glm::vec3>& corners) const {
        for (size_t k = 0; k + 1 < corners.size(); ++k) {
            const glm::vec3 from = corners[k], to = corners[k + 1];
            const float length = glm::length(to - from);
            const int steps = std::max(1, static_cast<int>(length / kStep));
            for (int s = 0; s <= steps; ++s) {
                const glm::vec3 p = from + (to - from) * (static_cast<float>(s) / static_cast<float>(steps));
                if (Survey::DistanceToVolume(pad, p) < bodyRadius_ + kWiggle) return true;
            }
        }
        return false;
    }

    GameScene& game_;
    engine::NavWorld& nav_;
    float bodyRadius_ = 0.3f;
    std::vector<engine::SceneObject*> pads_;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

std::vector<std::string> FaultsOf(GameScene& game, bool openEverything, size_t* paths = nullptr) {
    game.Step();
    PathCheck check(game);
    if (openEverything)
        check.OpenEverything();
    else
        check.TakeShownPads();
    check.CheckPaths();
    if (paths) *paths = check.paths;
    return check.faults;
}

TEST(PadsOffPaths, NoLockedPadLiesOnAWayThePlayerWalksWithTheStartingLocks) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    size_t paths = 0;
    const std::vector<std::string> faults = FaultsOf(game, false, &paths);
    EXPECT_GT(paths, 40u) << "too few paths walked: the served volumes or doors were not found";
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(PadsOffPaths, NoPadLiesOnAWayThePlayerWalksWithEveryLockOpen) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    size_t paths = 0;
    const std::vector<std::string> faults = FaultsOf(game, true, &paths);
    EXPECT_GT(paths, 200u) << "too few paths walked: the served volumes or doors were not found";
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

}  // namespace

namespace {


// The first minutes' complaints, put back: the second desk's pad between the first desk
// and the passport stand, a lobby bench's pad in front of the sofas.
TEST(PadsOffPaths, NamesAPadPutBackOnTheWay) {
    struct Case {
        const char* name;
        std::vector<std::string> path;
        nlohmann::json position;
        std::string expected;  // the start of a fault that must be listed
    };
    const Case cases[] = {
        {"desk2", {"TicketCounter", "Desk2", "Holder"}, {0, 0, 2.25},
         "TicketCounter/Desk2/Holder/ObjectTrigger lies on the way between TicketCounter/PassportTrigger and "
         "TicketCounter/Officer1/OfficerTrigger"},
        {"bench3", {"CheckinLobby", "Bench3", "Holder"}, {0, 0, -1.6}, "CheckinLobby/Bench3/Holder/ObjectTrigger lies on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = scenario::EditedGameSceneCopy("pads_", c.name, c.path, c.position);
        ASSERT_FALSE(file.empty());
        GameScene game(file);
        ASSERT_TRUE(game.Load());
        const std::vector<std::string> faults = FaultsOf(game, false);
        const bool named = std::any_of(faults.begin(), faults.end(),
                                       [&](const std::string& f) { return f.rfind(c.expected, 0) == 0; });
        EXPECT_TRUE(named) << c.expected << "... not among:" << Joined(faults);
    }
}

}  // namespace
