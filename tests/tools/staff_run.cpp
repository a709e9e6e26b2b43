// Runs the game scene headless from a prepared save with every area open and
// every area's staff hired, and prints one JSON line: per staff kind the
// services done and the longest time one of them stood idle while its area had
// more open work than busy staff; and the longest time a staff member shared its
// spot with another character; and msPerFrameLogic, the mean cost of a scene step.
// Usage: staff_run [GAME_SECONDS=7200] [--save FILE] [--seed N] [--trace] [--shots DIR]
// With --shots it also draws 1280x720 PNGs offscreen of each staff kind at work.
// The player never moves. The two jobs no staff does stand in for it, so that
// visitors keep reaching every area: a visitor held for security is taken away
// (as the player would carry it to a seat) and a room waiting for cleaning is
// cleaned as soon as it shows its cleaning point.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/platform/Random.h"
#include "engine/platform/SceneManager.h"
#include "engine/platform/UtcClock.h"
#include "engine/render/Screenshot.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widgets.h"
#include "game/GameComponents.h"
#include "game/areas/Block.h"
#include "game/staff/Worker.h"
#include "game/staff/WorkerFlex.h"
#include "game/staff/WorkerSimple.h"
#include "game/stations/Bed.h"
#include "game/stations/Clean.h"
#include "game/stations/Customer.h"
#include "game/stations/Police.h"
#include "game/stations/SittingTrigger.h"
#include "game/stations/SpawnManager.h"
#include "tests/tools/HeadlessGame.h"
#include "tests/tools/OffscreenDrawing.h"

namespace {

std::string SourceDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/tools/"));
}

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSampleFrames = 15;          // a look at the staff every 0.25 s
constexpr double kIdleLimit = 30.0;        // idle longer than this while work waits is a fault [s]
constexpr float kSameSpot = 0.3f;          // two characters closer than this share a spot [m]

bool Tracing = false;

engine::ComponentRegistry AllComponents() {
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    return registry;
}

// "key value" lines, '#' starts a comment; the key may hold blanks.
bool ReadSave(const std::string& path, engine::KeyValueStore& store) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "staff_run: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const size_t cut = line.rfind(' ');
        char* end = nullptr;
        const long value = cut == std::string::npos ? 0 : std::strtol(line.c_str() + cut + 1, &end, 10);
        if (cut == std::string::npos || cut == 0 || !end || *end != '\0') {
            std::fprintf(stderr, "staff_run: %s:%d: expected \"key value\", found \"%s\"\n", path.c_str(), number,
                         line.c_str());
            return false;
        }
        store.SetInt(line.substr(0, cut), static_cast<int32_t>(value));
    }
    return true;
}

using tools::All;

// --- open work per area, as the staff's kind sees it ------------------------------------

size_t OpenWork(const game::Worker& worker) {
    const game::Block* area = worker.Area();
    if (!area) return 0;
    size_t patients = 0;
    for (const auto& seat : area->usedChairs) patients += seat && seat->isActive;
    size_t requests = 0;
    for (const auto& bed : area->medicatingBeds) requests += bed && bed->isFull && !bed->isMedicating && !bed->isMedicated;
    return std::min(patients, area->waitingBeds.size()) + requests;
}

size_t OpenWork(const game::WorkerFlex& runner) {
    const game::Block* area = runner.Area();
    size_t orders = 0;
    if (area)
        for (const auto& seat : area->usedChairs)
            orders += seat && seat->isActive && seat->requestType != game::SeatRequestType::None;
    return orders;
}

size_t OpenWork(const game::WorkerSimple& runner) {
    const game::Block* area = runner.Area();
    size_t waiting = 0;
    if (area)
        for (const auto& visitor : area->waitingCustomers) waiting += visitor && visitor->status == game::Customer::kPassportIssue;
    return waiting;
}

bool Serving(const game::Worker& worker) { return worker.isMedicating; }
template <class W>
bool Serving(const W&) {
    return false;
}

// Idle time of each member of one staff kind while its area had more open work than busy
// staff. Busy is serving, or on a task and having walked in the last few seconds: a task
// that stands still for good is no work.
template <class W>
class IdleWatch {
public:
    static constexpr double kStandingStill = 5.0;  // on a task without moving this long is idle [s]

    explicit IdleWatch(std::vector<W*> staff)
        : staff_(std::move(staff)), idleSince_(staff_.size(), -1.0), lastAt_(staff_.size()), movedAt_(staff_.size(), 0.0) {}

    void Sample(double now) {
        std::vector<bool> busyNow(staff_.size());
        std::map<const game::Block*, size_t> busy;
        for (size_t i = 0; i < staff_.size(); ++i) {
            const glm::vec3 at = staff_[i]->Object().Position();
            if (glm::length(at - lastAt_[i]) > 0.05f) {
                lastAt_[i] = at;
                movedAt_[i] = now;
            }
            busyNow[i] = Serving(*staff_[i]) || (staff_[i]->IsOnTask() && now - movedAt_[i] < kStandingStill);
            busy[staff_[i]->Area()] += busyNow[i];
        }
        for (size_t i = 0; i < staff_.size(); ++i) {
            W& member = *staff_[i];
            const bool starved = !busyNow[i] && OpenWork(member) > busy[member.Area()];
            if (!starved) {
                idleSince_[i] = -1.0;
                continue;
            }
            if (idleSince_[i] < 0.0) idleSince_[i] = now;
            const double idle = now - idleSince_[i];
            if (idle > longest_) {
                longest_ = idle;
                where_ = member.Object().Path();
            }
            if (idle > kIdleLimit && idle - kIdleLimit < kSampleFrames * kFrame) {
                ++overLimit_;
                if (Tracing)
                    std::fprintf(stderr, "at %.0f s %s idle %.0f s: holds %s, task %s, searching %d\n", now,
                                 member.Object().Path().c_str(), idle, game::TextOf(member.CarryType()).data(),
                                 std::string(member.TaskName()).c_str(), member.IsFindingTargets());
            }
        }
    }
    std::string Json(const char* kind) const {
        int64_t done = 0;
        for (const W* member : staff_) done += member->TasksDone();
        char line[400];
        std::snprintf(line, sizeof line,
                      "\"%s\": {\"staff\": %zu, \"tasksDone\": %lld, \"longestIdleWhileWorkWaited\": %.2f, "
                      "\"idleOver30s\": %d, \"longestIdleAt\": \"%s\"}",
                      kind, staff_.size(), static_cast<long long>(done), longest_, overLimit_, where_.c_str());
        return line;
    }

private:
    std::vector<W*> staff_;
    std::vector<double> idleSince_;
    std::vector<glm::vec3> lastAt_;
    std::vector<double> movedAt_;
    double longest_ = 0.0;
    int overLimit_ = 0;
    std::string where_;
};

// The longest time a staff member stood on one spot together with another character.
class SpotWatch {
public:
    void Sample(engine::Scene& scene, const std::vector<engine::SceneObject*>& staff, double now) {
        std::vector<engine::SceneObject*> others = staff;
        for (game::Customer* visitor : All<game::Customer>(scene))
            if (visitor->Object().ActiveInHierarchy()) others.push_back(&visitor->Object());
        std::map<std::pair<const void*, const void*>, double> next;
        for (engine::SceneObject* member : staff) {
            if (!member->ActiveInHierarchy()) continue;
            for (engine::SceneObject* other : others) {
                if (other == member) continue;
                const glm::vec3 gap = member->Position() - other->Position();
                if (glm::length(glm::vec2(gap.x, gap.z)) >= kSameSpot) continue;
                const auto key = std::make_pair(static_cast<const void*>(member), static_cast<const void*>(other));
                auto old = since_.find(key);
                const double from = old == since_.end() ? now : old->second;
                next[key] = from;
                longest_ = std::max(longest_, now - from);
            }
        }
        since_ = std::move(next);
    }
    double Longest() const { return longest_; }

private:
    std::map<std::pair<const void*, const void*>, double> since_;
    double longest_ = 0.0;
};

// Offscreen pictures of staff at work, one per moment, with the camera over the member.
class StaffShots {
public:
    bool Open(const std::string& dir, const std::string& contentDir) {
        dir_ = dir;
        std::string error;
        if (drawing_.Open({1280, 720}, contentDir, error)) return true;
        std::fprintf(stderr, "staff_run: no offscreen drawing: %s\n", error.c_str());
        return false;
    }
    // Takes DIR/staff_<name>.png the first time it is asked for.
    void TakeOnce(engine::Scene& scene, const engine::SceneObject& member, const std::string& name) {
        TakeOnce(scene, member.Position(), name, glm::vec3(0.0f, 10.0f, -7.8f));
    }
    // The same with the camera at `eye` from `point`.
    void TakeOnce(engine::Scene& scene, glm::vec3 point, const std::string& name, glm::vec3 eye) {
        if (!drawing_.renderer || taken_.count(name)) return;
        taken_[name] = true;
        if (engine::SceneObject* camera = scene.Find("/Main Camera")) camera->SetPosition(point + eye);
        engine::Scene* scenes[] = {&scene};
        const glm::ivec2 size = drawing_.window->DrawableSize();
        drawing_.renderer->Render(scenes, size);
        const std::string path = dir_ + "/staff_" + name + ".png";
        std::string error;
        if (engine::SavePng(path, drawing_.renderer->ReadPixels(size), size, error))
            std::fprintf(stderr, "staff_run: saved %s at %.0f s\n", path.c_str(), scene.Time().time);
        else
            std::fprintf(stderr, "staff_run: %s\n", error.c_str());
    }

private:
    std::string dir_;
    tools::OffscreenDrawing drawing_;
    std::map<std::string, bool> taken_;
};

// An area where four or more visitors sit or lie at once, each in its own look, seen from close by.
void LookForSeatedFigures(StaffShots& shots, engine::Scene& scene) {
    for (game::Block* area : All<game::Block>(scene)) {
        glm::vec3 sum(0.0f);
        int figures = 0;
        for (const auto& seat : area->usedChairs)
            if (seat && seat->person && seat->person->ActiveSelf()) sum += seat->Object().Position(), ++figures;
        for (const auto& bed : area->medicatingBeds)
            if (bed && bed->isFull) sum += bed->Object().Position(), ++figures;
        if (figures >= 4) shots.TakeOnce(scene, sum / static_cast<float>(figures), "seated_looks", {0.0f, 6.5f, -5.0f});
    }
}

// The moments: a first-aid worker serving a bed, a restaurant worker bringing a dish,
// a food runner and a passport runner on their way with what they carry, and seated visitors.
void LookForShots(StaffShots& shots, engine::Scene& scene, double now) {
    if (now < 120.0) return;  // let the complex fill first
    for (game::Worker* worker : All<game::Worker>(scene)) {
        const bool firstAid = worker->Area() && worker->Area()->dataKey == "FirstAid";
        if (firstAid && worker->isMedicating) shots.TakeOnce(scene, worker->Object(), "first_aid_serving");
        if (!firstAid && worker->TaskName() == "NavBringMedicateToolToBed" && worker->IsOnTask())
            shots.TakeOnce(scene, worker->Object(), "restaurant_dish");
    }
    for (game::WorkerFlex* runner : All<game::WorkerFlex>(scene))
        if (runner->TaskName() == "NavBringObjectToCustomer" && runner->IsOnTask())
            shots.TakeOnce(scene, runner->Object(), "food_runner");
    LookForSeatedFigures(shots, scene);
    for (game::WorkerSimple* runner : All<game::WorkerSimple>(scene))
        if (runner->TaskName() == "NavBringObjectToCustomer" && runner->IsOnTask())
            shots.TakeOnce(scene, runner->Object(), "passport_runner");
}

// Stands in for the player's own jobs (see the top of the file).
void DoThePlayersJobs(engine::Scene& scene) {
    game::SpawnManager* spawner = game::SpawnManager::In(scene);
    game::Block* immigration = spawner ? spawner->immigrationBlock.Get() : nullptr;
    if (immigration) {
        std::vector<game::Customer*> held;
        for (const auto& visitor : immigration->waitingCustomers)
            if (visitor && visitor->status == game::Customer::kSecurityIssue) held.push_back(visitor.Get());
        for (game::Customer* visitor : held) {
            if (game::Police* desk = visitor->myPolice.Get()) immigration->FreePolice(desk);
            immigration->ReleaseCustomer(visitor);
            visitor->isActive = false;
            scene.Destroy(&visitor->Object());
        }
    }
    for (game::Clean* point : All<game::Clean>(scene))
        if (point->Object().ActiveInHierarchy() && !point->isMedicated && !point->isMedicating) point->StartMedicate();
}

// With --trace, where everyone stands at the end: a stalled complex shows who blocks whom.
template <class W>
void TraceStaff(engine::Scene& scene) {
    for (W* member : All<W>(scene)) {
        if (!member->Object().ActiveInHierarchy()) continue;
        const glm::vec3 at = member->Object().Position();
        std::fprintf(stderr, "staff %s at (%.1f, %.1f): holds %s, task %s, on task %d, searching %d\n",
                     member->Object().Path().c_str(), at.x, at.z, game::TextOf(member->CarryType()).data(),
                     std::string(member->TaskName()).c_str(), member->IsOnTask(), member->IsFindingTargets());
    }
}

void TraceEnd(engine::Scene& scene) {
    for (game::Customer* visitor : All<game::Customer>(scene)) {
        if (!visitor->Object().ActiveInHierarchy()) continue;
        const glm::vec3 at = visitor->Object().Position();
        const engine::NavAgent* agent = visitor->myAgent.Get();
        std::fprintf(stderr, "visitor %s at (%.1f, %.1f): to \"%s\", type %s, status %d, walking %d, speed %.2f\n",
                     visitor->Object().Path().c_str(), at.x, at.z, visitor->CurrentNavTarget().c_str(),
                     game::TextOf(visitor->customerType).data(), visitor->status, agent && agent->Enabled(),
                     agent && agent->Enabled() ? glm::length(agent->Velocity()) : 0.0f);
    }
    TraceStaff<game::Worker>(scene);
    TraceStaff<game::WorkerFlex>(scene);
    TraceStaff<game::WorkerSimple>(scene);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 7200.0;
    std::string savePath = SourceDir() + "/tests/tools/staff_run_save.txt";
    std::string shotsDir;
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--save" && i + 1 < argc)
            savePath = argv[++i];
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--trace")
            Tracing = true;
        else if (arg == "--shots" && i + 1 < argc)
            shotsDir = argv[++i];
        else
            seconds = std::atof(argv[i]);
    }
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    if (!ReadSave(savePath, store)) return 1;
    engine::ComponentRegistry registry = AllComponents();
    engine::Random random{seed};
    engine::UtcClock utc{[] { return int64_t{1'700'000'000}; }};
    const std::string content = SourceDir() + "/content";
    auto scenes = std::make_unique<engine::SceneManager>(
        registry, content + "/prefabs", std::vector<std::string>{content + "/scenes/boot.json", content + "/scenes/game.json"},
        engine::Services{&store, &random, &utc, nullptr, content, nullptr});
    if (!scenes->LoadNow(1)) {
        std::fprintf(stderr, "staff_run: the game scene does not load: %s\n",
                     scenes->Errors().empty() ? "" : scenes->Errors().front().c_str());
        return 1;
    }
    engine::Scene& scene = *scenes->Active();
    scenes->Step(kFrame);
    scene.Find("/HUD/StartPanel/TapButton")->GetComponent<engine::Button>()->onClick.Fire();

    IdleWatch<game::Worker> workers(All<game::Worker>(scene));
    IdleWatch<game::WorkerFlex> foodRunners(All<game::WorkerFlex>(scene));
    IdleWatch<game::WorkerSimple> passportRunners(All<game::WorkerSimple>(scene));
    std::vector<engine::SceneObject*> staff;
    for (auto* w : All<game::Worker>(scene)) staff.push_back(&w->Object());
    for (auto* w : All<game::WorkerFlex>(scene)) staff.push_back(&w->Object());
    for (auto* w : All<game::WorkerSimple>(scene)) staff.push_back(&w->Object());
    SpotWatch spots;
    StaffShots shots;
    if (!shotsDir.empty() && !shots.Open(shotsDir, content)) return 1;

    const auto started = std::chrono::steady_clock::now();
    const double start = scene.Time().time;
    int64_t frames = 0;
    double stepSeconds = 0.0;  // in the scene's steps alone, the game's logic cost
    while (scene.Time().time - start < seconds) {
        const auto stepStart = std::chrono::steady_clock::now();
        scenes->Step(kFrame);
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
        if (++frames % kSampleFrames != 0) continue;
        const double now = scene.Time().time;
        DoThePlayersJobs(scene);
        workers.Sample(now);
        foodRunners.Sample(now);
        passportRunners.Sample(now);
        spots.Sample(scene, staff, now);
        if (!shotsDir.empty()) LookForShots(shots, scene, now);
        if (Tracing && frames % (60 * 600) == 0)
            std::fprintf(stderr, "at %.0f s: served %lld\n", now,
                         static_cast<long long>(game::SpawnManager::In(scene)->ServedCount()));
    }
    if (Tracing) TraceEnd(scene);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double played = scene.Time().time - start;
    const game::SpawnManager& spawner = *game::SpawnManager::In(scene);
    std::printf("{\"gameSeconds\": %.2f, \"realSeconds\": %.3f, \"msPerFrameLogic\": %.4f, \"visitorsSpawned\": %lld, "
                "\"visitorsServed\": %lld, %s, %s, %s, \"longestSharedSpot\": %.2f}\n",
                played, real, frames > 0 ? 1000.0 * stepSeconds / static_cast<double>(frames) : 0.0,
                static_cast<long long>(spawner.SpawnedCount()),
                static_cast<long long>(spawner.ServedCount()), workers.Json("Worker").c_str(),
                foodRunners.Json("WorkerFlex").c_str(), passportRunners.Json("WorkerSimple").c_str(), spots.Longest());
    return 0;
}
