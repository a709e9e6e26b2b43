// The authored complex, checked on its navigation mesh: with every lock opened in
// the order a player opens them, every station's approach point, every exit and
// every volume someone must walk into can be reached from the visitors' spawn
// point and from the player's start, and each such volume can be entered by the
// player's body. A failure names each unreachable object by its path.
#include <algorithm>
#include <cmath>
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
#include "game/areas/ObjectLock.h"
#include "game/autopilot/Survey.h"
#include "game/player/PlayerController.h"
#include "game/stations/Bed.h"
#include "tests/scenarios/GameScene.h"
#include "tests/scenarios/SceneEdit.h"
#include "tests/tools/SceneWalk.h"

namespace {

using scenario::GameScene;

constexpr float kPointSlack = 0.3f;  // an approach point this far off the mesh is still walked onto [m]
constexpr int kSettleFrames = 5;     // frames for the mesh to take in what an unlock switched on

// Volumes the player (or a visitor) has to walk into to play.
const std::set<std::string> kEnteredVolumes = {
    "BinTrigger",     "Put2BedTrigger", "MedicateTrigger",  "SitTrigger",      "OfficerTrigger",
    "CleanTrigger",   "ObjectTrigger",  "BedHolderTrigger", "UIHireTrigger",   "ReceptionTrigger",
    "SecurityTrigger", "ExitTrigger"};

bool IsEnteredVolume(const engine::SceneObject& o) {
    if (!o.CompareTag("Trigger") || !o.GetComponent<engine::Volume>()) return false;
    return kEnteredVolumes.count(o.Name()) > 0 || o.FindChild("Objs") != nullptr;
}

bool HiddenForGood(const engine::SceneObject& o) {
    // Templates (the spawner's visitors, the player's carried kinds) are copied, never walked to.
    for (const engine::SceneObject* a = &o; a; a = a->Parent())
        if (a->Name() == "Spawner" || a->Name() == "Holder") return true;
    return false;
}

class ReachCheck {
public:
    explicit ReachCheck(GameScene& game)
        : game_(game), nav_(game.Scene().GetSystem<engine::NavWorld>()) {
        game::PlayerController& player = *game::PlayerController::In(game.Scene());
        starts_ = {game.Scene().Find("/Spawner")->Position(), player.Object().Position()};
        if (auto* body = player.Object().GetComponent<engine::CapsuleVolume>()) bodyRadius_ = body->radius;
    }

    // Opens the locks a wave at a time, as a player finds them, checking each wave's pads first.
    void OpenEverything() {
        for (int wave = 0; wave < 10; ++wave) {
            std::vector<game::ObjectLock*> locks;
            std::vector<game::Bed*> beds;
            for (engine::SceneObject* o : testing_support::EveryObject(game_.Scene())) {
                if (!o->ActiveInHierarchy()) continue;
                if (auto* lock = o->GetComponent<game::ObjectLock>(); lock && !lock->IsUnlock()) locks.push_back(lock);
                if (auto* bed = o->GetComponent<game::Bed>(); bed && bed->bed && !bed->bed->ActiveSelf()) beds.push_back(bed);
            }
            if (locks.empty() && beds.empty()) return;
            for (engine::SceneObject* o : testing_support::EveryObject(game_.Scene()))
                if (o->ActiveInHierarchy() && (o->Name() == "ObjectTrigger" || o->Name() == "BedHolderTrigger"))
                    CheckVolume(*o);
            for (game::ObjectLock* lock : locks) lock->Unlock();
            for (game::Bed* bed : beds) {
                bed->ShowUnlocked();
                bed->AddBedToWaitingBeds();
            }
            game_.Step(kSettleFrames);
        }
        ADD_FAILURE() << "locks keep appearing after ten waves of unlocking";
    }

    // Every approach point, exit and entered volume on the opened complex; pads were checked as they showed.
    void CheckEverythingElse() {
        for (engine::SceneObject* o : testing_support::EveryObject(game_.Scene())) {
            if (HiddenForGood(*o)) continue;
            if (o->Name() == "AI target") CheckPoint(*o, o->Position());
            if (auto* bed = o->GetComponent<game::Bed>(); bed && bed->aiTarget) CheckPoint(*bed->aiTarget, bed->aiTarget->Position());
            if (o->Name() == "ObjectTrigger" || o->Name() == "BedHolderTrigger") continue;
            if (IsEnteredVolume(*o)) CheckVolume(*o);
        }
    }

    std::vector<std::string> faults;

private:
    bool ReachableFromBothStarts(glm::vec3 onMesh) {
        return std::all_of(starts_.begin(), starts_.end(), [&](glm::vec3 s) { return nav_.IsReachable(s, onMesh); });
    }

    void CheckPoint(const engine::SceneObject& o, glm::vec3 at) {
        if (!checked_.insert(&o).second) return;
        glm::vec3 onMesh;
        if (!nav_.NearestPoint(at, &onMesh)) return Fault(o, "no mesh");
        const float off = glm::length(glm::vec2(onMesh.x - at.x, onMesh.z - at.z));
        if (off > kPointSlack) return Fault(o, "point " + Metres(off) + " m off the walkable floor");
        if (!ReachableFromBothStarts(onMesh)) Fault(o, "point not reachable from the spawn point and the player's start");
    }

    // Enterable when some reachable mesh point puts the body over the volume.
    void CheckVolume(engine::SceneObject& o) {
        if (!o.GetComponent<engine::Volume>() || !checked_.insert(&o).second) return;
        glm::vec3 at;
        bool anyOverlap = false;
        if (game::autopilot::Survey::EntryPointWithin(
                nav_, o, bodyRadius_ - game::autopilot::Survey::kOverlap,
                [&](glm::vec3 p) { return ReachableFromBothStarts(p); }, &at, &anyOverlap))
            return;
        Fault(o, anyOverlap ? "volume not reachable from the spawn point and the player's start"
                            : "volume out of the player's reach on the walkable floor");
    }

    void Fault(const engine::SceneObject& o, const std::string& why) { faults.push_back(o.Path() + ": " + why); }

    static std::string Metres(float m) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", m);
        return text;
    }

    GameScene& game_;
    engine::NavWorld& nav_;
    std::vector<glm::vec3> starts_;
    float bodyRadius_ = 0.3f;
    std::set<const engine::SceneObject*> checked_;
};

std::vector<std::string> FaultsOf(GameScene& game) {
    game.Step();
    ReachCheck check(game);
    check.OpenEverything();
    check.CheckEverythingElse();
    return check.faults;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}


TEST(ComplexReach, EveryStationPadVolumeAndExitOfTheGameSceneIsReachable) {
    GameScene game;
    ASSERT_TRUE(game.Load());
    const std::vector<std::string> faults = FaultsOf(game);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(ComplexReach, NamesTheClinicOutsideTheBuildingAndTheBenchInFrontOfRoom3) {
    struct Case {
        const char* name;
        std::vector<std::string> path;
        nlohmann::json position;
        std::vector<std::string> expected;  // paths that must be named
    };
    const Case cases[] = {
        {"clinic", {"FirstAid", "Ward", "Clinic"}, {0, 0, 17.5},
         {"FirstAid/Ward/Clinic/VirusBed1/Model/Put2BedTrigger", "FirstAid/Ward/Clinic/VirusBed1/Model/MedicateTrigger",
          "FirstAid/Ward/Clinic/WaitBench/Seats/Seat1/SitTrigger"}},
        {"bench", {"Hotel", "Bench"}, {-3.5, 0, 0.8}, {"Room3/Bed/Model/AI target", "Room3/CleanTrigger"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = scenario::EditedGameSceneCopy("game_", c.name, c.path, c.position);
        ASSERT_FALSE(file.empty());
        GameScene game(file);
        ASSERT_TRUE(game.Load()) << (game.Scenes().Errors().empty() ? "" : game.Scenes().Errors().front());
        const std::vector<std::string> faults = FaultsOf(game);
        for (const std::string& path : c.expected) {
            const bool named = std::any_of(faults.begin(), faults.end(),
                                           [&](const std::string& f) { return f.rfind(path + ":", 0) == 0; });
            EXPECT_TRUE(named) << path << " not named among:" << Joined(faults);
        }
    }
}

}  // namespace
